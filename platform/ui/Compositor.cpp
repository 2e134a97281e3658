#include "platform/ui/Compositor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/graphics/Context.h"
#include "platform/ui/LayerProjection.h"
#include "platform/ui/TransitionCompositing.h"
#include "platform/ui/View.h"

namespace ui::compositor {
namespace {

using graphics::Rect;

void addRoundedRect(cairo_t* cr, const Rect& r, double radius) {
  if (radius <= 0) {
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    return;
  }
  constexpr double quarter = 1.5707963267948966;
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -quarter, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, quarter);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, quarter, 2 * quarter);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
}

// The corner radius as drawn: never more than half the shorter side.
double effectiveRadius(const View& view, const Rect& shape) {
  return std::min({view.layer().cornerRadius(), shape.width() / 2, shape.height() / 2});
}

// --- Opaque covers ---
// Views whose opaque content, taken together, covers the whole of what is
// drawn: nothing painted before the first of them can show, so that one is
// painted with SOURCE and what lies beneath is skipped. Only views placed by
// plain translation (no transform, alpha 1, no transition) take part.

struct Cover {
  std::vector<const View*> path;  // from the view drawn down to the first covering view
  bool byBacking = false;         // its drawn content covers (else its background)
  Rect shape;                     // the covering view's rectangle in the top view's space
};

struct OpaqueArea {
  Cover cover;
  Rect area;  // what of it shows, in the top view's space
};

bool encloses(const Rect& outer, const Rect& inner) {
  return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
         outer.maxY() >= inner.maxY();
}

// Whether the rectangles together cover `region`: every cell of the grid
// their edges cut the region into lies in one of them.
bool coveredTogether(const std::vector<Rect>& rects, const Rect& region) {
  std::vector<double> xs{region.minX(), region.maxX()}, ys{region.minY(), region.maxY()};
  for (const Rect& r : rects) {
    for (double x : {r.minX(), r.maxX()})
      if (x > region.minX() && x < region.maxX()) xs.push_back(x);
    for (double y : {r.minY(), r.maxY()})
      if (y > region.minY() && y < region.maxY()) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      const graphics::Point middle{(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2};
      if (std::none_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.contains(middle); })) return false;
    }
  }
  return true;
}

bool placedPlainly(const View& view, const LayerState& state) {
  if (view.isHidden() || state.alpha < 1) return false;
  if (!state.transform.isIdentity()) return false;
  const auto& layer = view.layer();
  return layer.presentedTransform3D().isIdentity() && !layer.presentation().transition;
}

// The size of what shows as the view's content: its drawn surface, else its
// layer's image; none for a view with neither.
std::optional<graphics::Size> contentSize(const View& view) {
  if (const graphics::Bitmap* backing = view.layer().backing(); backing && !backing->isEmpty()) return backing->size();
  if (const graphics::Image& image = view.layer().contents(); !image.isEmpty()) return image.size();
  return std::nullopt;
}

// Whether the view's own content is opaque over its whole shape, and by its drawn content.
std::optional<bool> opaqueContent(const View& view, const LayerState& state) {
  if (view.layer().cornerRadius() > 0) return std::nullopt;
  const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
  // An inked view's drawing is coverage only: what it declares opaque is its background.
  if (view.ink()) return view.isOpaque() && !state.backgroundColor.isClear() ? std::optional(false) : std::nullopt;
  if (view.isOpaque()) {
    if (const auto size = contentSize(view); size && placeContent(view.contentMode(), *size, shape) == shape) return true;
  }
  if (state.backgroundColor.isColor() && state.backgroundColor.color().alpha >= 1) return false;
  return std::nullopt;
}

