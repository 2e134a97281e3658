// The web-view reader's life cycle, its controls, tips, clock and tap zones,
// and leaving it.
#include "reader/BookViewControllerweb.h"

#include "components/TipOverlay.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Fill.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"
#include "reader/AllAppsViewController.h"
#include "reader/MyToolbar.h"
#include "reader/ReadStyle.h"
#include "reader/ReaderBook.h"
#include "reader/UserProfile.h"

namespace {
constexpr double kClockInterval = 60.0;
// Taps lower than this on 480-point phones fall on the controls.
constexpr int kBottomOn480Phones = 400;
}  // namespace

BookViewControllerweb::BookViewControllerweb(std::string nibName) : ui::ViewController(std::move(nibName)) {
  declareOutletsAndActions();
}

BookViewControllerweb::~BookViewControllerweb() { detach(); }

void BookViewControllerweb::declareOutletsAndActions() {
  declareOutlet("webView", outletInto(webView_));
  declareOutlet("toolBar", outletInto(toolBar_));
  declareOutlet("gotoShelfButton", outletInto(gotoShelfButton_));
  declareOutlet("topLabel", outletInto(topLabel_));
  declareOutlet("bottomLabel", outletInto(bottomLabel_));
  declareOutlet("timeLabel", outletInto(timeLabel_));
  declareOutlet("adSuperView", outletInto(adSuperView_));
  declareAction("goback:", [this](ui::View*) { goback(); });
  declareAction("addToBookMarkClicked:", [this](ui::View*) { addToBookMarkClicked(); });
  declareAction("openApps:", [this](ui::View*) { openApps(); });
  declareAction("showChapterIndex:", [this](ui::View*) { showChapterIndex(); });
  declareAction("openSettingView:", [this](ui::View*) { openSettingView(); });
}

// --- Life cycle ---

void BookViewControllerweb::viewDidLoad() {
  if (topLabel_) topLabel_->setFont(graphics::Font::named("FZKai-Z03S", 15.0));
  ui::Application::shared().setStatusBarHidden(true, false);
  setUpWebView();
  showTime();
  std::weak_ptr<BookViewControllerweb> weak = self<BookViewControllerweb>();
  if (clockTimer_) clockTimer_->invalidate();
  clockTimer_ = foundation::RunLoop::main().scheduleTimer(kClockInterval, true, [weak](foundation::Timer&) {
    if (auto reader = weak.lock()) reader->showTime();
  });
  UserProfile::setShouldReload(true);
  if (shouldNotGoToShelf_ && toolBar_) removeToolbarButton(*toolBar_, gotoShelfButton_.get());
  setUpAdvertising();
}

void BookViewControllerweb::setUpWebView() {
  if (!webView_) return;
  webView_->setDelegate(self<ui::WebViewDelegate>());
  const auto scroll = webView_->scrollView();
  scroll->setDelegate(self<ui::ScrollViewDelegate>());
  scroll->setPagingEnabled(true);
  scroll->setBounces(false);
  scroll->setShowsHorizontalScrollIndicator(false);
  scroll->setShowsVerticalScrollIndicator(false);
  const auto me = self<BookViewControllerweb>();
  for (auto [direction, action] : {std::pair{ui::SwipeGestureRecognizer::left, &BookViewControllerweb::swipeRight},
                                   std::pair{ui::SwipeGestureRecognizer::right, &BookViewControllerweb::swipeLeft}}) {
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
    swipe->setDirection(direction);
    swipe->addTarget(me, action);
    swipe->setDelegate(self<ui::GestureRecognizerDelegate>());
    webView_->addGestureRecognizer(std::move(swipe));
  }
}

