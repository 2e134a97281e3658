#pragma once
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {
class ViewController;
}

class AdStripView;

// What the banner tells the screen that shows it. Every call has a default
// that does nothing, so a screen implements only what it uses.
class AdStripDelegate {
 public:
  virtual ~AdStripDelegate() = default;
  // The screen the banner presents its own screens from.
  virtual ui::ViewController* presentingController() { return nullptr; }
  // An advertisement arrived; `adView` is the view that shows it.
  virtual void adStripDidLoadAd(ui::View& adView) {}
  // Whether to ask the user before an advertisement leaves the application.
  virtual bool shouldConfirmAdAction() { return true; }
  virtual void adStripDidStartRequest(AdStripView&) {}
  virtual void adStripDidFailToReceiveAd(AdStripView&, const std::string& error) {}
  virtual void adStripDidFailToReceiveAd(AdStripView&, bool usingFallback) {}
  virtual void adStripWasClicked(AdStripView&) {}
  virtual void adStripWasRemoved(AdStripView&) {}
  virtual void adStripWillPresentFullScreen(AdStripView&) {}
  virtual void adStripDidDismissFullScreen(AdStripView&) {}
};

// The banner's in-app browser.
class AdBrowserDelegate {
 public:
  virtual ~AdBrowserDelegate() = default;
  virtual void adBrowserWillAppear() {}
  virtual void adBrowserDidAppear() {}
  virtual void adBrowserWillClose() {}
  virtual void adBrowserDidClose() {}
  virtual void adBrowserShare() {}
};

// The advertising banner. This build carries no advertising network: a short
// while after it is made, the banner shows a plain house banner of the
// application's own (320 x 50 on phones, 728 x 50 on tablets, so that it never
// covers a page's last line) and reports its arrival, as a served
// advertisement would be reported.
class AdStripView : public ui::View {
 public:
  static constexpr double kArrivalDelay = 1.5;

  AdStripView(std::string applicationKey, int adType, std::weak_ptr<AdStripDelegate> delegate);
  ~AdStripView() override;

  const std::string& applicationKey() const { return applicationKey_; }
  int adType() const { return adType_; }
  std::shared_ptr<AdStripDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AdStripDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<AdBrowserDelegate> browserDelegate() const { return browserDelegate_.lock(); }
  void setBrowserDelegate(std::weak_ptr<AdBrowserDelegate> delegate) { browserDelegate_ = std::move(delegate); }

  bool hasAd() const { return adContent_ != nullptr; }
  // The view showing the advertisement once it arrived.
  const std::shared_ptr<ui::View>& adContent() const { return adContent_; }
  // The size of the house banner on this device.
  static graphics::Size bannerSize();

 private:
  void arrive();

  std::string applicationKey_;
  int adType_;
  std::weak_ptr<AdStripDelegate> delegate_;
  std::weak_ptr<AdBrowserDelegate> browserDelegate_;
  std::shared_ptr<foundation::Timer> arrival_;
  std::shared_ptr<ui::View> adContent_;
};
