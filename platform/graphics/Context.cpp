#include "platform/graphics/Context.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"

namespace graphics {
namespace {

void addRectPath(cairo_t* cr, const Rect& r) { cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height()); }

void addRoundedRectPath(cairo_t* cr, const Rect& r, double radius) {
  radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
  if (radius <= 0) return addRectPath(cr, r);
  const double pi = M_PI;
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

bool drawable(const Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
         !r.isEmpty();
}

// --- Pattern tiles as they are shown ---
// A tile drawn at another density than its pixels' is resampled at every
// fill: a page's paper, a 1x tile on a 2x surface, cost more than its text.
// The tile resampled once (wrapping at its edges as the repeated pattern
// does) is kept with the image's pixels and repeated as it is. An opaque tile
// is kept marked as having no alpha, so that filling with it copies its
// pixels rather than blending them.

struct PatternTile {
  SurfacePtr pixels;  // null: the image's own pixels serve as they are
  double density = 0;
};

const cairo_user_data_key_t kPatternTileKey{};

bool isOpaque(cairo_surface_t* surface) {
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) return true;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

// The same pixels marked as having no alpha: painted over anything, they are
// copied, not blended. Null when no surface could be made.
SurfacePtr withoutAlpha(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  SurfacePtr plain = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (!plain) return {};
  cairo_t* cr = cairo_create(plain.get());
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(plain.get());
  return plain;
}

// The image's pixels resampled to `factor` times their density; null when
// the resampling fails.
SurfacePtr resampled(cairo_surface_t* source, double factor, int width, int height) {
  SurfacePtr pixels = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (!pixels) return {};
  cairo_t* cr = cairo_create(pixels.get());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1 / factor, 1 / factor);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_flush(pixels.get());
  return pixels;
}

// The tile to repeat for the image on a surface of `density` pixels a point;
// null when the image's own pixels serve (a translucent tile of the
// surface's density), when the tile would not come out a whole number of
// pixels, or when the resampling fails.
cairo_surface_t* patternTile(const Image& image, double density) {
  cairo_surface_t* source = image.cairoSurface();
  if (auto* kept = static_cast<PatternTile*>(cairo_surface_get_user_data(source, &kPatternTileKey));
      kept && kept->density == density)
    return kept->pixels.get();
  const double factor = density / image.scale();
  const double width = image.pixelWidth() * factor, height = image.pixelHeight() * factor;
  if (width != std::floor(width) || height != std::floor(height) || width * height > 4096.0 * 4096.0) return nullptr;
  SurfacePtr pixels;
  if (factor != 1) {
    pixels = resampled(source, factor, static_cast<int>(width), static_cast<int>(height));
    if (!pixels) return nullptr;
  }
  cairo_surface_t* shown = pixels ? pixels.get() : source;
  if (isOpaque(shown)) {
    if (SurfacePtr plain = withoutAlpha(shown)) pixels = std::move(plain);
  }
  auto* tile = new PatternTile{pixels, density};
  if (cairo_surface_set_user_data(source, &kPatternTileKey, tile,
                                  [](void* p) { delete static_cast<PatternTile*>(p); }) != CAIRO_STATUS_SUCCESS) {
    delete tile;
    return nullptr;
  }
  return tile->pixels.get();
}

// Pixels a point on the target under the matrix, when it scales evenly and
// does not turn; 0 otherwise.
double evenDensity(cairo_t* cr, const cairo_matrix_t& ctm) {
  if (ctm.xy != 0 || ctm.yx != 0 || ctm.xx != ctm.yy || !(ctm.xx > 0)) return 0;
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &sx, &sy);
  return sx == sy ? ctm.xx * sx : 0;
}

// Splits one side of a stretchable image into cap, stretching middle and cap,
// in source points and destination lengths.
struct Span {
  double sourceStart, sourceLength, destinationLength;
};
std::array<Span, 3> stretchSpans(double imageLength, int cap, double destinationLength) {
  if (cap <= 0 || imageLength <= 1) return {{{0, imageLength, destinationLength}, {0, 0, 0}, {0, 0, 0}}};
  const double leading = std::min<double>(cap, imageLength - 1);
  const double trailing = imageLength - leading - 1;
  double leadingOut = leading, trailingOut = trailing;
  // Too small for both caps: shrink them alike and drop the middle.
  if (leading + trailing > destinationLength) {
    const double k = destinationLength / (leading + trailing);
    leadingOut *= k;
    trailingOut *= k;
  }
  const double middleOut = std::max(0.0, destinationLength - leadingOut - trailingOut);
  return {{{0, leading, leadingOut}, {leading, 1, middleOut}, {leading + 1, trailing, trailingOut}}};
}

}  // namespace

