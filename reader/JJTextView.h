#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/View.h"

class JJChapter;

// What a page view asks of the reader screen: the chapter to show, and to be
// told after each page it drew.
class JJTextViewController {
 public:
  virtual ~JJTextViewController() = default;
  virtual JJChapter* detailItem() const = 0;
  virtual void textViewDidLoaded() = 0;
};

// One page on the screen: the reading style's background, then page
// `curPageIndex` of the controller's current chapter.
class JJTextView : public ui::View {
 public:
  // A page paints its whole bounds with the style's opaque paper.
  JJTextView() { setOpaque(true); }
  explicit JJTextView(const graphics::Rect& frame) : ui::View(frame) { setOpaque(true); }

  // Not owned: a reader screen that has gone is never called.
  void setController(std::weak_ptr<JJTextViewController> controller) { controller_ = std::move(controller); }
  std::shared_ptr<JJTextViewController> controller() const { return controller_.lock(); }
  uint32_t curPageIndex() const { return curPageIndex_; }
  void setCurPageIndex(uint32_t index) { curPageIndex_ = index; }

  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 private:
  std::weak_ptr<JJTextViewController> controller_;
  uint32_t curPageIndex_ = 0;
};
