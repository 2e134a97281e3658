// Page turning: swipes of the paging scroll view, the tap zones, the page
// slider and the moves across chapter ends.
#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"
#include "reader/BookViewController.h"
#include "reader/MyToolbar.h"
#include "reader/ReaderBook.h"
#include "reader/ReaderGeometry.h"

using graphics::Rect;

namespace {

// Taps lower than this on 480-point phones fall on the controls.
constexpr int kBottomOn480Phones = 420;

}  // namespace

// The three page views lie side by side: slot 0 on the left, slot 1 (the one shown) in the middle,
// slot 2 on the right. For example, with a page 320 points wide, slot 2 starts at x = 640.
void BookViewController::placeInSlot(JJTextView& view, int slot) {
  const graphics::Size page = readerPageSize();
  view.setFrame(Rect(slot * page.width, 0, page.width, page.height));
}

// Sorting by frame x makes each view's index its slot number. All three text views must exist,
// because each one is dereferenced.
std::vector<JJTextView*> BookViewController::viewsBySlot() const {
  std::vector<JJTextView*> views = {textView1_.get(), textView2_.get(), textView3_.get()};
  std::sort(views.begin(), views.end(), [](const JJTextView* a, const JJTextView* b) {
    return static_cast<long>(a->frame().x()) < static_cast<long>(b->frame().x());
  });
  return views;
}

// The middle view moves to the left slot and the right view to the middle. The old left view wraps
// round to the right slot and loads the page after the new current one. For example, currIndex_ 4
// becomes 5, and page 6 is loaded into the view that was in slot 0.
void BookViewController::forwardMove() {
  currIndex_ += 1;
  nextIndex_ = currIndex_ + 1;
  auto slots = viewsBySlot();
  placeInSlot(*slots[1], 0);
  placeInSlot(*slots[2], 1);
  placeInSlot(*slots[0], 2);
  loadPageWithId(nextIndex_, viewNumber(slots[0]));
  detailItem_->setLastReadPage(static_cast<uint32_t>(currIndex_));
}

void BookViewController::backwardMove() {
  currIndex_ -= 1;
  // When the new current page is 0, prevIndex_ takes the chapter's last estimated page. For
  // example, with 20 estimated pages it becomes 19.
  prevIndex_ = currIndex_ == 0 ? static_cast<int32_t>(detailItem_->estimatedPages()) - 1 : currIndex_ - 1;
  auto slots = viewsBySlot();
  placeInSlot(*slots[2], 0);
  placeInSlot(*slots[0], 1);
  placeInSlot(*slots[1], 2);
  loadPageWithId(prevIndex_, viewNumber(slots[2]));
  detailItem_->setLastReadPage(static_cast<uint32_t>(currIndex_));
}

// The comparison is done in 64 bits, so a chapter with 0 estimated pages gives a limit of -1
// rather than a wrapped unsigned value. For example, with 10 pages, page 9 counts as the end.
static bool atChapterEnd(const JJChapter& chapter) {
  return static_cast<int64_t>(chapter.lastReadPage()) >= static_cast<int64_t>(chapter.estimatedPages()) - 1;
}

void BookViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  setControlsHidden(true);
  if (!scrollView_ || !detailItem_) return;
  const double offset = scrollView_->contentOffset().x;
  const double width = scrollView_->bounds().width();
  // The middle slot starts at exactly one width. A larger offset means the swipe settled on the
  // right slot, a smaller one on the left slot, and an equal one means the page did not change.
  if (offset > width) {
    if (atChapterEnd(*detailItem_)) gotoNextSpine();
    else forwardMove();
  } else if (offset < width) {
    if (currIndex_ == 0) gotoPrevSpine();
    else backwardMove();
  } else {
    detailItem_->setLastReadPage(static_cast<uint32_t>(currIndex_));
  }
  const graphics::Size page = readerPageSize();
  // Jumping back to the middle slot without animation keeps a page on each side for the next
  // swipe.
  scrollView_->scrollRectToVisible(Rect(page.width, 0, page.width, page.height), false);
}