void BookViewControllerweb::viewWillAppear(bool animated) {
  // Transparent, and out of the way too: our navigation controller lays a
  // screen out below a bar that is shown, and this one needs the whole window.
  if (auto* navigation = navigationController()) {
    navigation->navigationBar()->setAlpha(0.0);
    navigation->setNavigationBarHidden(true);
  }
  ui::ViewController::viewWillAppear(animated);

  const auto windows = ui::Application::shared().windows();
  auto window = windows.empty() ? nullptr : std::dynamic_pointer_cast<TapDetectingWindow>(windows.front());
  mWindow_ = window;
  styleIndex_ = UserProfile::userReadStyleIndex();
  if (window) {
    window->setViewToObserve(view());
    window->setControllerThatObserves(self<TapDetectingWindowDelegate>());
    const auto& style = *ReadStyle::getAllStyles()[styleIndex_];
    window->setBackgroundColor(graphics::Fill::pattern(graphics::Image::named(style.backgroundImg())));
  }
  // The flag stays raised: the load that follows restores the page and lowers it.
  if (UserProfile::shouldReload() && ePubContent_) {
    UserProfile::setBookTag(ePubContent_->bookName);
    currentSpineIndex_ = UserProfile::userCurrentSpine();
    currIndex_ = UserProfile::userCurrentPage();
    reloadView();
  }
}

// A full-page advertisement that was due while a screen still covered this
// one (the chapter list closing) comes now that this one is on top.
void BookViewControllerweb::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (!fullPageAdWaiting_) return;
  fullPageAdWaiting_ = false;
  presentFullPageAdIfDue();
}

void BookViewControllerweb::viewDidUnload() {
  bottomLabel_.reset();
  webView_.reset();
  timeLabel_.reset();
  gotoShelfButton_.reset();
  topLabel_.reset();
  toolBar_.reset();
  adSuperView_.reset();
}

// --- Controls, tips, clock ---

// While the settings panel is open the controls stay as they are.
void BookViewControllerweb::setControlsHidden(bool hidden) {
  if (settingsPanel_.panel()) return;
  ui::beginAnimations("ControlsHidden");
  ui::setAnimationDuration(0.5);
  if (toolBar_) toolBar_->setAlpha(hidden ? 0 : 1);
  if (adSuperView_) adSuperView_->setAlpha(hidden ? 1 : 0);
  ui::commitAnimations();
}

void BookViewControllerweb::showTips(const std::string& text) { HUD_ = showReaderTip(view(), text); }

void BookViewControllerweb::showTime() {
  if (timeLabel_) timeLabel_->setText(readerClockText());
}

void BookViewControllerweb::userDidTapView(const std::vector<std::string>& tapPoint) {
  switch (tapZoneOf(tapPoint, readerTapZones(kBottomOn480Phones))) {
    case TapZone::ignored: break;
    case TapZone::back: gotoPrevPage(); break;
    case TapZone::forward: gotoNextPage(); break;
    case TapZone::controls: setControlsHidden(!toolBar_ || toolBar_->alpha() != 0); break;
  }
}

// --- Leaving ---

void BookViewControllerweb::goback() {
  // Keep this screen alive until it is done here: the pop releases it.
  auto keep = shared_from_this();
  if (auto* navigation = navigationController()) {
    // Made transparent for this screen: whole again for the one below.
    navigation->navigationBar()->setAlpha(1.0);
    addPageTransition(0.4, ui::TransitionType::reveal, ui::TransitionSubtype::fromLeft, ui::TimingFunction::easeIn());
    navigation->popViewController(false);
  }
  auto& store = foundation::UserDefaults::standard();
  store.set("isBackFromReading", true);
  store.synchronize();
  detach();
}

// A screen that was left is no one's delegate any more and keeps nothing
// running: no load, no clock, no advertisement.
void BookViewControllerweb::detach() {
  if (webView_) {
    webView_->stopLoading();
    webView_->setDelegate({});
    webView_->scrollView()->setDelegate({});
  }
  if (clockTimer_) clockTimer_->invalidate();
  clockTimer_.reset();
  if (auto banner = adView_.lock()) {
    banner->setDelegate({});
    banner->setBrowserDelegate({});
  }
  if (interstitial_) {
    interstitial_->setDelegate({});
    interstitial_->setBrowserDelegate({});
    interstitial_->stopFullPageAd();
    interstitial_.reset();
  }
}
