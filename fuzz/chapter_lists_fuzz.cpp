// A book's chapter lists, plain or sealed: any two files open as two lists
// of one length whose chapter paths all stay inside the book folder, or do
// not open, without stopping the process.
#include <fuzzer/FuzzedDataProvider.h>

#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "fuzz/FuzzSupport.h"
#include "shelf/ChapterLists.h"

namespace {

// The same 32-byte key both seals the lists and opens them, so sealed input can reach the list
// parsing.
constexpr std::string_view kKey = "abcdefghijklmnopqrstuvwxyz012345";

std::string sealedText(const std::string& document) {
  const auto cipher = AES256EncryptWithKey(document, kKey);
  if (!cipher) fuzzsupport::broken("a list does not encrypt");
  return Base64Codec::encodeBase64(std::span<const std::uint8_t>(*cipher));
}

// An absolute chapter like "/etc" replaces the folder in the join, so the relative path begins
// with ".." and it fails. "a/../b" normalizes to "b" and passes.
bool staysInside(const std::filesystem::path& folder, const std::string& chapter) {
  const auto joined = (folder / chapter).lexically_normal();
  const auto relative = joined.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool seal = input.ConsumeBool();
  // The spine takes at most all the input; whatever is left becomes the titles file.
  std::string spine = input.ConsumeRandomLengthString(size);
  std::string titles = input.ConsumeRemainingBytesAsString();
  if (seal) {
    spine = sealedText(spine);
    titles = sealedText(titles);
  }
  const fuzzsupport::Scratch book;
  fuzzsupport::writeFile(book.path() / "spine.plist", spine);
  fuzzsupport::writeFile(book.path() / "spineTitle.plist", titles);

  const auto lists = shelf::readChapterLists(book.path(), kKey);
  // A refusal is an accepted outcome; only lists that open are checked.
  if (!lists) return 0;
  fuzzsupport::expect(!lists->spine.empty() && lists->spine.size() == lists->titles.size(),
                      "the lists are of one length");
  for (const auto& chapter : lists->spine)
    fuzzsupport::expect(shelf::isSafeChapterPath(chapter) && staysInside(book.path(), chapter),
                        "every chapter lies inside the book folder");
  return 0;
}