// Collects, in painting order, the views whose opaque content shows within
// `region`. `shape` is the view's rectangle and `clip` what its ancestors let
// show, in the top view's space.
void collectOpaque(const View& view, const LayerState& state, const Rect& shape, const Rect& clip, const Rect& region,
                   std::vector<const View*>& path, std::vector<OpaqueArea>& found) {
  path.push_back(&view);
  if (const auto byBacking = opaqueContent(view, state)) {
    const Rect shown = shape.intersection(clip).intersection(region);
    if (!shown.isEmpty()) found.push_back({Cover{path, *byBacking, shape}, shown});
  }
  if (!view.subviews().empty() && view.layer().sublayerTransform().isIdentity() &&
      !(view.clipsToBounds() && view.layer().cornerRadius() > 0)) {
    const Rect inner = view.clipsToBounds() ? clip.intersection(shape) : clip;
    for (const auto& subview : view.subviews()) {
      const LayerState sub = subview->presentationState();
      if (!placedPlainly(*subview, sub)) continue;
      const Rect subShape{shape.x() - state.bounds.x() + sub.center.x - sub.bounds.width() / 2,
                          shape.y() - state.bounds.y() + sub.center.y - sub.bounds.height() / 2, sub.bounds.width(),
                          sub.bounds.height()};
      if (!subShape.intersects(region)) continue;
      collectOpaque(*subview, sub, subShape, inner, region, path, found);
    }
  }
  path.pop_back();
}

// The latest view in painting order from which the opaque views on cover
// the region; `areas` gets what each of them covers.
std::optional<Cover> firstOfLastCovering(std::vector<OpaqueArea>& found, const Rect& region, std::vector<Rect>& areas) {
  for (std::size_t i = found.size(); i-- > 0;) {
    areas.push_back(found[i].area);
    if (encloses(found[i].area, region) || coveredTogether(areas, region)) return std::move(found[i].cover);
  }
  return std::nullopt;
}

// While drawing down the path to a cover, what lies beneath it is skipped.
struct CoverWalk {
  const Cover* cover = nullptr;
  std::size_t depth = 0;          // the path's view being drawn
  bool coverAlreadyDrawn = false;  // the target is the cover's own surface
  bool active() const { return cover != nullptr; }
};

void concat(cairo_t* cr, const graphics::AffineTransform& t) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr, &matrix);
}

// Moves user space from the superview's bounds space to the view's own
// top-left space; false when a 3D placement puts the view behind the viewer.
bool applyPlacement(cairo_t* cr, const View& view, const LayerState& state) {
  if (const auto projected = projectedPlacement(view, state)) {
    if (projected->visible) concat(cr, projected->placement);
    return projected->visible;
  }
  cairo_translate(cr, state.center.x, state.center.y);
  concat(cr, state.transform);
  cairo_translate(cr, -state.bounds.width() / 2, -state.bounds.height() / 2);
  return true;
}

void drawBackground(cairo_t* cr, const LayerState& state, const Rect& shape, double radius) {
  if (state.backgroundColor.isClear()) return;
  graphics::Context local(cr);  // made here so that a pattern starts at the view's top left
  if (radius > 0) {
    local.fillRoundedRect(shape, radius, state.backgroundColor);
  } else {
    local.fillRect(shape, state.backgroundColor);
  }
}

void drawContentsImage(cairo_t* cr, const View& view, const Rect& shape, double alpha) {
  const graphics::Image& image = view.layer().contents();
  if (image.isEmpty()) return;
  const Rect place = placeContent(view.contentMode(), image.size(), shape);
  if (place.isEmpty()) return;
  graphics::Context local(cr);
  local.setAlpha(alpha);
  local.drawImage(image, place);
}

