/*
 * Shows the application's own full-page advertisement. A zero-delay timer made in the constructor
 * reports the start and schedules readiness kReadyDelay seconds later. presentFullPageAd uses the
 * ready advertisement only after checking the delegate's presenting screen, then presents a
 * FullPageAdScreen. That screen's close button dismisses it and calls pageClosed through a weak
 * pointer, which can schedule the next readiness. timer_ holds the one pending timer, and every
 * delegate call goes through tell, so calls are skipped once the delegate is gone.
 */
#include "components/FullPageAd.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextFramesetter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr const char* kHouseTitle = "novelshelf";
constexpr const char* kHouseLine = "书架常新，好书相伴。\n下载的书离线也能读，读到哪里都记得。";
constexpr const char* kCloseTitle = "关闭";

// The house page: a calm panel with the application's own lines.
class HousePage : public ui::View {
 public:
  using ui::View::View;
  std::string debugText() const override { return std::string(kHouseTitle) + " " + kHouseLine; }
  void draw(graphics::Context& context, const graphics::Rect& rect) override {
    context.fillRect(rect, graphics::Color::rgb(0.18, 0.27, 0.31));
    const bool tablet = foundation::Device::isTablet();
    // Example: a phone rect 320 wide gives a text width of 320 - 2 × 28 = 264.
    const double inset = tablet ? 80 : 28;
    const double width = rect.width() - 2 * inset;
    context.fillRect(graphics::Rect(inset, rect.height() * 0.3 - 12, 48, 3), graphics::Color::rgb(0.83, 0.68, 0.42));
    graphics::TextStyle title{graphics::Font::boldSystemFont(tablet ? 52 : 30), 0, 0,
                              graphics::Color::rgb(0.96, 0.94, 0.88)};
    graphics::TextFramesetter(title, width).createFrame(kHouseTitle, 200).draw(context, {inset, rect.height() * 0.3});
    graphics::TextStyle line{graphics::Font::systemFont(tablet ? 26 : 16), tablet ? 10.0 : 6.0, tablet ? 8.0 : 4.0,
                             graphics::Color::rgb(0.85, 0.85, 0.8)};
    // The body starts below the title's line height plus a gap. On a phone rect 600 high it starts
    // at 180 + lineHeight + 16.
    const double below = rect.height() * 0.3 + title.font.lineHeight() + (tablet ? 28 : 16);
    // The frame is capped at the height left below that point, so the lines cannot run past the
    // page.
    graphics::TextFramesetter(line, width).createFrame(kHouseLine, rect.height() - below).draw(context, {inset, below});
  }
};

// The screen the advertisement is shown on, with its close button.
class FullPageAdScreen : public ui::ViewController {
 public:
  explicit FullPageAdScreen(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

  void loadView() override {
    const foundation::DeviceInfo device = foundation::Device::current();
    const graphics::Size screen{device.screenWidth, device.screenHeight};
    auto page = std::make_shared<HousePage>(graphics::Rect(0, 0, screen.width, screen.height));
    // With a 64-wide button at screen.width - 76, a 12-point margin is left on the right.
    auto close = std::make_shared<ui::Button>(graphics::Rect(screen.width - 76, 28, 64, 32));
    close->setTitle(kCloseTitle);
    close->setTitleColor(graphics::Color::white());
    close->setBackgroundColor(graphics::Color::grey(0, 0.35));
    close->layer().setCornerRadius(16);
    close->titleLabel()->setFont(graphics::Font::systemFont(15));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    close->addTarget(weak, "close:", [weak](ui::Control&) {
      // The cast holds because weak comes from this FullPageAdScreen. The weak capture keeps the
      // button's handler from owning its screen.
      if (auto self = weak.lock()) static_cast<FullPageAdScreen&>(*self).close();
    }, ui::ControlEvent::touchUpInside);
    page->addSubview(close);
    setView(page);
  }

  void close() {
    // The dismiss completion captures its own copy of the callback rather than this screen.
    auto onClose = onClose_;
    dismissViewController(true, [onClose] {
      if (onClose) onClose();
    });
  }

 private:
  std::function<void()> onClose_;
};

// The screen is in a window, on top of its navigation stack, and nothing is
// presented over the containers it sits in (a closing screen still is).
bool isOnTopPresentingNothing(ui::ViewController& screen) {
  if (!screen.isViewLoaded() || !screen.view()->window()) return false;
  if (auto* navigation = screen.navigationController(); navigation && navigation->topViewController() != &screen) {
    return false;
  }
  ui::ViewController* root = &screen;
  while (root->parentViewController()) root = root->parentViewController();
  // Checking the outermost container also catches a modal presented from any ancestor, not just
  // from the screen itself.
  return root->presentedViewController() == nullptr && screen.presentedViewController() == nullptr;
}

}  // namespace

