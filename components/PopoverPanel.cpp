/*
 * Shows a popover over a parent view: a clear panel the parent's size that swallows touches,
 * holding a Body that draws a dark rounded frame with an arrow around the content. The factories
 * create the panel and keep the delegate. present adds the body and content, sizes the panel to
 * the parent, and calls place to pick the side, size and arrow position before fading in. A touch
 * outside the body, or dismissPanel, fades the panel out, removes it and tells the delegate.
 */
#include "components/PopoverPanel.h"

#include <algorithm>
#include <cairo.h>

#include "components/PopoverMenuList.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewAnimation.h"

using graphics::Point;
using graphics::Rect;

// The dark frame with its arrow, holding the content.
class PopoverPanel::Body : public ui::View {
 public:
  Body() {
    holder_->setClipsToBounds(true);
    holder_->layer().setCornerRadius(4);
    addSubview(holder_);
  }

  ui::View& holder() { return *holder_; }

  // The arrow's tip at `tipX` along the top (up) or bottom (down) edge.
  void shape(ArrowDirection direction, double tipX) {
    direction_ = direction;
    tipX_ = tipX;
    const double top = direction == ArrowDirection::up ? kArrowHeight : 0;
    const Rect b = bounds();
    // Bounds of 200 by 112 with the arrow up give a holder at (6, 18), 188 by 88: below the arrow
    // and inside the frame on every side.
    holder_->setFrame({kFrameWidth, top + kFrameWidth, std::max(0.0, b.width() - 2 * kFrameWidth),
                       std::max(0.0, b.height() - kArrowHeight - 2 * kFrameWidth)});
    setNeedsDisplay();
  }

  void draw(graphics::Context& context, const Rect&) override {
    const Rect b = bounds();
    const bool up = direction_ == ArrowDirection::up;
    // The rounded body leaves out the arrow's strip and is inset half a point, so the 1-wide
    // stroke lands on pixel centres.
    const Rect body{b.minX() + 0.5, b.minY() + (up ? kArrowHeight : 0) + 0.5, b.width() - 1,
                    b.height() - kArrowHeight - 1};
    if (body.width() <= 0 || body.height() <= 0) return;
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    outline(cr, body, up);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, b.minY(), 0, b.maxY());
    cairo_pattern_add_color_stop_rgba(gradient, 0, 0.24, 0.22, 0.20, 0.96);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.10, 0.09, 0.08, 0.96);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
  }

 private:
  // The rounded body with the arrow in one path, clockwise from the top left.
  void outline(cairo_t* cr, const Rect& r, bool up) const {
    const double radius = std::min({kCornerRadius, r.width() / 2, r.height() / 2});
    // Keeping the tip between the body's edges stops the arrow from being drawn outside it.
    const double tip = std::clamp(tipX_, r.minX(), r.maxX());
    cairo_new_path(cr);
    // On screen each arc turns clockwise and ends where the next edge starts, so the up arrow is
    // drawn left to right along the top and the down arrow right to left along the bottom.
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    if (up) {
      cairo_line_to(cr, tip - kArrowHalfWidth, r.minY());
      cairo_line_to(cr, tip, r.minY() - kArrowHeight);
      cairo_line_to(cr, tip + kArrowHalfWidth, r.minY());
    }
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    if (!up) {
      cairo_line_to(cr, tip + kArrowHalfWidth, r.maxY());
      cairo_line_to(cr, tip, r.maxY() + kArrowHeight);
      cairo_line_to(cr, tip - kArrowHalfWidth, r.maxY());
    }
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_close_path(cr);
  }

  std::shared_ptr<ui::View> holder_ = std::make_shared<ui::View>();
  ArrowDirection direction_ = ArrowDirection::up;
  double tipX_ = 0;
};

std::shared_ptr<PopoverPanel> PopoverPanel::showContentAtPoint(Point point, const std::shared_ptr<ui::View>& parent,
                                                               std::shared_ptr<ui::View> content,
                                                               std::weak_ptr<PopoverPanelDelegate> delegate) {
  // The constructor is private, which make_shared cannot reach, so plain new is used.
  std::shared_ptr<PopoverPanel> panel(new PopoverPanel);
  panel->delegate_ = std::move(delegate);
  panel->present(point, parent, std::move(content));
  return panel;
}

std::shared_ptr<PopoverPanel> PopoverPanel::showMenuAtPoint(Point point, const std::shared_ptr<ui::View>& parent,
                                                            const std::string& title, std::vector<std::string> items,
                                                            std::weak_ptr<PopoverPanelDelegate> delegate) {
  std::shared_ptr<PopoverPanel> panel(new PopoverPanel);
  panel->delegate_ = std::move(delegate);
  // The list is as tall as the panel can be at this point, so that its last
  // rows scroll into view rather than lie under the panel's edge.
  const double room = parent ? largestBodyHeight(point - parent->bounds().origin, parent->bounds().size) : 0;
  panel->menu_ = std::make_shared<PopoverMenuList>(panel, title, std::move(items));
  // The frame is taken off both sides, because the content sits inside it.
  panel->present(point, parent, panel->menu_->makeView(std::max(0.0, room - 2 * kFrameWidth)));
  return panel;
}