void drawBacking(cairo_t* cr, const View& view, const Rect& shape, double alpha, bool replace = false) {
  const graphics::Bitmap* backing = view.layer().backing();
  if (!backing || backing->isEmpty()) return drawContentsImage(cr, view, shape, alpha);
  const graphics::Size size = backing->size();
  const Rect place = placeContent(view.contentMode(), size, shape);
  if (place.isEmpty()) return;
  cairo_save(cr);
  cairo_translate(cr, place.x(), place.y());
  cairo_scale(cr, place.width() / size.width, place.height() / size.height);
  if (backing->format() == graphics::PixelFormat::coverage) {
    const graphics::Color ink = view.ink().value_or(graphics::Color::black());
    cairo_set_source_rgba(cr, ink.red, ink.green, ink.blue, ink.alpha * alpha);
    cairo_mask_surface(cr, backing->cairoSurface(), 0, 0);
    cairo_restore(cr);
    return;
  }
  cairo_set_source_surface(cr, backing->cairoSurface(), 0, 0);
  // An opaque cover replaces what is under it: no blending, nothing cleared first.
  if (replace) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, 0, 0, size.width, size.height);
  if (alpha >= 1) {
    cairo_fill(cr);
  } else {
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

void drawBorder(cairo_t* cr, const View& view, const Rect& shape, double radius) {
  const double width = std::min({view.layer().borderWidth(), shape.width() / 2, shape.height() / 2});
  const graphics::Color color = view.layer().borderColor();
  if (width <= 0 || color.isClear()) return;
  cairo_save(cr);
  const double half = width / 2;
  addRoundedRect(cr, shape.insetBy(half, half), std::max(0.0, radius - half));
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawViewWalking(graphics::Context& context, const View& view, CoverWalk& walk);

bool isWhole(double pixels) { return std::abs(pixels - std::round(pixels)) < 1e-6; }

// Whether the rectangle's edges lie on whole pixels of the surface drawn
// into, unrotated: then nothing along them is partly covered.
bool landsOnWholePixels(cairo_t* cr, const Rect& rect) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  if (matrix.xy != 0 || matrix.yx != 0) return false;
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &scaleX, &scaleY);
  double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  return isWhole(x0 * scaleX) && isWhole(y0 * scaleY) && isWhole(x1 * scaleX) && isWhole(y1 * scaleY);
}

// Limits drawing to the whole pixels the rectangle touches. A clip along
// pixel edges only bounds what is drawn: one through pixels would fade the
// edges of a group a second time when the group is blended.
void clipToPixelsAround(cairo_t* cr, const Rect& rect) {
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &scaleX, &scaleY);
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (graphics::Point corner : {rect.origin, graphics::Point{rect.maxX(), rect.minY()},
                                 graphics::Point{rect.minX(), rect.maxY()}, graphics::Point{rect.maxX(), rect.maxY()}}) {
    cairo_user_to_device(cr, &corner.x, &corner.y);
    minX = std::min(minX, corner.x * scaleX);
    maxX = std::max(maxX, corner.x * scaleX);
    minY = std::min(minY, corner.y * scaleY);
    maxY = std::max(maxY, corner.y * scaleY);
  }
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_identity_matrix(cr);
  const double x0 = std::floor(minX), y0 = std::floor(minY);
  cairo_new_path(cr);
  cairo_rectangle(cr, x0 / scaleX, y0 / scaleY, (std::ceil(maxX) - x0) / scaleX, (std::ceil(maxY) - y0) / scaleY);
  cairo_clip(cr);
  cairo_set_matrix(cr, &matrix);
}

// Whether the view's content (its drawn surface, else its image) is drawn
// pixel for pixel onto whole pixels of the target: unscaled, unrotated.
bool contentLandsPixelForPixel(cairo_t* cr, const View& view, const Rect& shape) {
  int pixelWidth = 0, pixelHeight = 0;
  graphics::Size size;
  if (const graphics::Bitmap* backing = view.layer().backing(); backing && !backing->isEmpty()) {
    pixelWidth = backing->pixelWidth();
    pixelHeight = backing->pixelHeight();
    size = backing->size();
  } else {
    const graphics::Image& image = view.layer().contents();
    pixelWidth = image.pixelWidth();
    pixelHeight = image.pixelHeight();
    size = image.size();
  }
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &scaleX, &scaleY);
  const Rect place = placeContent(view.contentMode(), size, shape);
  const auto spans = [](double pixels, int count) { return std::abs(pixels - count) < 1e-6; };
  return matrix.xx == 1 && matrix.yy == 1 && spans(place.width() * scaleX, pixelWidth) &&
         spans(place.height() * scaleY, pixelHeight) && landsOnWholePixels(cr, place);
}

