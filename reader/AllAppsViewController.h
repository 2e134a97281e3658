#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/web/WebView.h"

namespace ui {
class ActivityIndicator;
class Label;
}  // namespace ui

// The page of our other applications, "apps.html" at the catalogue server's
// root (the configuration's otherAppsURL), shown modally in a web view with a
// spinner until it has loaded. Made from the interface file
// "AllAppsViewController"; each reader keeps the one it made (openOtherApps).
//
// The page's bar lies below the status bar while that shows, at the top of
// the screen otherwise; the web view takes the rest.
//
// A page that does not load (an address that is not http or https, no
// answer in time, an error status) ends the spinner with a short notice; a
// page closed before it loaded is loaded again when the screen shows next.
class AllAppsViewController : public ui::ViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kLoadFailedTip = "页面加载失败";

  explicit AllAppsViewController(std::string nibName = "AllAppsViewController");

  // Setting a different object loads the page again.
  const std::shared_ptr<void>& detailItem() const { return detailItem_; }
  void setDetailItem(std::shared_ptr<void> item);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidUnload() override;
  void configureView();
  void close();

  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebLoadError& error) override;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicator>& ingView() const { return ingView_; }
  const std::shared_ptr<ui::Label>& detailDescriptionLabel() const { return detailDescriptionLabel_; }
  const std::shared_ptr<ui::View>& titleBar() const { return titleBar_; }
  // Whether the page has loaded since the view was made.
  bool hasLoadedPage() const { return loaded_; }

 private:
  std::weak_ptr<ui::WebViewDelegate> asDelegate();
  void hideDecorationImages();
  void placeBelowStatusBar();
  void endSpinner();

  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicator> ingView_;
  std::shared_ptr<ui::Label> detailDescriptionLabel_;
  std::shared_ptr<ui::View> titleBar_;
  std::shared_ptr<void> detailItem_;
  bool loaded_ = false;
};

// What both readers do for their "openApps:" button: make the page on first
// use and keep it in `holder`, then present it modally, animated, from the
// reader's navigation controller (from the reader when it has none).
void openOtherApps(ui::ViewController& reader, std::shared_ptr<AllAppsViewController>& holder);
