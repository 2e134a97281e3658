#pragma once
#include <memory>
#include <vector>

namespace ui {

class Event;
class Touch;
using TouchSet = std::vector<std::shared_ptr<Touch>>;

// Something that can handle touches. What it does not handle it passes on to
// its next responder: a view's is its screen (when it is one's root view) or
// else its superview.
class Responder {
 public:
  virtual ~Responder() = default;

  virtual Responder* nextResponder() const { return nullptr; }

  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
};

}  // namespace ui