Context::Context(cairo_t* cr) : cr_(cairo_reference(cr)) {
  cairo_save(cr_);
  cairo_get_matrix(cr_, &base_);
  applyFontOptions();
}

Context::Context(Bitmap& bitmap) : cr_(cairo_create(bitmap.cairoSurface())) {
  cairo_save(cr_);
  cairo_get_matrix(cr_, &base_);
  applyFontOptions();
}

Context::~Context() {
  // Leaves a borrowed cairo_t as it was handed over, whatever saves are unbalanced.
  for (size_t i = 1; i < states_.size(); ++i) cairo_restore(cr_);
  cairo_restore(cr_);
  cairo_surface_flush(cairo_get_target(cr_));
  cairo_destroy(cr_);
}

void Context::save() {
  cairo_save(cr_);
  states_.push_back(state());
}

void Context::restore() {
  if (states_.size() <= 1) return;
  cairo_restore(cr_);
  states_.pop_back();
}

void Context::translate(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void Context::scale(double sx, double sy) {
  // A degenerate scale would put cairo into an error state for good.
  if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
  cairo_scale(cr_, sx, sy);
}

void Context::concat(const AffineTransform& t) {
  cairo_matrix_t m, check;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  check = m;
  // A singular transform would put cairo into an error state for good.
  if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) return;
  cairo_transform(cr_, &m);
}

