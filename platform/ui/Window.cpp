#include "platform/ui/Window.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/Context.h"
#include "platform/ui/AnimationEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/GestureDispatch.h"

namespace ui {
namespace {

// Drawing that marks views again is followed up this many times in one pass;
// a view that marks itself at every draw waits for the next pass after that.
constexpr int kDisplayRounds = 4;

bool treeNeedsWork(const View& view) {
  if (view.needsDisplay() || view.needsLayout()) return true;
  for (const auto& subview : view.subviews()) {
    if (treeNeedsWork(*subview)) return true;
  }
  return false;
}

// The view's bounds space to its superview's, as the presented values place it.
graphics::AffineTransform presentedToSuperview(const LayerState& state) {
  return graphics::AffineTransform::translation(-state.bounds.x() - state.bounds.width() / 2,
                                                -state.bounds.y() - state.bounds.height() / 2)
      .concat(state.transform)
      .concat(graphics::AffineTransform::translation(state.center.x, state.center.y));
}

void markTree(View& view) {
  view.setNeedsDisplay();
  for (const auto& subview : view.subviews()) markTree(*subview);
}

}  // namespace

Window::Window(const graphics::Rect& frame) : View(frame) { setHidden(true); }

Window::~Window() {
  // Let the views know they leave the window while it is still one.
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
}

void Window::setRootView(std::shared_ptr<View> view) {
  if (view == rootView_) return;
  if (rootView_ && rootView_->superview() == this) rootView_->removeFromSuperview();
  rootView_ = std::move(view);
  if (!rootView_) return;
  rootView_->setFrame(bounds());
  insertSubviewAt(rootView_, 0);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == rootViewController_) return;
  auto old = std::move(rootViewController_);
  const bool visible = !isHidden();
  if (old && visible) old->beginAppearanceTransition(false, false);
  rootViewController_ = std::move(controller);
  if (rootViewController_ && visible) rootViewController_->beginAppearanceTransition(true, false);
  setRootView(rootViewController_ ? rootViewController_->view() : nullptr);
  if (old && visible) old->endAppearanceTransition();
  if (rootViewController_ && visible) rootViewController_->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
  keyWindow_ = true;
  // Windows not held by a shared_ptr (a test's stack window) are not listed.
  if (auto self = weak_from_this().lock()) Application::shared().windowBecameKey(std::static_pointer_cast<Window>(self));
  if (!isHidden()) return;
  setHidden(false);
  if (rootViewController_) {
    rootViewController_->beginAppearanceTransition(true, false);
    rootViewController_->endAppearanceTransition();
  }
}

void Window::setScale(double scale) {
  if (!(scale > 0) || scale == scale_) return;
  scale_ = scale;
  markTree(*this);
}

// Both the model's placement and the presented one count: a view that an
// animation carries off the window still shows until it has gone. What an
// ancestor clips away does not show.
struct Window::Placement {
  graphics::AffineTransform model;  // bounds space to the window's
  graphics::AffineTransform presented;
  graphics::Rect modelClip;         // in the window's space
  graphics::Rect presentedClip;
  bool shown = true;
  bool known = true;  // false below a 3D placement, where any view may show

  // The placement of `view`, a subview of the view placed by this.
  Placement below(const View& view) const {
    const View& parent = *view.superview();
    Placement inner = *this;
    if (parent.clipsToBounds()) {
      inner.modelClip = modelClip.intersection(model.apply(parent.bounds()));
      inner.presentedClip = presentedClip.intersection(presented.apply(parent.presentationState().bounds));
    }
    const LayerState state = view.presentationState();
    inner.model = view.transformToSuperview().concat(model);
    inner.presented = presentedToSuperview(state).concat(presented);
    inner.known = known && view.layer().presentedTransform3D().isIdentity() &&
                  parent.layer().sublayerTransform().isIdentity();
    inner.shown = shown && !view.isHidden() && (view.alpha() > 0 || state.alpha > 0);
    return inner;
  }

  bool shows(const View& view) const {
    if (!shown) return false;
    if (!known) return true;
    return model.apply(view.bounds()).intersects(modelClip) ||
           presented.apply(view.presentationState().bounds).intersects(presentedClip);
  }
};

void Window::displayIfNeeded() {
  ++displayPass_;
  for (int round = 0; round < kDisplayRounds; ++round) {
    layoutIfNeeded();
    const graphics::Rect whole{{0, 0}, bounds().size};
    displayTree(*this, Placement{{}, {}, whole, whole});
    if (!treeNeedsWork(*this)) return;
  }
}

void Window::displayTree(View& view, const Placement& placement) {
  view.displayIfNeeded(scale_, placement.shows(view), displayPass_);
  const auto subviews = view.subviews();  // drawing may change the tree
  for (const auto& subview : subviews) {
    if (subview->superview() == &view) displayTree(*subview, placement.below(*subview));
  }
}

graphics::Bitmap Window::render() { return render(scale_); }

void Window::prepareFrame() {
  // A frame shows the animated values of the moment it is drawn, not of the last timer beat.
  if (AnimationEngine::shared().isAnimating()) AnimationEngine::shared().update();
  displayIfNeeded();
}

graphics::Bitmap Window::render(double scale) {
  prepareFrame();
  graphics::Bitmap bitmap(bounds().size, scale);
  graphics::Context context(bitmap);
  compositor::drawContents(context, *this);
  return bitmap;
}

bool Window::savePNG(const std::filesystem::path& path) {
  if (render().writePNG(path)) return true;
  foundation::logError("Window: could not write the PNG");
  return false;
}

}  // namespace ui
