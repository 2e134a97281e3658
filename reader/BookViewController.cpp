/*
 * Runs the reading screen: three page views sit side by side in a paging scroll view that is three
 * pages wide, with the current page in the middle slot. viewDidLoad builds those views and the
 * banner. viewWillAppear hooks the tap-detecting window, applies the reading style and, when
 * UserProfile asks for it, restores the saved spine and page. reloadView makes the chapter and
 * loads the previous, current and next pages into the slots. The page views report back through
 * textViewDidLoaded, which updates the labels, the slider and the bubble and saves the position.
 * UserProfile is the shared store for position, text size and style. The page views exist only
 * after viewDidLoad, and reloadView dereferences them.
 */
#include "reader/BookViewController.h"

#include <algorithm>

#include "components/TipOverlay.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Fill.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"
#include "reader/MyToolbar.h"
#include "reader/ReadStyle.h"
#include "reader/ReaderBook.h"
#include "reader/ReaderGeometry.h"
#include "reader/UserProfile.h"

using graphics::Rect;

// Outlets and actions are declared here, at construction.
BookViewController::BookViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {
  declareOutletsAndActions();
}

BookViewController::~BookViewController() {
  // The banner outlives nothing of ours: detach it before it could call back.
  if (auto banner = adView_.lock()) {
    banner->setDelegate({});
    banner->setBrowserDelegate({});
    banner->removeFromSuperview();
  }
}

// A shared pointer to this controller, used to register it as delegate and slider target; the
// controller must be owned by a shared_ptr.
std::shared_ptr<BookViewController> BookViewController::self() {
  return std::static_pointer_cast<BookViewController>(shared_from_this());
}

// Each name must match the outlet or action name used in the interface file.
void BookViewController::declareOutletsAndActions() {
  declareOutlet("scrollView", outletInto(scrollView_));
  declareOutlet("toolBar", outletInto(toolBar_));
  declareOutlet("gotoShelfButton", outletInto(gotoShelfButton_));
  declareOutlet("topLabel", outletInto(topLabel_));
  declareOutlet("timeLabel", outletInto(timeLabel_));
  declareOutlet("jumpPageSlider", outletInto(jumpPageSlider_));
  declareOutlet("tipText", outletInto(tipText_));
  declareOutlet("tipImageView", outletInto(tipImageView_));
  declareOutlet("adSuperView", outletInto(adSuperView_));
  declareAction("goback:", [this](ui::View*) { goback(); });
  declareAction("toggleAll", [this](ui::View*) { toggleAll(); });
  declareAction("changeFontSize:", [this](ui::View*) { changeFontSize(); });
  declareAction("addToBookMarkClicked:", [this](ui::View*) { addToBookMarkClicked(); });
  declareAction("showChapterIndex:", [this](ui::View*) { showChapterIndex(); });
  declareAction("openApps:", [this](ui::View*) { openApps(); });
}

// --- The book ---

int32_t BookViewController::chapterCount() const { return chapterCountOf(ePubContent_.get()); }

std::string BookViewController::chapterTitle(int32_t index) const { return chapterTitleOf(ePubContent_.get(), index); }

std::string BookViewController::chapterPath(int32_t index) const { return chapterPathOf(ePubContent_.get(), index); }

// --- Life cycle ---

