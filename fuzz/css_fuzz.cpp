// Style sheets: any text read into rules whose selectors are type selectors
// or "*", and the cascade gives, for elements nested in each other, exactly
// what computing each style on its own gives, with finite values within the
// bounds the properties take.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "platform/ui/web/CssStyle.h"

namespace {

bool finite(const ui::web::Edges& e) {
  return std::isfinite(e.top) && std::isfinite(e.right) && std::isfinite(e.bottom) && std::isfinite(e.left);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The names the elements are nested in, one byte each: picked from the
  // names the sheet may mention.
  static const char* const kNames[] = {"", "html", "body", "p", "a", "b", "strong", "span", "em", "x"};
  std::vector<const char*> nesting;
  const std::size_t depth = input.ConsumeIntegralInRange<std::size_t>(0, 64);
  for (std::size_t i = 0; i < depth; ++i) nesting.push_back(kNames[input.ConsumeIntegralInRange<std::size_t>(0, 9)]);
  const std::string css = input.ConsumeRemainingBytesAsString();

  const auto rules = ui::web::parseStyleSheet(css);
  for (const auto& rule : rules) {
    fuzzsupport::expect(!rule.selectors.empty(), "a kept rule has selectors");
    for (const auto& declaration : rule.declarations) {
      fuzzsupport::expect(!declaration.property.empty() && !declaration.value.empty(), "declarations are whole");
    }
  }
  ui::web::StyleCascade cascade(rules);
  ui::web::ComputedStyle expected = ui::web::initialStyle();
  const ui::web::ComputedStyle* shared = &cascade.style("html", expected);
  expected = ui::web::computeStyle("html", expected, rules);
  for (const char* name : nesting) {
    const ui::web::ComputedStyle& style = cascade.style(name, *shared);
    expected = ui::web::computeStyle(name, expected, rules);
    fuzzsupport::expect(style == expected, "the cascade gives what computing the style gives");
    fuzzsupport::expect(style.fontSize > 0 && style.fontSize <= 1000, "a font size within bounds");
    fuzzsupport::expect(finite(style.margin) && finite(style.padding), "finite edges");
    fuzzsupport::expect(style.padding.top >= 0 && style.padding.left >= 0, "no negative padding");
    fuzzsupport::expect(!style.lineHeight || (*style.lineHeight > 0 && std::isfinite(*style.lineHeight)),
                        "a line height that can be laid out");
    fuzzsupport::expect(!style.columnWidth || *style.columnWidth > 0, "a column width that makes columns");
    shared = &style;
  }
  fuzzsupport::expect(cascade.count() <= nesting.size() + 2, "no more styles than elements");
  return 0;
}
