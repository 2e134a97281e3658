/*
 * Runs a page's load from its start to its report and shows the result. Each load gets a new id in
 * load_, and beginLoad, completeLoad and failLoad ignore any report whose id is no longer current
 * or that comes after the load stopped. Reports reach the delegate on a later run loop turn
 * through postToSelf, which holds the view only weakly. A finished load parses the HTML into
 * document_, and relayout builds a DocumentLayout for the current size and hands it to the content
 * and scroll views. followLinkAt resolves a tapped link against url_ and asks the delegate before
 * loading it.
 */
#include "platform/ui/web/WebView.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UrlLoader.h"
#include "platform/ui/web/WebAddress.h"
#include "platform/ui/web/WebContentView.h"

namespace ui {
namespace {

std::string_view trimScript(std::string_view script) {
  // Trailing semicolons are trimmed as well, so "document.documentElement.scrollWidth;" matches.
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!script.empty() && isSpace(script.front())) script.remove_prefix(1);
  while (!script.empty() && (isSpace(script.back()) || script.back() == ';')) script.remove_suffix(1);
  return script;
}

}  // namespace

WebView::WebView() { setUp(); }

WebView::WebView(const graphics::Rect& frame) : View(frame) { setUp(); }

WebView::~WebView() {
  // Cancels the fetch so that it does not run on after the view is gone.
  if (fetch_) fetch_->cancel();
}

void WebView::setUp() {
  setBackgroundColor(graphics::Color::white());
  scroll_ = std::make_shared<web::WebScrollView>();
  scroll_->setFrame({0, 0, bounds().width(), bounds().height()});
  content_ = std::make_shared<web::WebContentView>(*this);
  scroll_->setContent(content_);
  addSubview(scroll_);
  // Lays out the empty document, so layout_, the tiles and the content size exist before any load.
  relayout();
}

std::shared_ptr<ScrollView> WebView::scrollView() const { return scroll_; }

template <typename Call>
void WebView::tellDelegate(Call call) {
  // With no delegate set, or one already destroyed, nothing is called.
  if (auto delegate = delegate_.lock()) call(*delegate);
}

// --- Loading ---

void WebView::postToSelf(std::function<void(WebView&)> task) {
  // weak_from_this requires the view to be owned by a std::shared_ptr. The task is skipped if the
  // view has been destroyed by the time it runs.
  std::weak_ptr<View> weak = weak_from_this();
  foundation::RunLoop::main().post([weak, task = std::move(task)] {
    if (auto self = std::static_pointer_cast<WebView>(weak.lock())) task(*self);
  });
}

std::uint64_t WebView::beginLoad(std::string url) {
  // Stopping a load under way bumps load_, so its pending reports go stale.
  stopLoading();
  loading_ = true;
  url_ = std::move(url);
  // Load A gets id 1. Loading B before A finishes stops A (load_ becomes 2), and B gets 3, so A's
  // fetch result fails the check in completeLoad.
  const std::uint64_t load = ++load_;
  postToSelf([load](WebView& self) {
    // The start report is skipped if the load was stopped or replaced before this turn.
    if (self.load_ != load || !self.loading_) return;
    self.tellDelegate([&](WebViewDelegate& d) { d.webViewDidStartLoad(self); });
  });
  return load;
}

void WebView::completeLoad(std::uint64_t load, const std::string& html) {
  if (load_ != load || !loading_) return;
  // The finished fetch is released before the page is installed.
  fetch_.reset();
  install(web::parseHtml(html));
  // This is cleared after installing, so the delegate sees isLoading() false in the finish report.
  loading_ = false;
  tellDelegate([&](WebViewDelegate& d) { d.webViewDidFinishLoad(*this); });
}