// An opaque backing that lands pixel for pixel replaces what is under it
// exactly as blending over it would, only faster: a plain copy.
bool replacesExactly(cairo_t* cr, const View& view, const LayerState& state) {
  if (!view.isOpaque() || state.alpha < 1 || !opaqueContent(view, state).value_or(false)) return false;
  return contentLandsPixelForPixel(cr, view, {0, 0, state.bounds.width(), state.bounds.height()});
}

// A translucent view with nothing but its content (no subviews, background
// or border) shows the same when the content is painted with its alpha as
// when it is blended through a group surface of its own, as long as the
// content lands pixel for pixel. No group surface is made then.
bool paintsContentOnlyWithAlpha(cairo_t* cr, const View& view, const LayerState& state) {
  const auto& layer = view.layer();
  if (!view.subviews().empty() || layer.presentation().transition || !state.backgroundColor.isClear()) return false;
  if (layer.borderWidth() > 0 && !layer.borderColor().isClear()) return false;
  // An ink faded as it is laid rounds otherwise than its laid pixels faded.
  if (!contentSize(view) || view.ink()) return false;
  const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
  if (view.clipsToBounds() && (layer.cornerRadius() > 0 || !landsOnWholePixels(cr, shape))) return false;
  return contentLandsPixelForPixel(cr, view, shape);
}

// Background, drawn content, subviews, border: the layer's own order. On the
// way to an opaque cover, the content beneath it is left out.
void drawLiveLayer(graphics::Context& context, const View& view, const LayerState& state, CoverWalk& walk,
                   double paintAlpha = 1) {
  cairo_t* cr = context.cairo();
  const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
  const double radius = effectiveRadius(view, shape);
  const bool onPath = walk.active();
  const bool isCover = onPath && walk.depth + 1 == walk.cover->path.size();
  if (!onPath || (isCover && !walk.cover->byBacking)) drawBackground(cr, state, shape, radius);
  context.save();
  if (view.clipsToBounds()) {
    addRoundedRect(cr, shape, radius);
    cairo_clip(cr);
  }
  if ((!onPath || isCover) && !(isCover && walk.coverAlreadyDrawn))
    drawBacking(cr, view, shape, paintAlpha, (isCover && walk.cover->byBacking) || replacesExactly(cr, view, state));
  if (isCover) walk.cover = nullptr;  // all that follows is drawn
  if (!view.subviews().empty()) {
    context.translate(-state.bounds.x(), -state.bounds.y());
    const View* next = walk.active() ? walk.cover->path[walk.depth + 1] : nullptr;
    for (const auto& subview : view.subviews()) {
      if (next && subview.get() != next) continue;  // beneath the cover
      if (next) {
        ++walk.depth;
        next = nullptr;
      }
      drawViewWalking(context, *subview, walk);
    }
  }
  context.restore();
  drawBorder(cr, view, shape, radius);
}

// A running transition shows the old rendering with the live one.
void drawLayer(graphics::Context& context, const View& view, const LayerState& state, CoverWalk& walk,
               double paintAlpha = 1) {
  if (const auto& transition = view.layer().presentation().transition) {
    CoverWalk none;
    drawTransition(context, *transition, state.bounds.size, [&] { drawLiveLayer(context, view, state, none); });
  } else {
    drawLiveLayer(context, view, state, walk, paintAlpha);
  }
}

// Where a view without subviews can draw: its shape, and its content where
// the content mode places it.
Rect ownExtent(const View& view, const Rect& shape) {
  const auto size = contentSize(view);
  if (!size) return shape;
  return shape.unionWith(placeContent(view.contentMode(), *size, shape));
}

bool isOutsideClip(graphics::Context& context, const View& view, const Rect& shape) {
  // Subviews may reach beyond an unclipped view, so only a clipped view or a
  // leaf can be skipped by its own rectangle.
  if (!view.clipsToBounds() && !view.subviews().empty()) return false;
  return !shape.intersects(context.clipBounds());
}

