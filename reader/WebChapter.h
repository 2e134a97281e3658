#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The web-view reader's page engine, the parts that need no screen: the
// chapter as one HTML document in columns a screen wide, and the arithmetic
// of its pages.

// The body's height in CSS pixels: 900 on a tablet, 480 on a 568-point phone,
// 390 on other phones.
int32_t webBodyHeight();

// The chapter as its document: the template filled with the text size, the
// column width ("%f"), the body height and the line height (text size + 10),
// and the chapter's text, escaped first so that its "&", "<" and ">" stay
// text; then every "　　" (two ideographic spaces) opens a paragraph ("<p>　　")
// and every line feed ends one ("</p>").
// The paragraphs take `paragraphColor`.
std::string chapterDocument(std::string_view chapterText, int32_t textSize, double columnWidth, int32_t bodyHeight,
                            std::string_view paragraphColor = "#333333");

// The paragraphs' colour in reading style `styleIndex`, as "#rrggbb": the
// template's #333333, but in the night style the style's own text colour,
// as the paged reader's pages have it (#333333 cannot be read on the night
// ground).
std::string webParagraphColor(int32_t styleIndex);

// What the script answers, read as the platform reads a number from text:
// leading spaces, a sign and the digits that follow; 0 when there are none,
// the nearest end of the range for digits beyond it.
int64_t integerValue(std::string_view text);

// The pages of a document `scrollWidth` wide in a view `viewWidth` wide: the
// width divided by the view's, rounded up; at least one page, and one page
// for a view of no width.
int32_t pageCount(int64_t scrollWidth, double viewWidth);

// The page a scroll offset rests on: the nearest, within 0 to pages - 1.
int32_t pageAtOffset(double offset, double viewWidth, int32_t pages);

// A page within 0 to pages - 1: one at or past the end, or below 0, is the
// last (as the reader in use brings a stored page in).
int32_t pageInChapter(int32_t page, int32_t pages);

// Where a page lies in its chapter, in thousandths, to find the place again
// after the text size changed the page count: the first page stays first,
// the last stays last, any other page is found again by its middle.
int32_t readingRatio(int32_t page, int32_t pages);
int32_t pageAtRatio(int32_t ratio, int32_t pages);