void BookViewController::viewDidLoad() {
  ui::Application::shared().setStatusBarHidden(true, true);
  if (tipImageView_) {
    // The "hasShownTipsImage" default decides the tip image: if it is absent, the image shows at
    // 0.9 alpha; if it is present, the image is cleared.
    if (!foundation::UserDefaults::standard().object("hasShownTipsImage")) tipImageView_->setAlpha(0.9);
    else tipImageView_->setImage({});  // a full-screen picture that will not show again
  }
  showTime();
  // Setting the flag makes the next viewWillAppear restore the saved position.
  UserProfile::setShouldReload(true);

  const graphics::Size page = readerPageSize();
  const double W = page.width, H = page.height;
  textView1_ = std::make_shared<JJTextView>(Rect(0, 0, W, H));
  textView2_ = std::make_shared<JJTextView>(Rect(W, 0, W, H));
  // Example: on a 320×480 page the views start at x 0, 320 and 640 in a 960×480 content area, and
  // scrolling to x 320 shows the middle one.
  textView3_ = std::make_shared<JJTextView>(Rect(2 * W, 0, W, H));
  if (scrollView_) {
    for (const auto& v : {textView1_, textView2_, textView3_}) scrollView_->addSubview(v);
    scrollView_->setContentSize({3 * W, H});
    scrollView_->setPagingEnabled(true);
    scrollView_->scrollRectToVisible(Rect(W, 0, W, H), false);
  }

  if (shouldNotGoToShelf_ && toolBar_) removeToolbarButton(*toolBar_, gotoShelfButton_.get());

  // adView_ only watches the banner, so the later lock() calls find nothing once it is gone.
  auto banner = std::make_shared<AdStripView>(foundation::Config::string("adStripKey", ""), 1,
                                              std::static_pointer_cast<AdStripDelegate>(self()));
  banner->setBrowserDelegate(std::static_pointer_cast<AdBrowserDelegate>(self()));
  // An empty frame until adStripDidLoadAd sizes it.
  banner->setFrame(Rect());
  if (adSuperView_) adSuperView_->addSubview(banner);
  adView_ = banner;

  if (tipText_) {
    tipText_->layer().setCornerRadius(5);
    tipText_->setClipsToBounds(true);
    tipText_->setEditable(false);
    tipText_->setFont(graphics::Font::systemFont(17));
    tipText_->setBackgroundColor(graphics::Color::black());
    tipText_->setTextColor(graphics::Color::white());
    tipText_->setTextAlignment(ui::TextAlignment::center);
    // The page bubble starts fully transparent.
    tipText_->setAlpha(0);
  }
}

void BookViewController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
  ui::ViewController::viewWillAppear(animated);

  const auto windows = ui::Application::shared().windows();
  // Only the first window is used, and only if it is a TapDetectingWindow; mWindow_ holds it
  // weakly.
  auto window = windows.empty() ? nullptr : std::dynamic_pointer_cast<TapDetectingWindow>(windows.front());
  mWindow_ = window;
  if (window) {
    // The window reports taps on this view to the controller through userDidTapView.
    window->setViewToObserve(view());
    window->setControllerThatObserves(std::static_pointer_cast<TapDetectingWindowDelegate>(self()));
  }

  styleIndex_ = UserProfile::userReadStyleIndex();
  if (window) {
    // styleIndex_ indexes getAllStyles() directly, so the stored style index must be in range.
    const auto& style = *ReadStyle::getAllStyles()[styleIndex_];
    window->setBackgroundColor(graphics::Fill::pattern(graphics::Image::named(style.backgroundImg())));
  }

  // Restores only when the flag is set and a book is present; clearing the flag afterwards keeps
  // later appearances on the pages already shown.
  if (UserProfile::shouldReload() && ePubContent_) {
    // The book tag is set before the spine and page are read, in the same order
    // rememberCurrentLocation uses when writing them.
    UserProfile::setBookTag(ePubContent_->bookName);
    currentSpineIndex_ = UserProfile::userCurrentSpine();
    currIndex_ = UserProfile::userCurrentPage();
    reloadView();
  }
  UserProfile::setShouldReload(false);
}

// Only the interface outlets are released; the scroll view and the page views are kept.
void BookViewController::viewDidUnload() {
  tipText_.reset();
  jumpPageSlider_.reset();
  timeLabel_.reset();
  tipImageView_.reset();
  gotoShelfButton_.reset();
  topLabel_.reset();
  toolBar_.reset();
  adSuperView_.reset();
}

// --- Pages ---

