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
//
// On a tablet a page in full colour is 12 MB (768 x 1024 points at two
// pixels a point), and a swipe shows two of them: there the paper is the
// view's background, repeated from its tile as the page is shown, and the
// text, all in the chapter's one colour, is the view's ink, a byte a pixel.
// A phone's page is a fifth of that and is kept in full colour, which
// composites faster.
class JJTextView : public ui::View {
 public:
  // The style's opaque paper covers the page's whole bounds.
  JJTextView() { setUp(); }
  explicit JJTextView(const graphics::Rect& frame) : ui::View(frame) { setUp(); }

  // Not owned: a reader screen that has gone is never called.
  void setController(std::weak_ptr<JJTextViewController> controller) { controller_ = std::move(controller); }
  std::shared_ptr<JJTextViewController> controller() const { return controller_.lock(); }
  uint32_t curPageIndex() const { return curPageIndex_; }
  void setCurPageIndex(uint32_t index) { curPageIndex_ = index; }

  void draw(graphics::Context& context, const graphics::Rect& rect) override;

 private:
  void setUp();

  std::weak_ptr<JJTextViewController> controller_;
  uint32_t curPageIndex_ = 0;
};
