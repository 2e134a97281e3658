#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Fill.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

namespace graphics {
class Context;
}

namespace ui {

class Window;
class GestureRecognizer;

// A rectangle on screen: geometry, appearance, subviews, and optionally its
// own drawing. Views are held by std::shared_ptr; a superview owns its
// subviews, a subview's link back to it does not own.
//
// Geometry. A view's coordinate space is its bounds: bounds().origin is the
// point shown at the top left (a scroll view's content offset), bounds().size
// its size. It sits in its superview at center(), turned by transform() about
// that centre. frame() is the smallest rectangle in the superview holding the
// transformed bounds; with a non-identity transform, prefer center and bounds.
//
// Drawing. A view that overrides draw() is layer-backed: the window's display
// pass calls draw() whenever the view is marked with setNeedsDisplay() (every
// view starts marked), whether or not it is visible, and compositing then puts
// the surfaces together at every render. Only what can be seen keeps pixels: a
// view that is hidden, transparent, wholly outside its window or in no window
// draws into no surface of its own, gives up the one it had once it has not
// shown for a moment (Window::kPassesKeptUnseen), and is drawn again when it
// shows. Views that do not override draw() show their
// background, subviews and border only.
class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  View();
  explicit View(const graphics::Rect& frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // --- Geometry (model values; animations change only the presentation) ---
  // Changes of centre, bounds, frame, transform, alpha and background colour
  // made inside an animation block (ui::animate) are animated.

  graphics::Rect frame() const;
  // Sets centre and bounds size; with a non-identity transform, as if the
  // transform were the identity.
  void setFrame(const graphics::Rect& frame);
  graphics::Rect bounds() const { return bounds_; }
  void setBounds(const graphics::Rect& bounds);
  graphics::Point center() const { return center_; }
  void setCenter(graphics::Point center);
  // Applied about the centre.
  graphics::AffineTransform transform() const { return transform_; }
  void setTransform(const graphics::AffineTransform& transform);

  // --- Appearance ---

  // Group opacity of the view and everything in it, 0..1.
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  // A plain colour or an image repeated from the view's top left. Clear by default.
  const graphics::Fill& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(graphics::Fill fill);
  // Clips the drawn content and the subviews to the bounds (rounded by the
  // layer's corner radius). The background is always rounded.
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
  // How the drawn content is laid when the bounds no longer have the size it
  // was drawn at; ContentMode::redraw marks the view for display instead.
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) {
    if (mode == contentMode_) return;
    contentMode_ = mode;
    contentModeDidChange();
  }
  // Whether the view's draw() paints every point of its bounds with opaque
  // paint (a hint, as on other toolkits): compositing then draws nothing
  // that lies wholly beneath it. For a view with an ink: whether its
  // background does.
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  // A view whose drawing is all in one colour (text in one ink) can keep only
  // how much of each pixel the drawing covers: one byte a pixel instead of
  // four. With an ink, draw() paints into such a coverage surface (what it
  // paints counts only by its alpha, and adds up where it overlaps) and
  // compositing lays the ink through it over the background. Choose it
  // before the view first draws; the colour may change at any time and shows
  // at the next render.
  const std::optional<graphics::Color>& ink() const { return ink_; }
  void setInk(std::optional<graphics::Color> ink);
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  // A number no other view of the process has had: tells this view from one
  // made later at the same address.
  std::uint64_t serialNumber() const { return serialNumber_; }

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // This view if it has the tag, else the first match in its subviews, depth first.
  View* viewWithTag(int tag);

  // Read by event delivery: a view that does not take touches passes them on.
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // A view whose touches are its own: a window that watches the events it
  // dispatches for taps on some view below leaves alone the touches that
  // began in this view or its subviews (a panel lying over a page that
  // turns at a tap).
  bool keepsTouchesToItself() const { return keepsTouchesToItself_; }
  void setKeepsTouchesToItself(bool keeps) { keepsTouchesToItself_ = keeps; }

  // --- Hierarchy ---

  View* superview() const { return superview_; }
  // Back to front.
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // The window at the root of this view's tree (a window is its own), or null.
  Window* window() const;
  bool isDescendantOf(const View* view) const;