AffineTransform Context::transform() const {
  cairo_matrix_t ctm, baseInverse = base_, m;
  cairo_get_matrix(cr_, &ctm);
  cairo_matrix_invert(&baseInverse);
  cairo_matrix_multiply(&m, &ctm, &baseInverse);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void Context::clipToRect(const Rect& rect) {
  cairo_new_path(cr_);
  if (drawable(rect)) {
    addRectPath(cr_, rect);
  } else {
    cairo_rectangle(cr_, 0, 0, 0, 0);
  }
  cairo_clip(cr_);
}

Rect Context::clipBounds() const {
  double x0, y0, x1, y1;
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void Context::setAlpha(double alpha) { state().alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0; }

void Context::setLineWidth(double width) {
  if (std::isfinite(width) && width >= 0) cairo_set_line_width(cr_, width);
}

void Context::setAllowsFontSmoothing(bool allows) {
  state().allowsSmoothing = allows;
  applyFontOptions();
}
void Context::setShouldSmoothFonts(bool should) {
  state().shouldSmooth = should;
  applyFontOptions();
}
void Context::setAllowsFontSubpixelPositioning(bool allows) {
  state().allowsSubpixel = allows;
  applyFontOptions();
}
void Context::setShouldSubpixelPositionFonts(bool should) {
  state().shouldSubpixel = should;
  applyFontOptions();
}

void Context::applyFontOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_get_font_options(cr_, options);
  const bool smooth = state().allowsSmoothing && state().shouldSmooth;
  const bool subpixel = state().allowsSubpixel && state().shouldSubpixel;
  cairo_font_options_set_antialias(options, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  // Unrounded positions need unhinted outlines and metrics; otherwise snap to pixels.
  cairo_font_options_set_hint_metrics(options, subpixel ? CAIRO_HINT_METRICS_OFF : CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(options, subpixel ? CAIRO_HINT_STYLE_NONE : CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

void Context::setSourceColor(Color c) {
  cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * state().alpha);
}

bool Context::setSourcePattern(const Image& image) {
  cairo_matrix_t ctm, baseInverse = base_, toBase, toPixels, m;
  cairo_get_matrix(cr_, &ctm);
  const double density = evenDensity(cr_, ctm);
  cairo_surface_t* tile = density > 0 ? patternTile(image, density) : nullptr;
  const double tileScale = tile ? density : image.scale();
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile ? tile : image.cairoSurface());
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // user space -> base space -> tile pixels: the tiles stay where the base space puts them.
  cairo_matrix_invert(&baseInverse);
  cairo_matrix_multiply(&toBase, &ctm, &baseInverse);
  cairo_matrix_init_scale(&toPixels, tileScale, tileScale);
  cairo_matrix_multiply(&m, &toBase, &toPixels);
  cairo_matrix_t check = m;
  if (cairo_matrix_invert(&check) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr_, pattern);
  cairo_pattern_destroy(pattern);
  return tile && cairo_image_surface_get_format(tile) == CAIRO_FORMAT_RGB24;
}

void Context::paintCurrentPath(const Fill& fill) {
  if (fill.isClear() || state().alpha <= 0) {
    cairo_new_path(cr_);
    return;
  }
  if (fill.isColor()) {
    setSourceColor(fill.color());
    cairo_fill(cr_);
    return;
  }
  const bool opaque = setSourcePattern(fill.patternImage());
  if (state().alpha >= 1) {
    // Opaque paint over: a copy, which is much cheaper than a blend.
    const bool copies = opaque && cairo_get_operator(cr_) == CAIRO_OPERATOR_OVER;
    if (copies) cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr_);
    if (copies) cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    return;
  }
  cairo_save(cr_);
  cairo_clip(cr_);
  cairo_paint_with_alpha(cr_, state().alpha);
  cairo_restore(cr_);
}

void Context::fillRect(const Rect& rect) { fillRect(rect, state().fill); }

void Context::fillRect(const Rect& rect, const Fill& fill) {
  if (!drawable(rect)) return;
  cairo_new_path(cr_);
  addRectPath(cr_, rect);
  paintCurrentPath(fill);
}

void Context::clearRect(const Rect& rect) {
  if (!drawable(rect)) return;
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_new_path(cr_);
  addRectPath(cr_, rect);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Context::strokeRect(const Rect& rect) {
  if (!drawable(rect)) return;
  cairo_new_path(cr_);
  addRectPath(cr_, rect);
  setSourceColor(state().strokeColor);
  cairo_stroke(cr_);
}

void Context::fillRoundedRect(const Rect& rect, double radius) { fillRoundedRect(rect, radius, state().fill); }

void Context::fillRoundedRect(const Rect& rect, double radius, const Fill& fill) {
  if (!drawable(rect)) return;
  cairo_new_path(cr_);
  addRoundedRectPath(cr_, rect, radius);
  paintCurrentPath(fill);
}

void Context::strokeRoundedRect(const Rect& rect, double radius) {
  if (!drawable(rect)) return;
  cairo_new_path(cr_);
  addRoundedRectPath(cr_, rect, radius);
  setSourceColor(state().strokeColor);
  cairo_stroke(cr_);
}

void Context::fillEllipse(const Rect& rect) {
  if (!drawable(rect)) return;
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, rect.midX(), rect.midY());
  cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr_);
  paintCurrentPath(state().fill);
}

void Context::strokeLine(Point from, Point to) {
  cairo_new_path(cr_);
  cairo_move_to(cr_, from.x, from.y);
  cairo_line_to(cr_, to.x, to.y);
  setSourceColor(state().strokeColor);
  cairo_stroke(cr_);
}

void Context::drawImage(const Image& image, Point origin) { drawImage(image, Rect(origin, image.size())); }

void Context::drawImage(const Image& image, const Rect& rect) {
  if (image.isEmpty() || !drawable(rect) || state().alpha <= 0) return;
  if (image.isStretchable()) return drawStretchableImage(image, rect);
  drawImageSlice(image, Rect(Point{}, image.size()), rect);
}

void Context::drawTiledImage(const Image& image, const Rect& rect) { fillRect(rect, Fill::pattern(image)); }

void Context::drawImageSlice(const Image& image, const Rect& source, const Rect& destination) {
  if (!drawable(destination) || source.isEmpty()) return;
  const double s = image.scale();
  const double px = std::round(source.x() * s), py = std::round(source.y() * s);
  const double pw = std::round(source.width() * s), ph = std::round(source.height() * s);
  if (pw <= 0 || ph <= 0) return;
  // A sub-surface with padded edges keeps a slice from sampling its neighbours when stretched.
  cairo_surface_t* slice = cairo_surface_create_for_rectangle(image.cairoSurface(), px, py, pw, ph);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(slice);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, pw / destination.width(), ph / destination.height());
  cairo_matrix_translate(&m, -destination.x(), -destination.y());
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr_, pattern);
  cairo_new_path(cr_);
  addRectPath(cr_, destination);
  if (state().alpha >= 1) {
    cairo_fill(cr_);
  } else {
    cairo_save(cr_);
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, state().alpha);
    cairo_restore(cr_);
  }
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(slice);
}

void Context::drawStretchableImage(const Image& image, const Rect& rect) {
  const Size size = image.size();
  const auto columns = stretchSpans(size.width, image.leftCapWidth(), rect.width());
  const auto rows = stretchSpans(size.height, image.topCapHeight(), rect.height());
  double y = rect.y();
  for (const Span& row : rows) {
    double x = rect.x();
    for (const Span& column : columns) {
      drawImageSlice(image, Rect(column.sourceStart, row.sourceStart, column.sourceLength, row.sourceLength),
                     Rect(x, y, column.destinationLength, row.destinationLength));
      x += column.destinationLength;
    }
    y += row.destinationLength;
  }
}

}  // namespace graphics
