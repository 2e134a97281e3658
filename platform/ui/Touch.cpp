/*
 * Passes unhandled touch callbacks along the responder chain, maps a touch's window coordinates
 * into a view's space, and picks out touches by the view they began in.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

// Each callback forwards to nextResponder; when the chain ends in null, the touches are dropped.
void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
  if (auto* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
  if (auto* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
  if (auto* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (auto* next = nextResponder()) next->touchesCancelled(touches, event);
}

// Null once the view has been destroyed, since only a weak reference is kept.
View* Touch::view() const { return view_.lock().get(); }

Window* Touch::window() const {
  auto w = window_.lock();
  return w ? w->asWindow() : nullptr;
}

graphics::Point Touch::locationInView(const View* view) const {
  Window* w = window();
  // With no view, or no window left to convert from, the stored window coordinates come back
  // unchanged.
  if (!view || !w) return location_;
  return view->convertPointFromView(location_, w);
}

graphics::Point Touch::previousLocationInView(const View* view) const {
  Window* w = window();
  if (!view || !w) return previous_;
  return view->convertPointFromView(previous_, w);
}

TouchSet Event::touchesForView(const View* view) const {
  TouchSet out;
  for (const auto& t : touches_) {
    // Views are matched by pointer, so a touch whose view has gone matches a null `view`.
    if (t->view() == view) out.push_back(t);
  }
  return out;
}

}  // namespace ui
