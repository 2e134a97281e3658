/*
 * Draws a repeatable book cover from a title. The title is made valid UTF-8 and hashed with
 * FNV-1a, and the hash both picks the cloth colour and seeds the cloth's noise. The cloth is
 * filled pixel by pixel before a Context draws the stitching and the paper label over it, because
 * fillPixels overwrites every pixel. Splitting the title into UTF-8 sequences decides whether it
 * stands in a column or wraps in lines.
 */
#include "tools/imagegen/Cover.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "tools/imagegen/Lettering.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/PixelTile.h"

namespace imagegen {
namespace {

using graphics::Color;
using graphics::Rect;

// Muted cloth colours that keep white lettering and a cream label readable.
const std::vector<Color>& clothColours() {
  static const std::vector<Color> all = {
      rgb255(61, 90, 128),  rgb255(47, 93, 98),  rgb255(140, 59, 59), rgb255(91, 107, 58),
      rgb255(94, 75, 107),  rgb255(74, 85, 96),  rgb255(122, 86, 56), rgb255(53, 82, 74),
  };
  return all;
}

std::uint64_t titleHash(const std::string& title) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : title) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    // Each piece runs as long as its lead byte's sequence length; substr stops at the string's
    // end, so a length running past it gives a shorter last piece.
    const size_t length = foundation::text::sequenceLength(static_cast<unsigned char>(text[i]));
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

// Short titles of wide characters stand in a column, as on a bound book's label.
bool standsUpright(const std::vector<std::string>& chars) {
  if (chars.empty() || chars.size() > 12) return false;
  for (const auto& c : chars)
    if (c.size() < 3) return false;  // Latin letters and digits lie down; keep them in lines
  return true;
}

void drawCloth(graphics::Bitmap& cover, Color cloth, std::uint64_t seed) {
  fillPixels(cover, [&](int x, int y) {
    const double u = x / kCoverWidth, v = y / kCoverHeight;
    const double mottle = fractalNoise(seed, u, v, 4, 5, 3) - 0.5;
    // Alternate pixels move plus or minus 0.01 in a checkerboard. With mottle up to 0.06 and
    // speckle up to 0.025 each way, no pixel strays more than about 0.095 from the cloth.
    const double weave = ((x + y) % 2 ? 0.5 : -0.5) * 0.02;
    const double speckle = latticeValue(seed + 1, x, y) - 0.5;
    return shadeColor(cloth, mottle * 0.12 + weave + speckle * 0.05);
  });
}

void drawStitching(graphics::Context& context) {
  cairo_t* cr = context.cairo();
  const double spineX = 22;
  context.fillRect({0, 0, spineX + 6, kCoverHeight}, Color::black().withAlpha(0.10));
  cairo_set_source_rgba(cr, 0.95, 0.92, 0.85, 0.75);
  cairo_set_line_width(cr, 1.6);
  // Four stitches, each a thread from the outer edge to x = 22 ending in a small ring; all four
  // are stroked together below.
  for (double y : {30.0, 110.0, 210.0, 290.0}) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, spineX, y);
    cairo_arc(cr, spineX, y, 1.6, 0, 2 * M_PI);
  }
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.95, 0.92, 0.85, 0.75);
  cairo_move_to(cr, spineX, 20);
  cairo_line_to(cr, spineX, kCoverHeight - 20);
  cairo_stroke(cr);
}

void drawLabel(graphics::Context& context, const Rect& label, Color cloth) {
  // The shadow is drawn first, 1.5 right and 2 down, so the paper hides all of it but a sliver at
  // the right and bottom.
  context.fillRect(label.offsetBy(1.5, 2), Color::black().withAlpha(0.25));
  context.fillRect(label, rgb255(243, 236, 220));
  context.setStrokeColor(cloth.withAlpha(0.8));
  context.setLineWidth(1);
  context.strokeRect(label.insetBy(3.5, 3.5));
}

void drawUprightTitle(graphics::Context& context, const std::vector<std::string>& chars, Color cloth) {
  // Up to seven characters get 26 px, and longer titles share about 220 points. With 12 characters
  // the size is 18.3 and the step 20.5, so the label is 274.4 tall from y 26 and ends near 300 of
  // 320.
  const double size = chars.size() <= 7 ? 26 : 220.0 / chars.size();
  const double step = size * 1.12;
  const Rect label{kCoverWidth - 70, 26, 44, step * chars.size() + 28};
  drawLabel(context, label, cloth);
  Lettering lettering{.family = "Noto Serif CJK SC", .pixelSize = size, .bold = true, .color = rgb255(40, 36, 32)};
  for (size_t i = 0; i < chars.size(); ++i) {
    drawCentredText(context.cairo(), chars[i], Rect{label.x(), label.y() + 14 + i * step, label.width(), step},
                    lettering);
  }
}

void drawLyingTitle(graphics::Context& context, const std::string& title, Color cloth) {
  Lettering lettering{.family = "Noto Serif CJK SC", .pixelSize = 24, .bold = true, .color = rgb255(40, 36, 32)};
  // This width equals the text box drawn below (label 170 wide, inset 10 each side), so the
  // measured wrapping matches the drawn wrapping.
  const double width = kCoverWidth - 90;
  // Shrink until the wrapped title fits a label of at most 160 points.
  while (lettering.pixelSize > 11 && measureText(context.cairo(), title, lettering, width).height > 140)
    lettering.pixelSize -= 1;
  // The label is the text's height plus 24, the 12 inset top and bottom. A title still taller than
  // 140 at 11 px gets a 164-point label and is clipped.
  const double height = std::min(140.0, measureText(context.cairo(), title, lettering, width).height) + 24;
  const Rect label{46, 60, kCoverWidth - 70, height};
  drawLabel(context, label, cloth);
  context.save();
  // The frame spans 3 to 4 points inside the label, so clipping at 4 keeps overflowing text off
  // it.
  context.clipToRect(label.insetBy(4, 4));
  drawCentredText(context.cairo(), title, label.insetBy(10, 12), lettering);
  context.restore();
}

}  // namespace

graphics::Bitmap drawBookCover(const std::string& anyTitle) {
  // A folder name from an archive may be any bytes; pango takes only UTF-8.
  const std::string title = foundation::text::sanitizeUtf8(anyTitle);
  const std::uint64_t hash = titleHash(title);
  const Color cloth = clothColours()[hash % clothColours().size()];
  graphics::Bitmap cover(graphics::Size{kCoverWidth, kCoverHeight}, 1);
  drawCloth(cover, cloth, hash);
  graphics::Context context(cover);
  drawStitching(context);
  const auto chars = characters(title);
  if (standsUpright(chars)) {
    drawUprightTitle(context, chars, cloth);
  } else {
    // An empty title has no characters, so it always lands here with a fixed placeholder title.
    drawLyingTitle(context, title.empty() ? "无题" : title, cloth);
  }
  return cover;
}

bool writeBookCover(const std::filesystem::path& path, const std::string& title) {
  const graphics::Image cover = graphics::Image::fromBitmap(drawBookCover(title));
  return cover.writeJPEG(path, 88);
}

}  // namespace imagegen
