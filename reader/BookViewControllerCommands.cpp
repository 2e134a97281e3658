// The toolbar's commands: text size, reading style, bookmarks, and the
// banner's arrival.
#include "components/AdStripView.h"
#include "platform/graphics/Fill.h"
#include "platform/ui/ViewAnimation.h"
#include "reader/AllAppsViewController.h"
#include "reader/BookMark.h"
#include "reader/ReaderBook.h"
#include "reader/BookViewController.h"
#include "reader/MyToolbar.h"
#include "reader/ReadStyle.h"
#include "reader/UserProfile.h"

namespace {
// Example: from 36 one step up gives 38, where stepping stops; from 15 one step down gives 13,
// where stepping stops.
constexpr int32_t kLargestBeforeStep = 36;
constexpr int32_t kSmallestBeforeStep = 15;
constexpr double kNightBannerAlpha = 0.4;
}  // namespace

// Writes the new size to UserProfile and lets reloadView read it back; currentTextSize_ changes
// only there.
void BookViewController::increaseFontSize(float) {
  if (currentTextSize_ > kLargestBeforeStep) return;
  UserProfile::setUserCurrentTextSize(currentTextSize_ + 2);
  reloadView();
}

void BookViewController::decreaseFontSize(float) {
  if (currentTextSize_ < kSmallestBeforeStep) return;
  UserProfile::setUserCurrentTextSize(currentTextSize_ - 2);
  reloadView();
}

// Reads the chosen style, dims the banner to kNightBannerAlpha in night style, repaints the window
// pattern and toolbar, writes the index back and reloads the pages.
void BookViewController::changeReadingMode() {
  styleIndex_ = UserProfile::userReadStyleIndex();
  if (auto banner = adView_.lock()) banner->setAlpha(styleIndex_ == ReadStyle::kNightStyleIndex ? kNightBannerAlpha : 1.0);
  if (auto window = mWindow_.lock()) {
    const auto& style = *ReadStyle::getAllStyles()[styleIndex_];
    window->setBackgroundColor(graphics::Fill::pattern(graphics::Image::named(style.backgroundImg())));
  }
  UserProfile::setUserReadStyleIndex(styleIndex_);
  if (toolBar_) toolBar_->setNeedsDisplay();
  reloadView();
}

void BookViewController::addToBookMarkClicked() {
  if (!ePubContent_ || !detailItem_) return;
  // Uses the same field order as the stored text: title, page, page count, chapter, text size.
  const BookmarkRecord record{chapterTitle(currentSpineIndex_), currIndex_,
                              static_cast<int32_t>(detailItem_->estimatedPages()), currentSpineIndex_,
                              currentTextSize_};
  showTips(bookmarkTip(addBookmark(ePubContent_->bookName, record)));
}

// The holder is this reader's own field, so its apps page is made once and reused.
void BookViewController::openApps() { openOtherApps(*this, allAppsViewController_); }

void BookViewController::adStripDidLoadAd(ui::View& adView) {
  ui::beginAnimations("AdResize");
  ui::setAnimationDuration(0.7);
  if (auto banner = adView_.lock()) {
    const graphics::Size size = adView.bounds().size;
    // The banner's bottom edge lands at y 50: a 50-point banner sits at y 0, a 32-point one at y
    // 18.
    banner->setFrame(graphics::Rect(banner->frame().x(), 50 - size.height, size.width, size.height));
    styleIndex_ = UserProfile::userReadStyleIndex();
    banner->setAlpha(styleIndex_ == ReadStyle::kNightStyleIndex ? kNightBannerAlpha : 1.0);
  }
  ui::commitAnimations();
  // The controls hide once the banner has arrived.
  setControlsHidden(true);
}