PopoverPanel::~PopoverPanel() = default;

const std::vector<std::string>& PopoverPanel::items() const {
  static const std::vector<std::string> none;
  return menu_ ? menu_->items() : none;
}

void PopoverPanel::present(Point point, const std::shared_ptr<ui::View>& parent, std::shared_ptr<ui::View> content) {
  content_ = std::move(content);
  setKeepsTouchesToItself(true);
  body_ = std::make_shared<Body>();
  addSubview(body_);
  if (content_) body_->holder().addSubview(content_);
  // Without a parent, the panel is built but never placed or shown.
  if (!parent) return;
  setFrame(parent->bounds());
  parent->addSubview(shared_from_this());
  place(point - parent->bounds().origin, parent->bounds().size);
  setAlpha(0);
  ui::animate(kFadeDuration, [this] { setAlpha(1); });
}

PopoverPanel::Room PopoverPanel::roomAround(Point point, graphics::Size parent) {
  const double y = std::clamp(point.y, 0.0, parent.height);
  // In a parent 500 high, a point at y 100 leaves 500 - 5 - 100 - 12 = 383 below and 100 - 5 - 12
  // = 83 above.
  return {parent.height - kEdgeMargin - y - kArrowHeight, y - kEdgeMargin - kArrowHeight};
}

double PopoverPanel::largestBodyHeight(Point point, graphics::Size parent) {
  const Room room = roomAround(point, parent);
  // Either side can be negative near an edge, but the result never is.
  return std::max(0.0, std::max(room.below, room.above));
}

// Below the point when the panel fits there, else above it, else on the
// roomier side cut to fit; sideways centred on the point as far as the
// parent allows, the arrow following the point.
void PopoverPanel::place(Point point, graphics::Size parent) {
  point = {std::clamp(point.x, 0.0, parent.width), std::clamp(point.y, 0.0, parent.height)};
  const graphics::Size wanted = content_ ? content_->frame().size : graphics::Size{};
  // Content 180 wide plus 12 of frame gives 192; a parent 320 wide allows at most 310.
  const double width = std::max(0.0, std::min(wanted.width + 2 * kFrameWidth, parent.width - 2 * kEdgeMargin));
  double height = wanted.height + 2 * kFrameWidth;
  const auto [roomBelow, roomAbove] = roomAround(point, parent);
  if (height <= roomBelow) {
    arrowDirection_ = ArrowDirection::up;
  } else if (height <= roomAbove) {
    arrowDirection_ = ArrowDirection::down;
  } else {
    // When neither side fits, the roomier side wins, ties go below, and the body is cut to that
    // side's room.
    arrowDirection_ = roomBelow >= roomAbove ? ArrowDirection::up : ArrowDirection::down;
    height = largestBodyHeight(point, parent);
  }
  // A point at x 300 with width 192 asks for x 204, but the upper bound 320 - 5 - 192 = 123 wins.
  // When the body is wider than the room, the bound falls to 5 and x stays at the margin.
  const double x = std::clamp(point.x - width / 2, kEdgeMargin, std::max(kEdgeMargin, parent.width - kEdgeMargin - width));
  // With the arrow down, the body sits above the point, arrow height included.
  const double y = arrowDirection_ == ArrowDirection::up ? point.y : point.y - kArrowHeight - height;
  body_->setFrame({x, y, width, height + kArrowHeight});
  const double inset = kCornerRadius + kArrowHalfWidth;
  // The inset of 20 keeps the arrow clear of the rounded corners: in the case above, 300 - 123 =
  // 177 is cut to 192 - 20 = 172. A body too narrow for both insets centres the tip.
  const double tipX = width > 2 * inset ? std::clamp(point.x - x, inset, width - inset) : width / 2;
  body_->shape(arrowDirection_, tipX);
  // Body coordinates are the panel's. Adding the panel's origin, which was set to the parent's
  // bounds origin, gives the parent's coordinates.
  arrowPoint_ = Point{x + tipX, point.y} + frame().origin;
}

Rect PopoverPanel::panelFrame() const { return body_->frame().offsetBy(frame().origin.x, frame().origin.y); }

void PopoverPanel::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  for (const auto& touch : touches) {
    // One touch outside is enough, and the return stops the loop once the panel starts to go.
    if (!body_->frame().contains(touch->locationInView(this))) return dismissPanel();
  }
}

void PopoverPanel::dismissPanel() {
  // dismissed_ guards against a second fade and a second delegate call.
  if (dismissed_) return;
  dismissed_ = true;
  // The completion holds self, so the panel outlives removeFromSuperview long enough to tell the
  // delegate.
  auto self = std::static_pointer_cast<PopoverPanel>(shared_from_this());
  ui::animate(kFadeDuration, [this] { setAlpha(0); }, [self](bool) {
    self->removeFromSuperview();
    if (auto delegate = self->delegate_.lock()) delegate->panelDidDismiss(*self);
  });
}

void PopoverPanel::chooseItem(int index) {
  // Once dismissal has begun, taps on the fading list are ignored.
  if (dismissed_) return;
  if (auto delegate = delegate_.lock()) delegate->panelDidSelectItem(*this, index);
}