void drawViewWalking(graphics::Context& context, const View& view, CoverWalk& walk) {
  if (view.isHidden()) return;
  const LayerState state = view.presentationState();
  if (state.alpha <= 0) return;
  cairo_t* cr = context.cairo();
  context.save();
  if (applyPlacement(cr, view, state) && !isOutsideClip(context, view, {0, 0, state.bounds.width(), state.bounds.height()})) {
    const bool translucent = state.alpha < 1;
    const bool direct = translucent && paintsContentOnlyWithAlpha(cr, view, state);
    const bool group = translucent && !direct;
    if (group && (view.clipsToBounds() || view.subviews().empty())) {
      // A group surface is as large as the clip: keep it to what the view covers.
      const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
      clipToPixelsAround(cr, view.clipsToBounds() ? shape : ownExtent(view, shape));
    }
    if (group) cairo_push_group(cr);
    drawLayer(context, view, state, walk, direct ? state.alpha : 1);
    if (group) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, state.alpha);
    }
  }
  context.restore();
}

// The cover of what shows of the view within `within` (its top-left space).
std::optional<Cover> coverOf(const View& view, const LayerState& state, const Rect& within, std::vector<Rect>& areas) {
  const Rect shape{0, 0, state.bounds.width(), state.bounds.height()};
  const Rect region = shape.intersection(within);
  if (region.isEmpty() || view.layer().presentation().transition) return std::nullopt;
  std::vector<const View*> path;
  std::vector<OpaqueArea> found;
  collectOpaque(view, state, shape, shape, region, path, found);
  return firstOfLastCovering(found, region, areas);
}

std::optional<Cover> coverOf(graphics::Context& context, const View& view, const LayerState& state) {
  std::vector<Rect> areas;
  return coverOf(view, state, context.clipBounds(), areas);
}

void drawContentsCovered(graphics::Context& context, const View& view, const LayerState& state,
                         const std::optional<Cover>& cover) {
  context.save();
  CoverWalk walk;
  if (cover) walk.cover = &*cover;
  drawLayer(context, view, state, walk);
  context.restore();
}

}  // namespace

void drawView(graphics::Context& context, const View& view) {
  CoverWalk none;
  drawViewWalking(context, view, none);
}

void drawContents(graphics::Context& context, const View& view) {
  const LayerState state = view.presentationState();
  drawContentsCovered(context, view, state, coverOf(context, view, state));
}

void drawContents(graphics::Context& context, const View& view, const Rect& coverRegion) {
  const LayerState state = view.presentationState();
  std::vector<Rect> areas;
  drawContentsCovered(context, view, state, coverOf(view, state, coverRegion, areas));
}

bool drawContentsOverCover(graphics::Context& context, const View& view, const View& coverView) {
  const LayerState state = view.presentationState();
  const auto cover = coverOf(context, view, state);
  const graphics::Bitmap* backing = coverView.layer().backing();
  if (!cover || !cover->byBacking || cover->path.back() != &coverView || !backing) return false;
  const Rect whole{0, 0, state.bounds.width(), state.bounds.height()};
  if (cover->shape != whole || backing->size() != whole.size) return false;
  // The target must be that very surface, unmoved and unscaled.
  cairo_t* cr = context.cairo();
  if (cairo_get_target(cr) != backing->cairoSurface()) return false;
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0 || matrix.x0 != 0 || matrix.y0 != 0)
    return false;
  context.save();
  CoverWalk walk;
  walk.cover = &*cover;
  walk.coverAlreadyDrawn = true;
  drawLayer(context, view, state, walk);
  context.restore();
  return true;
}

bool coversOpaquely(graphics::Context& context, const View& view) {
  return coversOpaquely(context, view, context.clipBounds());
}

bool coversOpaquely(graphics::Context& context, const View& view, const Rect& coverRegion) {
  std::vector<Rect> areas;
  if (!coverOf(view, view.presentationState(), coverRegion, areas)) return false;
  // A pixel that two opaque views share along an edge between pixels is
  // painted partly by each, and partly shows what was beneath.
  return std::all_of(areas.begin(), areas.end(), [&](const Rect& area) { return landsOnWholePixels(context.cairo(), area); });
}

}  // namespace ui::compositor