void BookViewController::reloadView() {
  // Text size is read back from UserProfile, which is how the font size commands take effect.
  currentTextSize_ = UserProfile::userCurrentTextSize();
  bringPositionIntoBook(currentSpineIndex_, currIndex_, chapterCount());
  detailItem_ = std::make_unique<JJChapter>(chapterPath(currentSpineIndex_));
  detailItem_->setLastReadPage(static_cast<uint32_t>(currIndex_));

  const graphics::Size page = readerPageSize();
  // The views go back to slots 0, 1 and 2, left to right, to match the view numbers passed to
  // loadPageWithId.
  placeInSlot(*textView1_, 0);
  placeInSlot(*textView2_, 1);
  placeInSlot(*textView3_, 2);
  // Example: with currIndex_ 5, pages 4, 5 and 6 go to the left, middle and right views.
  loadPageWithId(currIndex_ - 1, 0);
  loadPageWithId(currIndex_, 1);
  loadPageWithId(currIndex_ + 1, 2);
  if (scrollView_) scrollView_->scrollRectToVisible(Rect(page.width, 0, page.width, page.height), false);

  if (auto& slider = jumpPageSlider_) {
    // The slider counts pages from 1; its maximum is set in textViewDidLoaded once the page count
    // is known.
    slider->setMinimumValue(1);
    slider->setContinuous(true);
    auto me = self();
    slider->addTarget(me, "sliderValueChangedAction:", &BookViewController::sliderValueChangedAction,
                      ui::ControlEvent::valueChanged);
    slider->addTarget(me, "sliderTouchDownAction:", &BookViewController::sliderTouchDownAction,
                      ui::ControlEvent::touchDown);
    slider->addTarget(me, "sliderTouchUpInsideAction:", &BookViewController::sliderTouchUpInsideAction,
                      ui::ControlEvent::touchUpInside);
    slider->setBackgroundColor(graphics::Color::clear());
    slider->setMinimumTrackImage(graphics::Image::named("slider_left.png").stretchable(10, 0));
    slider->setMaximumTrackImage(graphics::Image::named("slider_right.png").stretchable(10, 0));
    slider->setThumbImage(graphics::Image::named("slider_new.png"), ui::ControlStates::normal);
    slider->setThumbImage(graphics::Image::named("slider_new.png"), ui::ControlStates::highlighted);
  }
}

// Numbers outside 0 to 2 give null, which loadPageWithId treats as nothing to load.
JJTextView* BookViewController::pageView(int32_t number) const {
  switch (number) {
    case 0: return textView1_.get();
    case 1: return textView2_.get();
    case 2: return textView3_.get();
    default: return nullptr;
  }
}

int32_t BookViewController::viewNumber(const JJTextView* view) const {
  for (int32_t n = 0; n < 3; ++n) {
    if (pageView(n) == view) return n;
  }
  // The view is not one of the three.
  return -1;
}

void BookViewController::loadPageWithId(int32_t pageIndex, int32_t viewNumber) {
  JJTextView* view = pageView(viewNumber);
  if (!view) return;
  view->setCurPageIndex(static_cast<uint32_t>(pageIndex));
  view->setController(std::static_pointer_cast<JJTextViewController>(self()));
  view->setContentMode(ui::ContentMode::topLeft);
  view->setNeedsDisplay();
}

// Example: page index 4 of 20 estimated pages in spine 2 of 10 shows "5/20" and "3/10" in the top
// label, with 5 on the slider.
void BookViewController::textViewDidLoaded() {
  if (!detailItem_) return;
  const uint32_t pages = detailItem_->estimatedPages();
  if (topLabel_) {
    topLabel_->setText(foundation::format("%@ 页码 %d/%d - 章节 %d/%d", chapterTitle(currentSpineIndex_), currIndex_ + 1,
                                          pages, currentSpineIndex_ + 1, chapterCount()));
  }
  if (jumpPageSlider_) {
    jumpPageSlider_->setValue(currIndex_ + 1);
    jumpPageSlider_->setMaximumValue(pages);
  }
  if (tipText_) tipText_->setText(foundation::format("%d/%d", currIndex_ + 1, pages));
  showTime();
  // The position is saved on every page display.
  rememberCurrentLocation();
  pagesAhead_.schedule(currIndex_);
}

void BookViewController::rememberCurrentLocation() {
  if (!ePubContent_ || !detailItem_) return;
  UserProfile::setBookTag(ePubContent_->bookName);
  UserProfile::setUserCurrentSpine(currentSpineIndex_);
  const uint32_t pages = detailItem_->estimatedPages();
  // Example: with 12 estimated pages and currIndex_ 15, the saved and current page becomes 11.
  if (static_cast<uint32_t>(currIndex_) >= pages) currIndex_ = static_cast<int32_t>(pages) - 1;
  UserProfile::setUserCurrentPage(currIndex_);
  UserProfile::setUserCurrentTextSize(currentTextSize_);
  // Writes the profile out after all four values are set.
  UserProfile::sync();
}

void BookViewController::showTime() {
  if (timeLabel_) timeLabel_->setText(readerClockText());
}
