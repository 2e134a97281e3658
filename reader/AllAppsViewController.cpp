/*
 * Shows the page at the configured otherAppsURL in a modal screen, with a spinner that runs until
 * the page finishes or fails. viewDidLoad makes the controller the web view's weak delegate and
 * starts the load. viewDidDisappear stops the load and drops the delegate. While loaded_ is still
 * false, viewWillAppear puts the spinner back and loads again.
 */
#include "reader/AllAppsViewController.h"

#include "components/TipOverlay.h"
#include "platform/foundation/Config.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace {
constexpr double kNoticeSeconds = 2.0;
}

// Outlet and action names must match those in the interface file; "close:" dismisses the screen.
AllAppsViewController::AllAppsViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {
  // The bundle has no translation for the key "Detail": the key itself.
  setTitle("Detail");
  declareOutlet("webView", outletInto(webView_));
  declareOutlet("ingView", outletInto(ingView_));
  declareOutlet("detailDescriptionLabel", outletInto(detailDescriptionLabel_));
  declareOutlet("titleBar", outletInto(titleBar_));
  declareAction("close:", [this](ui::View*) { close(); });
}

// A weak pointer, so the web view never keeps this controller alive; the controller must already
// be owned by a shared_ptr.
std::weak_ptr<ui::WebViewDelegate> AllAppsViewController::asDelegate() {
  return std::static_pointer_cast<AllAppsViewController>(shared_from_this());
}

// Any different pointer, null included, triggers configureView, which loads the same configured
// address whatever the item is.
void AllAppsViewController::setDetailItem(std::shared_ptr<void> item) {
  if (item == detailItem_) return;
  detailItem_ = std::move(item);
  configureView();
}

void AllAppsViewController::viewDidLoad() {
  loaded_ = false;
  hideDecorationImages();
  if (webView_) webView_->setDelegate(asDelegate());
  configureView();
}

// The web view's scroll view holds decoration views and, last, the page.
void AllAppsViewController::hideDecorationImages() {
  if (!webView_ || webView_->subviews().empty()) return;
  const auto& scroll = webView_->subviews().front();
  // Every child is hidden first, then the last one, the page, is shown again.
  for (const auto& view : scroll->subviews()) view->setHidden(true);
  if (!scroll->subviews().empty()) scroll->subviews().back()->setHidden(false);
}

void AllAppsViewController::configureView() {
  if (!webView_) return;
  // A missing otherAppsURL setting gives an empty address, which is passed to the web view as is.
  webView_->loadRequest(foundation::Config::string("otherAppsURL", ""));
}

void AllAppsViewController::viewWillAppear(bool animated) {
  if (auto* navigation = navigationController()) navigation->navigationBar()->setAlpha(1.0);
  ui::ViewController::viewWillAppear(animated);
  placeBelowStatusBar();
  // Closed before the page came: the load was stopped, so load it again.
  if (webView_ && !loaded_ && !webView_->isLoading()) {
    // endSpinner took the spinner out and viewDidDisappear cleared the delegate, so both are
    // restored before loading.
    if (ingView_ && !ingView_->superview()) view()->addSubview(ingView_);
    webView_->setDelegate(asDelegate());
    configureView();
  }
}

// The screen covers the window, so the status bar covers its top while it shows.
void AllAppsViewController::placeBelowStatusBar() {
  if (!titleBar_) return;
  // Example: if kHeight were 20 and the bar 44 high, the bar moves to y 20, and a web view ending
  // at y 480 becomes y 64 with height 416, keeping its bottom edge.
  const double top = ui::Application::shared().isStatusBarHidden() ? 0 : ui::StatusBar::kHeight;
  const graphics::Rect bar = titleBar_->frame();
  titleBar_->setFrame({bar.x(), top, bar.width(), bar.height()});
  if (!webView_) return;
  const graphics::Rect page = webView_->frame();
  webView_->setFrame({page.x(), top + bar.height(), page.width(), page.maxY() - top - bar.height()});
}

void AllAppsViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  if (!webView_) return;
  // An unfinished load leaves loaded_ false, which is what makes viewWillAppear load the page
  // again.
  webView_->stopLoading();
  webView_->setDelegate({});
}

void AllAppsViewController::viewDidUnload() {
  webView_.reset();
  ingView_.reset();
  detailDescriptionLabel_.reset();
  titleBar_.reset();
  loaded_ = false;
}

void AllAppsViewController::close() { dismissViewController(true); }

void AllAppsViewController::webViewDidStartLoad(ui::WebView&) {
  if (ingView_) ingView_->startAnimating();
}

void AllAppsViewController::webViewDidFinishLoad(ui::WebView&) {
  loaded_ = true;
  endSpinner();
}

// loaded_ stays false, so the next appearance retries; the notice hides itself after
// kNoticeSeconds.
void AllAppsViewController::didFailLoadWithError(ui::WebView&, const ui::WebLoadError&) {
  endSpinner();
  auto tip = TipOverlay::over(view());
  tip->setMode(TipOverlay::Mode::text);
  tip->setLabelText(kLoadFailedTip);
  tip->show(true);
  tip->hideAfterDelay(kNoticeSeconds);
}

// The spinner leaves the view for good.
void AllAppsViewController::endSpinner() {
  if (!ingView_) return;
  ingView_->stopAnimating();
  ingView_->removeFromSuperview();
}

void openOtherApps(ui::ViewController& reader, std::shared_ptr<AllAppsViewController>& holder) {
  // The holder keeps the controller between calls, so a page already loaded is shown again without
  // reloading.
  if (!holder) holder = std::make_shared<AllAppsViewController>();
  ui::ViewController* presenter = reader.navigationController();
  if (!presenter) presenter = &reader;
  presenter->presentViewController(holder, true);
}
