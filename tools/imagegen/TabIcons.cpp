/*
 * Draws the tab bar's five icons as opaque white shapes on a clear square bitmap whose sides are
 * kSize times the scale in pixels. allTabIcons lists every icon in enum order, tabIconName gives
 * each its file name, and drawTabIcon makes a fresh bitmap, opens a Context on it and hands its
 * cairo handle to one private routine per icon. Each routine builds paths in a 0 to 26 square and
 * paints them through the shared fill and stroke helpers, which set the white source each time.
 */
#include "tools/imagegen/TabIcons.h"

#include <cmath>

#include "platform/graphics/Context.h"
#include "tools/imagegen/Shapes.h"

namespace imagegen {
namespace {

using graphics::Color;

// Side of each icon in points; every coordinate below assumes this square.
constexpr double kSize = 26;

void fill(cairo_t* cr) {
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
}

void stroke(cairo_t* cr, double width) {
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_set_line_width(cr, width);
  // Round caps and joins give the magnifier's handle rounded ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Four books of different heights standing on a plank, one leaning.
void drawShelf(cairo_t* cr) {
  // Each rect's top is 22 minus its height, so every book's foot rests at y 22, just above the
  // plank; e.g. {8, 5, 19} spans y 3 to 22.
  const struct {
    double x, width, height;
  } books[] = {{3, 4, 16}, {8, 5, 19}, {14, 3.5, 14}};
  for (const auto& book : books) addRoundedRectPath(cr, {book.x, 22 - book.height, book.width, book.height}, 0.8);
  fill(cr);
  cairo_save(cr);
  // Rotating 0.32 rad about the fourth book's foot at (19, 22) swings its top right by about 4.7
  // while the foot stays put; save and restore keep the plank unrotated.
  cairo_translate(cr, 19, 22);
  cairo_rotate(cr, 0.32);
  addRoundedRectPath(cr, {0, -15, 4, 15}, 0.8);
  fill(cr);
  cairo_restore(cr);
  addRoundedRectPath(cr, {1, 22.5, 24, 2.5}, 1);
  fill(cr);
}

// A five-pointed star.
void drawNewest(cairo_t* cr) {
  // Ten vertices 36 degrees apart, starting straight up, alternate outer and inner radius; i = 0
  // lands at (13, 2.3).
  const double cx = kSize / 2, cy = 13.8, outer = 11.5, inner = 4.9;
  for (int i = 0; i < 10; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? inner : outer;
    const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  fill(cr);
}

// Three stacked sheets, the one in front whole.
void drawTopics(cairo_t* cr) {
  addRoundedRectPath(cr, {8, 2, 15, 4}, 1.5);
  addRoundedRectPath(cr, {5.5, 6.5, 17.5, 4}, 1.5);
  fill(cr);
  addRoundedRectPath(cr, {3, 11, 20, 13}, 2);
  fill(cr);
}

// A price tag with its hole, turned a little.
void drawTags(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, kSize / 2, kSize / 2);
  cairo_rotate(cr, -M_PI / 4);
  cairo_move_to(cr, -11, -5.5);
  cairo_line_to(cr, 5, -5.5);
  cairo_line_to(cr, 11.5, 0);
  cairo_line_to(cr, 5, 5.5);
  cairo_line_to(cr, -11, 5.5);
  cairo_close_path(cr);
  // A separate sub-path, traced opposite to the tag's outline, cancels the winding inside it under
  // a nonzero rule, so the hole stays clear.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 4.5, 0, 2, 0, -2 * M_PI);
  fill(cr);
  cairo_restore(cr);
}

// A magnifying glass.
void drawSearch(cairo_t* cr) {
  cairo_arc(cr, 11, 11, 7, 0, 2 * M_PI);
  stroke(cr, 3);
  // The handle starts inside the ring's 3-wide stroke at 45 degrees; its round cap ends near 25,
  // within the square.
  cairo_move_to(cr, 16.5, 16.5);
  cairo_line_to(cr, 23, 23);
  stroke(cr, 4);
}

}  // namespace

const std::vector<TabIcon>& allTabIcons() {
  static const std::vector<TabIcon> all = {TabIcon::shelf, TabIcon::newest, TabIcon::topics, TabIcon::tags,
                                           TabIcon::search};
  return all;
}

std::string tabIconName(TabIcon icon) {
  switch (icon) {
    case TabIcon::shelf: return "tab_shelf.png";
    case TabIcon::newest: return "tab_newest.png";
    case TabIcon::topics: return "tab_topics.png";
    case TabIcon::tags: return "tab_tags.png";
    case TabIcon::search: return "tab_search.png";
  }
  // Reached only for a value outside the enum, giving an empty name.
  return {};
}

graphics::Bitmap drawTabIcon(TabIcon icon, int scale) {
  // E.g. scale 2 gives a 52 x 52 pixel bitmap.
  graphics::Bitmap bitmap(int(kSize) * scale, int(kSize) * scale, scale);
  graphics::Context context(bitmap);
  cairo_t* cr = context.cairo();
  switch (icon) {
    case TabIcon::shelf: drawShelf(cr); break;
    case TabIcon::newest: drawNewest(cr); break;
    case TabIcon::topics: drawTopics(cr); break;
    case TabIcon::tags: drawTags(cr); break;
    case TabIcon::search: drawSearch(cr); break;
  }
  return bitmap;
}

}  // namespace imagegen
