// Document layout: any page, laid out for a viewport, keeps every byte of
// every paragraph on exactly one of its lines, in order; every line lies
// inside its paragraph's width but for the white space that ends it, unless
// nothing in it can break; and the document's
// scroll size reaches every line.
#include <fuzzer/FuzzedDataProvider.h>

#include <glib.h>

#include "fuzz/FuzzSupport.h"
#include "platform/ui/web/DocumentLayout.h"

namespace {

bool blank(std::string_view text) {
  for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at)) {
    if (!g_unichar_isspace(g_utf8_get_char(at))) return false;
  }
  return true;
}

// Whether pango finds no break opportunity inside `text`: laid out at width
// 0 it stays one line, but for the white space that ends it (which hangs
// past a line's end).
bool unbreakable(const std::string& text) {
  const graphics::TextLook look{graphics::Font(graphics::Font::kSystemFamily, 10), graphics::Color::black(), false};
  const graphics::ParagraphLayout alone(text, look, {}, 0, std::nullopt);
  std::size_t shown = 0;
  for (const auto& line : alone.lines()) shown += !blank(std::string_view(text).substr(line.start, line.length));
  return shown <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::world();
  FuzzedDataProvider input(data, size);
  const double width = input.ConsumeIntegralInRange(0, 1024);
  const double height = input.ConsumeIntegralInRange(0, 1200);
  const std::string html = input.ConsumeRemainingBytesAsString();

  const ui::web::DocumentLayout layout(ui::web::parseHtml(html), {width, height});
  for (const auto& paragraph : layout.paragraphs()) {
    std::size_t next = 0;
    for (const auto& line : paragraph.lines()) {
      fuzzsupport::expect(line.start == next, "a line starts where the one before ended");
      next = line.start + line.length;
    }
    fuzzsupport::expect(next == paragraph.text().size(), "the lines hold the whole paragraph");
  }
  constexpr double kTolerance = 0.01;
  for (const auto& box : layout.lines()) {    fuzzsupport::expect(box.rect.maxX() <= layout.scrollWidth() + kTolerance, "the scroll width reaches every line");
    fuzzsupport::expect(box.rect.maxY() <= layout.scrollHeight() + kTolerance, "the scroll height reaches every line");
    const auto& paragraph = layout.paragraphs()[box.paragraph];
    const auto& line = paragraph.lines()[box.line];
    if (line.width > paragraph.width() + kTolerance) {
      // Past the width lies only white space, or nothing in the line can break.
      const std::size_t past = paragraph.offsetAt(box.line, paragraph.width() + kTolerance);
      const std::string_view text(paragraph.text());
      const bool spacePast = past >= line.start && blank(text.substr(past, line.start + line.length - past));
      fuzzsupport::expect(spacePast || unbreakable(layout.lineText(box)), "a line wider than its paragraph cannot break");
    }
  }
  return 0;
}