  // Adds on top, taking the view from its previous superview. Adding a view
  // to itself or to one of its own descendants is refused.
  void addSubview(std::shared_ptr<View> view);
  // The index counts among the subviews without `view`; past the end means on top.
  void insertSubviewAt(std::shared_ptr<View> view, std::size_t index);
  // With a sibling that is not a subview, the view goes on top.
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View* subview);
  void sendSubviewToBack(const View* subview);

  // --- Drawing ---

  void setNeedsDisplay() { needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }
  // Paints the view's own content. The context is in bounds coordinates, its
  // surface cleared (an opaque view's may hold its last drawing, which it
  // paints over), and `rect` is the whole bounds. Views that draw override
  // this and never call the base version: that is how a view is known not to
  // draw. A view with empty bounds is not drawn.
  virtual void draw(graphics::Context& context, const graphics::Rect& rect);

  // The values compositing shows now: the model's, with any values an
  // animation presents in their place (layer().presentation()).
  LayerState presentationState() const;
  LayerState modelState() const;

  // --- Layout ---

  void setNeedsLayout() { needsLayout_ = true; }
  bool needsLayout() const { return needsLayout_; }
  // Runs layoutSubviews() here if marked, then in the subviews.
  void layoutIfNeeded();
  // Places the subviews; the default does nothing. Runs after a change of
  // size or of subviews, at the next layout pass.
  virtual void layoutSubviews() {}
  // The size this view would like within `size`; by default its current size.
  virtual graphics::Size sizeThatFits(graphics::Size size) const;
  // Resizes to sizeThatFits(), keeping the frame's origin.
  void sizeToFit();

  // --- Converting between coordinate spaces ---
  // A null view means the window's coordinates (the root's, outside a window).
  // Views in different windows convert through the windows' frames.

  graphics::Point convertPointToView(graphics::Point point, const View* view) const;
  graphics::Point convertPointFromView(graphics::Point point, const View* view) const;
  // The bounding box of the converted rectangle.
  graphics::Rect convertRectToView(const graphics::Rect& rect, const View* view) const;
  graphics::Rect convertRectFromView(const graphics::Rect& rect, const View* view) const;

  // From this view's bounds to its superview's bounds coordinates.
  graphics::AffineTransform transformToSuperview() const;

  // --- Touches ---

  // The deepest visible, touchable view under `point` (in this view's bounds
  // coordinates), front to back; null when the point is outside this view or
  // the view is hidden, nearly transparent (alpha below 0.01) or takes no touches.
  virtual View* hitTest(graphics::Point point, const Event* event);
  // Whether the point (bounds coordinates) lies inside the view; subclasses
  // may widen or narrow it.
  virtual bool pointInside(graphics::Point point, const Event* event) const;

  // Recognizers see the touches that begin in this view or its descendants
  // before the views do (deepest view first). The view keeps them alive.
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

  // The screen whose root view this is comes before the superview in the
  // responder chain. Not owned: the screen clears it when it goes.
  void setViewController(Responder* controller) { viewController_ = controller; }
  Responder* viewController() const { return viewController_; }
  Responder* nextResponder() const override;

  // The text the view shows, for the headless host's dump and expect lines.
  // Views that show text (labels, buttons, text views) override it.
  virtual std::string debugText() const { return {}; }
  // Where, in bounds coordinates, one of several texts the view shows lies
  // on its own (a tab among a bar's), so that the headless host can tap it.
  virtual std::optional<graphics::Rect> placeOfText(const std::string& text) const { return std::nullopt; }

  // The window, when this is one (cheaper than a cast).
  virtual Window* asWindow() { return nullptr; }
  virtual const Window* asWindow() const { return nullptr; }

 protected:
  // Hooks for subclasses, called around moves between windows (on the moved
  // view and each of its descendants) and after a subview was added.
  virtual void willMoveToWindow(Window* newWindow) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* subview) {}
  // For views that lay their content out themselves (an image view).
  virtual void contentModeDidChange() {}

 private:
  friend class Window;

  // Redraws the backing surface if marked, or if the view shows and has none;
  // a view that does not show draws (when marked) without one. Called by the
  // window's display pass.
  void displayIfNeeded(double scale, bool shown, std::uint64_t pass);
  void drawWithoutSurface(double scale);
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  void insertSubviewBeside(std::shared_ptr<View> view, const View* sibling, std::size_t offset);
  // Takes `view` out of subviews_ without any notification; false if absent.
  bool detachSubview(const View* view);
  std::ptrdiff_t indexOfSubview(const View* view) const;
  graphics::AffineTransform transformToAncestor(const View* ancestor) const;
  void notifyWillMoveToWindow(Window* newWindow);
  void notifyDidMoveToWindow();
  void boundsSizeChanged();
  void detachGestureRecognizers();

  const std::uint64_t serialNumber_;
  graphics::Point center_;
  graphics::Rect bounds_;
  graphics::AffineTransform transform_;
  double alpha_ = 1;
  bool hidden_ = false;
  graphics::Fill backgroundColor_;
  bool clipsToBounds_ = false;
  bool opaque_ = false;
  std::optional<graphics::Color> ink_;
  ContentMode contentMode_ = ContentMode::scaleToFill;
  Layer layer_;
  int tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool keepsTouchesToItself_ = false;

  Responder* viewController_ = nullptr;
  View* superview_ = nullptr;  // cleared by the superview when it lets go or dies
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;

  bool needsDisplay_ = true;
  std::uint64_t lastShownPass_ = 0;  // the window's display pass that last showed it
  bool needsLayout_ = true;
  bool drawsContent_ = true;        // until the base draw() shows otherwise
  bool baseDrawCalled_ = false;
};

}  // namespace ui
