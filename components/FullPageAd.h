#pragma once
#include <memory>
#include <string>

#include "components/AdStripView.h"
#include "platform/foundation/RunLoop.h"

namespace ui {
class ViewController;
}

class FullPageAd;

// What the full-page advertisement tells the screen that uses it. Every call
// has a default that does nothing.
class FullPageAdDelegate {
 public:
  virtual ~FullPageAdDelegate() = default;
  // The screen the advertisement is presented over.
  virtual ui::ViewController* presentingController() { return nullptr; }
  virtual void fullPageAdDidStart(FullPageAd&) {}
  virtual void fullPageAdIsReady(FullPageAd&) {}
  virtual void fullPageAdDidReceiveRequest(FullPageAd&) {}
  virtual void fullPageAdWillPresent(FullPageAd&) {}
  virtual void fullPageAdDidFail(FullPageAd&, const std::string& error) {}
  virtual void fullPageAdDidDismiss(FullPageAd&) {}
  virtual void fullPageAdDidPresentModal(FullPageAd&) {}
  virtual void fullPageAdDidDismissModal(FullPageAd&) {}
};

// The full-screen advertisement. This build carries no advertising network:
// a short while after it is made, the advertisement is ready with a house
// page of the application's own, which presentFullPageAd() shows modally
// over the delegate's presenting screen until the user closes it. With
// refresh on, another is ready `interval` seconds after one was closed.
// stopFullPageAd() ends all of it. The application key is passed on to
// nothing and never written anywhere.
//
// Held by std::shared_ptr (the page it shows refers back to it weakly).
class FullPageAd : public std::enable_shared_from_this<FullPageAd> {
 public:
  static constexpr double kReadyDelay = 2.0;

  FullPageAd(std::string applicationKey, bool refresh, double interval, int adType,
             std::weak_ptr<FullPageAdDelegate> delegate);
  ~FullPageAd();
  FullPageAd(const FullPageAd&) = delete;
  FullPageAd& operator=(const FullPageAd&) = delete;

  int adType() const { return adType_; }
  bool refreshes() const { return refresh_; }
  double interval() const { return interval_; }
  std::shared_ptr<FullPageAdDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<FullPageAdDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<AdBrowserDelegate> browserDelegate() const { return browserDelegate_.lock(); }
  void setBrowserDelegate(std::weak_ptr<AdBrowserDelegate> delegate) { browserDelegate_ = std::move(delegate); }

  bool fullPageAdReady() const { return ready_; }
  // Shows the ready advertisement over the presenting screen. Refused (the
  // delegate hears why) when none is ready, when there is no presenting
  // screen, when it is not on screen and on top of its navigation stack, or
  // when something is presented over it (a screen still closing too).
  bool presentFullPageAd();
  // Whether the page is on screen.
  bool isShowing() const;
  void stopFullPageAd();
  bool isStopped() const { return stopped_; }

 private:
  void becomeReady();
  void pageClosed();
  void scheduleReady(double delay);
  template <typename Call>
  void tell(Call call);

  bool refresh_;
  double interval_;
  int adType_;
  std::weak_ptr<FullPageAdDelegate> delegate_;
  std::weak_ptr<AdBrowserDelegate> browserDelegate_;
  bool ready_ = false;
  bool stopped_ = false;
  std::shared_ptr<foundation::Timer> timer_;
  std::weak_ptr<ui::ViewController> page_;
};
