// The web-view reader's commands (reading style, bookmark, other
// applications) and its advertising: the banner and the full-page one.
#include "components/FullPageAd.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Fill.h"
#include "platform/ui/ViewAnimation.h"
#include "reader/AllAppsViewController.h"
#include "reader/BookViewControllerweb.h"
#include "reader/ReadStyle.h"
#include "reader/ReaderBook.h"
#include "reader/UserProfile.h"
#include "reader/WebChapter.h"

namespace {

// In the night style the banner is drawn at 0.3 alpha; every other style gets 1.0.
constexpr double kNightBannerAlpha = 0.3;
constexpr int kBannerAdType = 1;
constexpr int kFullPageAdType = 6;
constexpr double kFullPageAdInterval = 20;
// The full-page advertisement may follow a move forward into the fourth
// chapter or a later one.
constexpr int32_t kFirstChapterWithFullPageAd = 3;

double bannerAlpha(int32_t style) { return style == ReadStyle::kNightStyleIndex ? kNightBannerAlpha : 1.0; }

}  // namespace

void BookViewControllerweb::changeReadingMode() {
  // The paragraph colours of the old and new styles are compared before styleIndex_ is
  // overwritten. Doing this after the update would always find them equal.
  const bool recoloured = webParagraphColor(styleIndex_) != webParagraphColor(UserProfile::userReadStyleIndex());
  styleIndex_ = UserProfile::userReadStyleIndex();
  if (auto banner = adView_.lock()) banner->setAlpha(bannerAlpha(styleIndex_));
  // The window's background pattern follows the new style's background image.
  if (auto window = mWindow_.lock()) {
    const auto& style = *ReadStyle::getAllStyles()[styleIndex_];
    window->setBackgroundColor(graphics::Fill::pattern(graphics::Image::named(style.backgroundImg())));
  }
  UserProfile::setUserReadStyleIndex(styleIndex_);
  // Into or out of the night style the text changes colour: the chapter is
  // loaded again in it, at the page shown.
  if (recoloured && hasPagesCounted()) {
    // The place is stored and the reload flag raised first, so the load that follows restores the
    // page that was shown.
    rememberCurrentLocation();
    UserProfile::setShouldReload(true);
    reloadView();
  }
}

void BookViewControllerweb::addToBookMarkClicked() {
  // A bookmark records totalPages_, so one is taken only once the chapter's pages are counted.
  if (!ePubContent_ || !hasPagesCounted()) return;
  const BookmarkRecord record{chapterTitleOf(ePubContent_.get(), currentSpineIndex_), currIndex_, totalPages_,
                              currentSpineIndex_, currentTextSize_};
  // The tip text is built from what addBookmark returns.
  showTips(bookmarkTip(addBookmark(ePubContent_->bookName, record)));
}

void BookViewControllerweb::openApps() { openOtherApps(*this, allAppsViewController_); }

// --- Advertising ---

void BookViewControllerweb::setUpAdvertising() {
  // The same configured key, empty by default, serves both the banner and the full-page
  // advertisement.
  const std::string key = foundation::Config::string("adStripKey", "");
  auto banner = std::make_shared<AdStripView>(key, kBannerAdType, self<AdStripDelegate>());
  banner->setBrowserDelegate(self<AdBrowserDelegate>());
  // The banner starts with an empty frame and is given a size only when an advertisement loads.
  banner->setFrame(graphics::Rect());
  if (adSuperView_) adSuperView_->addSubview(banner);
  // Only a weak reference is kept here, because adSuperView_ holds the banner as a subview.
  adView_ = banner;

  interstitial_ = std::make_shared<FullPageAd>(key, true, kFullPageAdInterval, kFullPageAdType,
                                               self<FullPageAdDelegate>());
  interstitial_->setBrowserDelegate(self<AdBrowserDelegate>());
}

void BookViewControllerweb::adStripDidLoadAd(ui::View& adView) {
  ui::beginAnimations("AdResize");
  ui::setAnimationDuration(0.7);
  if (auto banner = adView_.lock()) {
    const graphics::Size size = adView.frame().size;
    // The banner takes the loaded advertisement's size, and its bottom edge is placed at y = 50.
    // For example, a 32-point-high banner sits at y = 18, and a 50-point one at y = 0.
    banner->setFrame(graphics::Rect(banner->frame().x(), 50 - size.height, size.width, size.height));
    // The style is read again from the profile, so the banner's alpha matches the style currently
    // stored.
    styleIndex_ = UserProfile::userReadStyleIndex();
    banner->setAlpha(bannerAlpha(styleIndex_));
  }
  ui::commitAnimations();
  // Hiding the controls also brings the advertisement container to full alpha.
  setControlsHidden(true);
}

// Shown only over this screen on top presenting nothing; a ready one refused
// for want of that waits until this screen appears again.
void BookViewControllerweb::presentFullPageAdIfDue() {
  // The advertisement needs to exist, to be ready, and to be at spine index 3 or later.
  if (!interstitial_ || !interstitial_->fullPageAdReady() || currentSpineIndex_ < kFirstChapterWithFullPageAd) return;
  // If presentation is refused, fullPageAdWaiting_ is raised so viewDidAppear can try again. A
  // successful presentation lowers the flag.
  fullPageAdWaiting_ = !interstitial_->presentFullPageAd();
}

// The full-page advertisement callbacks only write log lines and change no state.
void BookViewControllerweb::fullPageAdDidStart(FullPageAd&) { foundation::logInfo("full-page ad: started"); }
void BookViewControllerweb::fullPageAdIsReady(FullPageAd&) { foundation::logInfo("full-page ad: ready"); }
void BookViewControllerweb::fullPageAdDidReceiveRequest(FullPageAd&) {
  foundation::logInfo("full-page ad: request received");
}
void BookViewControllerweb::fullPageAdWillPresent(FullPageAd&) { foundation::logInfo("full-page ad: will present"); }
void BookViewControllerweb::fullPageAdDidFail(FullPageAd&, const std::string& error) {
  foundation::logInfo("full-page ad: failed (" + error + ")");
}
void BookViewControllerweb::fullPageAdDidDismiss(FullPageAd&) { foundation::logInfo("full-page ad: dismissed"); }
void BookViewControllerweb::fullPageAdDidPresentModal(FullPageAd&) {
  foundation::logInfo("full-page ad: its screen was presented");
}
void BookViewControllerweb::fullPageAdDidDismissModal(FullPageAd&) {
  foundation::logInfo("full-page ad: its screen was dismissed");
}
