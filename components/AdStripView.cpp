/*
 * Implements the placeholder banner. The constructor schedules arrive() on the main run loop after
 * kArrivalDelay seconds. arrive() builds a HouseBanner at the size bannerSize() gives, adds it as
 * the strip's content, and reports a started request and a loaded ad to the delegate if it still
 * exists. The destructor invalidates the pending timer, so a strip destroyed before arrival is
 * never called back.
 */
#include "components/AdStripView.h"

#include "platform/foundation/Device.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextFramesetter.h"

namespace {

// A calm two-tone banner with the application's own line.
constexpr const char* kHouseLine = "novelshelf · 书架常新，好书相伴";

class HouseBanner : public ui::View {
 public:
  using ui::View::View;
  void draw(graphics::Context& context, const graphics::Rect& rect) override {
    context.fillRect(rect, graphics::Color::rgb(0.18, 0.27, 0.31));
    context.fillRect(graphics::Rect(0, rect.height() - 2, rect.width(), 2), graphics::Color::rgb(0.83, 0.68, 0.42));
    // The text is 26 points on tablets and 15 on phones; the 2-point strip drawn above runs along
    // the bottom edge, and the text frame is inset 12 points each side, hence the width minus 24.
    const double size = foundation::Device::isTablet() ? 26 : 15;
    graphics::TextStyle style{graphics::Font::systemFont(size), 0, 0, graphics::Color::rgb(0.96, 0.94, 0.88)};
    graphics::TextFramesetter setter(style, rect.width() - 24);
    const auto frame = setter.createFrame(kHouseLine, rect.height());
    frame.draw(context, {12, (rect.height() - style.font.lineHeight()) / 2});
  }
};

}  // namespace

AdStripView::AdStripView(std::string applicationKey, int adType, std::weak_ptr<AdStripDelegate> delegate)
    : applicationKey_(std::move(applicationKey)), adType_(adType), delegate_(std::move(delegate)) {
  setClipsToBounds(true);
  // The timer holds only a raw pointer that the destructor's invalidate() retires.
  arrival_ = foundation::RunLoop::main().runAfter(kArrivalDelay, [this] { arrive(); });
}

AdStripView::~AdStripView() {
  if (arrival_) arrival_->invalidate();
}

graphics::Size AdStripView::bannerSize() {
  return foundation::Device::isTablet() ? graphics::Size{728, 50} : graphics::Size{320, 50};
}

void AdStripView::arrive() {
  const graphics::Size size = bannerSize();
  adContent_ = std::make_shared<HouseBanner>(graphics::Rect(0, 0, size.width, size.height));
  addSubview(adContent_);
  if (auto d = delegate_.lock()) {
    d->adStripDidStartRequest(*this);
    d->adStripDidLoadAd(*adContent_);
  }
}
