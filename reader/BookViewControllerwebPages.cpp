// The web-view reader's page engine: a chapter loaded as one document, its
// pages counted from the document's width, a page shown by scrolling to it,
// pages and chapters stepped through by taps and swipes, the place kept.
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "reader/BookViewControllerweb.h"
#include "reader/ReaderBook.h"
#include "reader/UserProfile.h"
#include "reader/WebChapter.h"

void BookViewControllerweb::reloadView() {
  foundation::logInfo("reloadView....");
  currentTextSize_ = UserProfile::userCurrentTextSize();
  bringPositionIntoBook(currentSpineIndex_, currIndex_, chapterCountOf(ePubContent_.get()));
  if (!webView_) return;
  const std::string text = readChapterText(chapterPathOf(ePubContent_.get(), currentSpineIndex_));
  webView_->loadHTMLString(chapterDocument(text, currentTextSize_, view()->bounds().width(), webBodyHeight(),
                                           webParagraphColor(UserProfile::userReadStyleIndex())));
}

void BookViewControllerweb::webViewDidFinishLoad(ui::WebView& webView) {
  const int64_t width = integerValue(webView.stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"));
  totalPages_ = pageCount(width, webView.bounds().width());
  // The page the load was asked for: the stored one, brought into the book.
  const int32_t stored = currIndex_;
  currIndex_ = 0;
  if (UserProfile::shouldReload()) {
    currIndex_ = stored;
    if (hasChangedTextSize_) {
      currIndex_ = pageAtRatio(static_cast<int32_t>(readedRatio_), totalPages_);
      placeFromRatio_ = {currentSpineIndex_, currIndex_};
      hasChangedTextSize_ = false;
    }
    gotoPageInCurrentSpine(pageInChapter(currIndex_, totalPages_));
    UserProfile::setShouldReload(false);
  } else if (next_) {
    gotoPageInCurrentSpine(0);
    presentFullPageAdIfDue();
  } else {
    gotoPageInCurrentSpine(totalPages_ - 1);
  }
  webView.scrollView()->setScrollEnabled(true);
}

void BookViewControllerweb::addPageTransition(double duration, ui::TransitionType type,
                                              ui::TransitionSubtype subtype, ui::TimingFunction timing) {
  auto* navigation = navigationController();
  if (!navigation) return;
  ui::Transition transition;
  transition.type = type;
  transition.subtype = subtype;
  transition.duration = duration;
  transition.timingFunction = timing;
  navigation->view()->layer().addAnimation(transition);
}

void BookViewControllerweb::showPageLines(bool titleOnFirstPage) {
  const std::string title = chapterTitleOf(ePubContent_.get(), currentSpineIndex_);
  if (topLabel_) topLabel_->setText(currIndex_ != 0 || titleOnFirstPage ? foundation::format("%@", title) : "");
  if (bottomLabel_) {
    bottomLabel_->setText(foundation::format("页码 %d/%d - 章节 %d/%d", currIndex_ + 1, totalPages_,
                                             currentSpineIndex_ + 1, chapterCountOf(ePubContent_.get())));
  }
}

void BookViewControllerweb::gotoPageInCurrentSpine(int32_t page) {
  currIndex_ = page;
  forgetRatioPlaceElsewhere();
  addPageTransition(0.2, ui::TransitionType::fade, ui::TransitionSubtype::fromRight,
                    ui::TimingFunction::easeInEaseOut());
  if (webView_) webView_->scrollView()->setContentOffset({page * webView_->bounds().width(), 0}, false);
  showPageLines(false);
  rememberCurrentLocation();
  if (webView_) webView_->setAlpha(1.0);
  setControlsHidden(true);
}

void BookViewControllerweb::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  currIndex_ = pageAtOffset(scrollView.contentOffset().x, scrollView.bounds().width(), totalPages_);
  forgetRatioPlaceElsewhere();
  showPageLines(true);
  rememberCurrentLocation();
  setControlsHidden(true);
}

void BookViewControllerweb::gotoNextPage() {
  if (currIndex_ < totalPages_ - 1) return gotoPageInCurrentSpine(currIndex_ + 1);
  next_ = true;
  gotoNextSpine();
}

void BookViewControllerweb::gotoPrevPage() {
  if (currIndex_ > 0) return gotoPageInCurrentSpine(currIndex_ - 1);
  next_ = false;
  gotoPrevSpine();
}

void BookViewControllerweb::gotoNextSpine() {
  if (currentSpineIndex_ + 1 < chapterCountOf(ePubContent_.get())) {
    currentSpineIndex_ += 1;
    currIndex_ = 0;
    return reloadView();
  }
  showTips("下面没有啦 :)");
  if (webView_) webView_->scrollView()->setScrollEnabled(true);
}

void BookViewControllerweb::gotoPrevSpine() {
  if (currentSpineIndex_ > 0) {
    currentSpineIndex_ -= 1;
    return reloadView();
  }
  showTips("前面没有啦 :)");
  if (webView_) webView_->scrollView()->setScrollEnabled(true);
}

// The recognizers act before the scroll view has reported the page its own
// paging turns to, so only a swipe made on the chapter's edge page crosses.
void BookViewControllerweb::swipeRight() {
  if (currIndex_ + 1 != totalPages_) return;
  next_ = true;
  if (webView_) webView_->scrollView()->setScrollEnabled(false);
  gotoNextSpine();
}

void BookViewControllerweb::swipeLeft() {
  next_ = false;
  if (currIndex_ != 0) return;
  if (webView_) webView_->scrollView()->setScrollEnabled(false);
  gotoPrevSpine();
}

void BookViewControllerweb::rememberCurrentLocation() {
  if (!ePubContent_) return;
  UserProfile::setBookTag(ePubContent_->bookName);
  UserProfile::setUserCurrentSpine(currentSpineIndex_);
  UserProfile::setUserCurrentPage(currIndex_);
  UserProfile::setUserCurrentTextSize(currentTextSize_);
  UserProfile::sync();
}

// --- Text size ---

void BookViewControllerweb::forgetRatioPlaceElsewhere() {
  if (placeFromRatio_ != std::pair{currentSpineIndex_, currIndex_}) placeFromRatio_ = {-1, -1};
}

// Sizes changed one after another keep the place the first change took: the
// page a ratio found holds it only roughly, and taking it afresh from that
// page would creep on with every change.
void BookViewControllerweb::takeReadingRatio() {
  if (placeFromRatio_ == std::pair{currentSpineIndex_, currIndex_}) return;
  readedRatio_ = static_cast<float>(readingRatio(currIndex_, totalPages_));
}

bool BookViewControllerweb::hasPagesCounted() const {
  return totalPages_ > 0 && webView_ && !webView_->isLoading();
}

// Only a loaded chapter has pages whose place a new size could keep.
void BookViewControllerweb::changeTextSize(int32_t step) {
  if (!hasPagesCounted()) return;
  if (webView_) webView_->setAlpha(0.0);
  addPageTransition(0.2, ui::TransitionType::fade, ui::TransitionSubtype::fromRight,
                    ui::TimingFunction::easeInEaseOut());
  takeReadingRatio();
  hasChangedTextSize_ = true;
  currentTextSize_ += step;
  UserProfile::setUserCurrentTextSize(currentTextSize_);
  UserProfile::setShouldReload(true);
  reloadView();
}

void BookViewControllerweb::increaseFontSize(float) {
  if (currentTextSize_ <= 36) changeTextSize(2);
}

void BookViewControllerweb::decreaseFontSize(float) {
  if (currentTextSize_ > 14) changeTextSize(-2);
}