void WebView::failLoad(std::uint64_t load, const WebLoadError& error) {
  if (load_ != load || !loading_) return;
  fetch_.reset();
  loading_ = false;
  foundation::logInfo("web view: a page did not load (" + std::to_string(error.code) + ")");
  tellDelegate([&](WebViewDelegate& d) { d.didFailLoadWithError(*this, error); });
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
  const std::uint64_t load = beginLoad(std::move(baseURL));
  // Posted after beginLoad's start report, so the delegate hears the start before the finish.
  postToSelf([load, html = std::move(html)](WebView& self) { self.completeLoad(load, html); });
}

void WebView::loadRequest(const std::string& url) {
  const std::uint64_t load = beginLoad(url);
  // A refused address still fails on a later turn, after the start report, like any other load.
  if (!foundation::isWebAddress(url)) {
    postToSelf([load](WebView& self) {
      self.failLoad(load, {WebLoadError::kRefusedAddress, "only http and https addresses are loaded"});
    });
    return;
  }
  foundation::UrlRequest request;
  request.url = url;
  request.timeout = kTimeout;
  request.maxBytes = kMaxPageBytes;
  std::weak_ptr<View> weak = weak_from_this();
  // The loader's callback holds the view weakly; the id passed along lets completeLoad and
  // failLoad drop the result of a replaced load.
  fetch_ = foundation::UrlLoader::shared().load(std::move(request), [weak, load](const foundation::UrlResult& result) {
    if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->fetched(load, result);
  });
}

// The start was posted before the loader could post this, so it has run.
void WebView::fetched(std::uint64_t load, const foundation::UrlResult& result) {
  // An error status fails the load before any transport error is looked at, and the status itself
  // is the error code.
  if (result.response && result.response->statusCode >= 400) {
    return failLoad(load, {static_cast<int>(result.response->statusCode), "the server answered with an error"});
  }
  if (result.error) return failLoad(load, {result.error->code, result.error->message});
  // url_ takes the response's address only when this load is still current, so a stale result
  // cannot change the shown address.
  if (result.response && !result.response->url.empty() && load_ == load) url_ = result.response->url;
  completeLoad(load, std::string(result.data.begin(), result.data.end()));
}

void WebView::stopLoading() {
  if (fetch_) fetch_->cancel();
  fetch_.reset();
  // A fetch is cancelled even when no load is under way; only a running load bumps the id.
  if (!loading_) return;
  loading_ = false;
  ++load_;
}

void WebView::install(web::HtmlDocument document) {
  document_ = std::move(document);
  relayout();
  // A new page is shown from its top.
  scroll_->setContentOffset({0, 0});
  content_->showRect(scroll_->bounds());
}

void WebView::relayout() {
  // The size is recorded so that layoutSubviews relays out only when the bounds change.
  laidOutFor_ = bounds().size;
  layout_ = std::make_shared<web::DocumentLayout>(document_, laidOutFor_);
  content_->setLayout(layout_);
  scroll_->setContentSize({layout_->scrollWidth(), layout_->scrollHeight()});
  content_->showRect(scroll_->bounds());
}

void WebView::layoutSubviews() {
  scroll_->setFrame({0, 0, bounds().width(), bounds().height()});
  // A change of frame that keeps the same size keeps the current layout and its tiles.
  if (bounds().size != laidOutFor_) relayout();
}

// --- What the page says ---

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) const {
  if (trimScript(script) == "document.documentElement.scrollWidth") {
    // The width is rounded to a whole number, as the script would report it.
    return std::to_string(std::lround(layout_->scrollWidth()));
  }
  return {};
}

std::string WebView::debugText() const { return layout_->textIn(scroll_->bounds()); }

void WebView::followLinkAt(graphics::Point point) {
  const std::string href = layout_->linkAt(point);
  if (href.empty()) return;
  const std::string address = web::resolveAddress(url_, href);
  if (!foundation::isWebAddress(address)) {
    foundation::logInfo("web view: a link that is not to an http or https address is not followed");
    return;
  }
  bool allowed = true;
  // With no delegate, allowed stays true and the link loads.
  tellDelegate([&](WebViewDelegate& d) { allowed = d.shouldStartLoadWithRequest(*this, address); });
  if (allowed) loadRequest(address);
}

}  // namespace ui