FullPageAd::FullPageAd(std::string, bool refresh, double interval, int adType,
                       std::weak_ptr<FullPageAdDelegate> delegate)
    : refresh_(refresh), interval_(interval), adType_(adType), delegate_(std::move(delegate)) {
  // The timers hold only a raw pointer that the destructor's invalidate() retires.
  timer_ = foundation::RunLoop::main().runAfter(0, [this] {
    tell([&](FullPageAdDelegate& d) { d.fullPageAdDidStart(*this); });
    scheduleReady(kReadyDelay);
  });
}

FullPageAd::~FullPageAd() {
  if (timer_) timer_->invalidate();
}

template <typename Call>
void FullPageAd::tell(Call call) {
  if (auto d = delegate_.lock()) call(*d);
}

void FullPageAd::scheduleReady(double delay) {
  // Only one timer stays pending, so a new schedule drops any earlier readiness.
  if (timer_) timer_->invalidate();
  timer_ = foundation::RunLoop::main().runAfter(delay, [this] { becomeReady(); });
}

void FullPageAd::becomeReady() {
  // A timer that fires after stopFullPageAd changes nothing.
  if (stopped_) return;
  tell([&](FullPageAdDelegate& d) { d.fullPageAdDidReceiveRequest(*this); });
  // ready_ is set between the two notices, so fullPageAdIsReady already sees fullPageAdReady()
  // true.
  ready_ = true;
  tell([&](FullPageAdDelegate& d) { d.fullPageAdIsReady(*this); });
}

bool FullPageAd::isShowing() const { return !page_.expired(); }

bool FullPageAd::presentFullPageAd() {
  auto delegate = delegate_.lock();
  ui::ViewController* over = delegate ? delegate->presentingController() : nullptr;
  std::string refusal;
  // The first failing check decides which reason the delegate hears.
  if (!ready_ || stopped_) refusal = "no advertisement is ready";
  else if (!over) refusal = "there is no screen to present it from";
  else if (!isOnTopPresentingNothing(*over)) refusal = "the screen is not on top or already presents another";
  if (!refusal.empty()) {
    if (delegate) delegate->fullPageAdDidFail(*this, refusal);
    return false;
  }
  // Cleared before presenting, so a second call is refused until becomeReady runs again.
  ready_ = false;
  // delegate is non-null here, because over can only be set through it.
  delegate->fullPageAdWillPresent(*this);
  std::weak_ptr<FullPageAd> weak = weak_from_this();
  // The screen holds the advertisement weakly. If the advertisement is gone, closing only
  // dismisses the screen.
  auto page = std::make_shared<FullPageAdScreen>([weak] {
    if (auto self = weak.lock()) self->pageClosed();
  });
  page_ = page;
  over->presentViewController(page, true);
  return true;
}

void FullPageAd::pageClosed() {
  tell([&](FullPageAdDelegate& d) { d.fullPageAdDidDismiss(*this); });
  // Example: with refresh on and an interval of 30, the next advertisement is ready 30 seconds
  // after the close.
  if (refresh_ && !stopped_) scheduleReady(interval_);
}

void FullPageAd::stopFullPageAd() {
  stopped_ = true;
  ready_ = false;
  if (timer_) timer_->invalidate();
  // Dropping the timer leaves the destructor nothing to invalidate.
  timer_.reset();
}
