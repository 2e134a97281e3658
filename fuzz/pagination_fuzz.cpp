// Pagination: any chapter file, as raw bytes or made into UTF-8 text, is cut
// into pages that cover its text from start to end without gap or overlap
// (a page drops the one line feed it would begin with), each page holding
// something (but the empty page after a final line feed) and no more than a
// page may hold.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Text.h"
#include "reader/JJChapter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::world();
  FuzzedDataProvider input(data, size);
  const bool tablet = input.ConsumeBool();
  const bool makeText = input.ConsumeBool();
  const double textSize = input.ConsumeIntegralInRange(12, 40);
  std::string chapterFile = input.ConsumeRemainingBytesAsString();
  // Raw bytes that are not UTF-8 read as an empty chapter; made into text they reach layout.
  if (makeText) chapterFile = foundation::text::sanitizeUtf8(chapterFile);

  const fuzzsupport::Scratch scratch;
  const auto file = scratch.path() / "chapter.txt";
  fuzzsupport::writeFile(file, chapterFile);
  const graphics::Rect frame = tablet ? JJPage::rectForViewSize({768, 1024}) : JJPage::rectForViewSize({320, 480});
  JJChapter chapter(file.string());
  (void)chapter.loadPage(0, TextAttributes::forPage(textSize, graphics::Color::black()), frame);

  fuzzsupport::expect(chapter.contents().has_value(), "the chapter was read");
  const std::string& text = *chapter.contents();
  const std::size_t limit = tablet ? JJChapter::kTabletPageLimit : JJChapter::kPhonePageLimit;
  // A page starts where the one before ended, or one past it when the text
  // there is a line feed: a page does not begin with the line break that
  // ended the page before.
  std::size_t units = 0, bytes = 0;
  for (const JJPage& page : chapter.pages()) {
    const auto at = static_cast<std::size_t>(page.textRange().location);
    if (at == units + 1 && bytes < text.size() && text[bytes] == '\n') ++units, ++bytes;
    if (at != units)
      fuzzsupport::broken("page " + std::to_string(&page - chapter.pages().data()) + " starts at " +
                          std::to_string(at) + ", the last ended at " + std::to_string(units));
    // Only a last page may be empty: the one that follows a final line feed.
    const bool emptyLast = &page == &chapter.pages().back() && bytes == text.size() && text.back() == '\n';
    if (page.textRange().length <= 0 && !emptyLast)
      fuzzsupport::broken("page " + std::to_string(&page - chapter.pages().data()) + " of " +
                          std::to_string(chapter.pages().size()) + " at " + std::to_string(at) + " of " +
                          std::to_string(foundation::text::utf16Length(text)) + " holds nothing");
    fuzzsupport::expect(static_cast<std::size_t>(page.textRange().length) <= limit, "no page holds more than a page may");
    units += static_cast<std::size_t>(page.textRange().length);
    bytes += page.byteLength();
  }
  fuzzsupport::expect(units == foundation::text::utf16Length(text), "the pages cover every code unit");
  fuzzsupport::expect(bytes == text.size(), "the pages cover every byte");
  fuzzsupport::expect(chapter.estimatedPages() == chapter.pages().size(), "the page count is the pages'");
  return 0;
}
