/*
 * Builds the web reader's chapter document and does its page arithmetic. chapterDocument fills a
 * CSS column template with the size, width, height and colour, which webBodyHeight and
 * webParagraphColor can supply. It appends the escaped text and turns ideographic indents and line
 * feeds into paragraph tags. integerValue reads a number from script text. pageCount and
 * pageAtOffset turn widths and offsets into pages, and pageInChapter clamps a stored page.
 * readingRatio and pageAtRatio carry a place across a change in page count.
 */
#include "reader/WebChapter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/foundation/Device.h"
#include "reader/ReadStyle.h"

namespace {

constexpr std::string_view kIndent = "\xE3\x80\x80\xE3\x80\x80";  // "　　"

// Makes one left-to-right pass into a new string. Inserted text is never scanned again, so a
// replacement that contains `from` is not expanded a second time.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

// Escapes only the three characters that could open a tag or an entity in body text. Quotes pass
// through, since the text is placed only between body tags.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

int32_t webBodyHeight() {
  if (foundation::Device::isTablet()) return 900;
  return foundation::Device::isPhone568() ? 480 : 390;
}

std::string chapterDocument(std::string_view chapterText, int32_t textSize, double columnWidth, int32_t bodyHeight,
                            std::string_view paragraphColor) {
  char head[512];
  // "%.*s" prints at most 16 bytes of the colour and never needs a terminating null, which a
  // string_view does not promise. The line height is the text size plus 10, so size 17 gives 27px.
  std::snprintf(head, sizeof head,
                "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><style>body{"
                "margin:0px;padding:0px;font-family:FZLanTingHeiS-R-GB;font-size: %dpx;-webkit-column-gap: 0px;"
                "-webkit-column-width:%fpx;height:%dpx;}p {line-height:%dpx;color:%.*s;font-weight:bold;}"
                "</style></head><body>",
                textSize, columnWidth, bodyHeight, textSize + 10, static_cast<int>(std::min<std::size_t>(paragraphColor.size(), 16)),
                paragraphColor.data());
  std::string document = head;
  document += escaped(chapterText);
  document += "</body></html>";
  // Over the whole document, as the template is filled first; the template
  // itself holds neither an indent nor a line feed.
  replaceAll(document, kIndent, "<p>\xE3\x80\x80\xE3\x80\x80");
  replaceAll(document, "\n", "</p>");
  return document;
}

std::string webParagraphColor(int32_t styleIndex) {
  // Every style except night gets the template's grey.
  if (styleIndex != ReadStyle::kNightStyleIndex) return "#333333";
  const graphics::Color color = ReadStyle::getAllStyles()[ReadStyle::kNightStyleIndex]->textColor();
  // Each channel is clamped to 0..1, scaled and rounded: 0.5 becomes lround(127.5), which is 128.
  auto channel = [](double value) { return static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
  char hex[8];
  // Eight bytes hold "#", six hex digits and the terminating null.
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", channel(color.red), channel(color.green), channel(color.blue));
  return hex;
}

int64_t integerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // The magnitude is gathered unsigned, up to the end of the sign's range (one
  // further below zero than above): a number past it reads as that end.
  constexpr uint64_t kLargest = std::numeric_limits<int64_t>::max();
  const uint64_t limit = negative ? kLargest + 1 : kLargest;
  uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    // This is the test for magnitude * 10 + digit > limit, done without overflowing.
    // "99999999999999999999" stops at the limit and reads as INT64_MAX.
    if (magnitude > (limit - digit) / 10) {
      magnitude = limit;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<int64_t>(magnitude);
  // A magnitude of 2^63 cannot be negated as int64, so it maps straight to the minimum. This is
  // how "-9223372036854775808" reads back exactly.
  return magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
}

int32_t pageCount(int64_t scrollWidth, double viewWidth) {
  // `!(viewWidth > 0)` also catches NaN. For example, 1000 wide in a 320-wide view gives
  // ceil(3.125), which is 4 pages.
  if (!(viewWidth > 0) || scrollWidth <= 0) return 1;
  const double pages = std::ceil(static_cast<double>(scrollWidth) / viewWidth);
  return static_cast<int32_t>(std::clamp(pages, 1.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

int32_t pageAtOffset(double offset, double viewWidth, int32_t pages) {
  if (pages <= 1 || !(viewWidth > 0) || !std::isfinite(offset)) return 0;
  // An offset of 500 in a 320-wide view gives round(1.5625), which is page 2 before clamping.
  const double nearest = std::round(offset / viewWidth);
  return static_cast<int32_t>(std::clamp(nearest, 0.0, static_cast<double>(pages - 1)));
}

int32_t pageInChapter(int32_t page, int32_t pages) {
  if (pages <= 0) return 0;
  // With 5 pages, page 7 and page -1 both become page 4.
  return page < 0 || page >= pages ? pages - 1 : page;
}

int32_t readingRatio(int32_t page, int32_t pages) {
  if (pages <= 0 || page <= 0) return 0;
  if (page >= pages - 1) return 1000;
  // Adding 500 places the ratio at the page's middle. Page 1 of 4 gives 1500 / 4 = 375, and
  // pageAtRatio(375, 6) gives 2250 / 1000, which is page 2.
  return static_cast<int32_t>((static_cast<int64_t>(page) * 1000 + 500) / pages);
}

int32_t pageAtRatio(int32_t ratio, int32_t pages) {
  if (pages <= 0) return 0;
  const int64_t page = static_cast<int64_t>(pages) * std::clamp(ratio, 0, 1000) / 1000;
  // Ratio 1000 would give page `pages`, so it is held at the last page: ratio 1000 with 6 pages
  // gives 6, then 5.
  return static_cast<int32_t>(std::min<int64_t>(page, pages - 1));
}
