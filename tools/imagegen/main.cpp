// Draws the bundle's generated pictures at build time:
//   imagegen --images DIR [--covers BOOKS OUT] [--contact-sheet FILE.png] [--contact-sheet-2x FILE.png]
//   imagegen --cover FILE.jpg TITLE
#include <cstdio>
#include <string>

#include "platform/graphics/Image.h"
#include "tools/imagegen/BundleImages.h"
#include "tools/imagegen/Cover.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: imagegen --images DIR [--covers BOOKS OUT] [--contact-sheet FILE] [--contact-sheet-2x FILE]\n"
               "       imagegen --cover FILE.jpg TITLE\n");
  // Bad arguments exit 2, apart from 1 for a failed write.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool ok = true, didSomething = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Operands left after this option; e.g. argc 4 at i = 1 gives 2, enough for --covers.
    const int left = argc - i - 1;
    if (option == "--images" && left >= 1) {
      // The &= keeps ok false once any step fails, yet later options still run.
      ok &= imagegen::writeBundleImages(argv[++i]);
    } else if (option == "--covers" && left >= 2) {
      ok &= imagegen::writeBundleCovers(argv[i + 1], argv[i + 2]);
      // Skips the two operands; the loop's ++i then moves past them.
      i += 2;
    } else if (option == "--contact-sheet" && left >= 1) {
      ok &= graphics::Image::fromBitmap(imagegen::drawContactSheet(1)).writePNG(argv[++i]);
    } else if (option == "--contact-sheet-2x" && left >= 1) {
      ok &= graphics::Image::fromBitmap(imagegen::drawContactSheet(2)).writePNG(argv[++i]);
    } else if (option == "--cover" && left >= 2) {
      ok &= imagegen::writeBookCover(argv[i + 1], argv[i + 2]);
      i += 2;
    } else {
      // An unknown option or one lacking operands stops at once, even after earlier outputs were
      // written.
      return usage();
    }
    didSomething = true;
  }
  // No options at all also counts as misuse.
  if (!didSomething) return usage();
  return ok ? 0 : 1;
}