void BookViewController::userDidTapView(const std::vector<std::string>& tapPoint) {
  // The tap point must have exactly two strings; anything else is ignored.
  if (tapPoint.size() != 2) return;
  if (tipImageView_ && tipImageView_->alpha() != 0) {
    tipImageView_->setAlpha(0);
    tipImageView_->setImage({});  // shown once: its pixels are not kept
    // The stored hasShownTipsImage flag records that the tip image has been dismissed.
    foundation::UserDefaults::standard().set("hasShownTipsImage", "1");
    foundation::UserDefaults::standard().synchronize();
  }
  switch (tapZoneOf(tapPoint, readerTapZones(kBottomOn480Phones))) {
    case TapZone::ignored: break;
    case TapZone::back: gotoPrevPage(); break;
    case TapZone::forward: gotoNextPage(); break;
    // If the toolbar is visible (alpha not 0), or if there is no toolbar, the controls are hidden;
    // otherwise they are shown.
    case TapZone::controls: setControlsHidden(!toolBar_ || toolBar_->alpha() != 0); break;
  }
}

// The transition goes from the right when moving forward and from the left when moving back. It is
// added before the page moves.
void BookViewController::addPageTurnTransition(bool forward) {
  auto* nav = navigationController();
  if (!nav) return;
  ui::Transition transition;
  transition.type = ui::TransitionType::reveal;
  transition.subtype = forward ? ui::TransitionSubtype::fromRight : ui::TransitionSubtype::fromLeft;
  transition.duration = 0.2;
  transition.timingFunction = ui::TimingFunction::easeIn();
  // The page turned away leaves the screen: its surface holds the snapshot
  // (a page kept in full colour; a tablet's inked page has no surface that can).
  if (textView1_ && textView2_ && textView3_) transition.reusesSurfaceOf = viewsBySlot()[1];
  nav->view()->layer().addAnimation(transition);
}

void BookViewController::gotoNextPage() {
  addPageTurnTransition(true);
  if (!detailItem_) return;
  // At the chapter end, control goes to the next chapter and the controls are left as they are.
  // The transition has already been added even when detailItem_ is missing.
  if (atChapterEnd(*detailItem_)) return gotoNextSpine();
  forwardMove();
  setControlsHidden(true);
}

void BookViewController::gotoPrevPage() {
  addPageTurnTransition(false);
  if (!detailItem_) return;
  if (currIndex_ == 0) return gotoPrevSpine();
  backwardMove();
  setControlsHidden(true);
}

void BookViewController::gotoNextSpine() {
  // At the last chapter only a tip is shown, and the position stays unchanged.
  if (currentSpineIndex_ + 1 >= chapterCount()) return showTips("下面没有啦 :)");
  currentSpineIndex_ += 1;
  currIndex_ = 0;
  reloadView();
}

void BookViewController::gotoPrevSpine() {
  if (currentSpineIndex_ <= 0) return showTips("前面没有啦 :)");
  currentSpineIndex_ -= 1;
  // Going back enters the previous chapter at JJChapter::kLastPage, whereas going forward enters
  // the next chapter at page 0.
  currIndex_ = static_cast<int32_t>(JJChapter::kLastPage);
  reloadView();
}

void BookViewController::sliderValueChangedAction(ui::Control& sender) {
  auto& slider = static_cast<ui::Slider&>(sender);
  // Slider values are page numbers counted from 1, and the text shows the index plus one. So a
  // value of 9.99 displays "9/pages".
  currIndex_ = static_cast<int32_t>(slider.value() - 1);  // toward zero: 9.99 is page index 8
  // This flag lets the touch-up handler reload only after the value has changed.
  sliderValueChanged_ = true;
  const uint32_t pages = detailItem_ ? detailItem_->estimatedPages() : 0;
  if (tipText_) tipText_->setText(foundation::format("%d/%d", currIndex_ + 1, pages));
}

void BookViewController::sliderTouchDownAction(ui::Control&) {}

// Releasing the slider reloads the view at the currIndex_ that the drag left.
void BookViewController::sliderTouchUpInsideAction(ui::Control&) {
  if (!sliderValueChanged_) return;
  setControlsHidden(true);
  reloadView();
}
