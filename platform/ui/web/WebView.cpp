#include "platform/ui/web/WebView.h"

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/WebContentView.h"

namespace ui {
namespace {

std::string_view trimScript(std::string_view script) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!script.empty() && isSpace(script.front())) script.remove_prefix(1);
  while (!script.empty() && (isSpace(script.back()) || script.back() == ';')) script.remove_suffix(1);
  return script;
}

}  // namespace

WebView::WebView() { setUp(); }

WebView::WebView(const graphics::Rect& frame) : View(frame) { setUp(); }

WebView::~WebView() = default;

void WebView::setUp() {
  setBackgroundColor(graphics::Color::white());
  scroll_ = std::make_shared<web::WebScrollView>();
  scroll_->setFrame({0, 0, bounds().width(), bounds().height()});
  content_ = std::make_shared<web::WebContentView>(*this);
  scroll_->setContent(content_);
  addSubview(scroll_);
  relayout();
}

std::shared_ptr<ScrollView> WebView::scrollView() const { return scroll_; }

template <typename Call>
void WebView::tellDelegate(Call call) {
  if (auto delegate = delegate_.lock()) call(*delegate);
}

// --- Loading ---

std::uint64_t WebView::beginLoad(std::string url) {
  stopLoading();
  loading_ = true;
  url_ = std::move(url);
  const std::uint64_t load = ++load_;
  std::weak_ptr<View> weak = weak_from_this();
  foundation::RunLoop::main().post([weak, load] {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    if (!self || self->load_ != load || !self->loading_) return;
    self->tellDelegate([&](WebViewDelegate& d) { d.webViewDidStartLoad(*self); });
  });
  return load;
}

void WebView::finishLoad(std::uint64_t load, std::string html) {
  std::weak_ptr<View> weak = weak_from_this();
  foundation::RunLoop::main().post([weak, load, html = std::move(html)]() mutable {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    if (!self || self->load_ != load || !self->loading_) return;
    self->install(web::parseHtml(html));
    self->loading_ = false;
    self->tellDelegate([&](WebViewDelegate& d) { d.webViewDidFinishLoad(*self); });
  });
}

void WebView::failLoad(std::uint64_t load, WebLoadError error) {
  std::weak_ptr<View> weak = weak_from_this();
  foundation::RunLoop::main().post([weak, load, error = std::move(error)] {
    auto self = std::static_pointer_cast<WebView>(weak.lock());
    if (!self || self->load_ != load || !self->loading_) return;
    self->loading_ = false;
    self->tellDelegate([&](WebViewDelegate& d) { d.didFailLoadWithError(*self, error); });
  });
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
  const std::uint64_t load = beginLoad(std::move(baseURL));
  finishLoad(load, std::move(html));
}

void WebView::stopLoading() {
  if (!loading_) return;
  loading_ = false;
  ++load_;
}

void WebView::install(web::HtmlDocument document) {
  document_ = std::move(document);
  relayout();
  scroll_->setContentOffset({0, 0});
  content_->showRect(scroll_->bounds());
}

void WebView::relayout() {
  laidOutFor_ = bounds().size;
  layout_ = std::make_shared<web::DocumentLayout>(document_, laidOutFor_);
  content_->setLayout(layout_);
  scroll_->setContentSize({layout_->scrollWidth(), layout_->scrollHeight()});
  content_->showRect(scroll_->bounds());
}

void WebView::layoutSubviews() {
  scroll_->setFrame({0, 0, bounds().width(), bounds().height()});
  if (bounds().size != laidOutFor_) relayout();
}

// --- What the page says ---

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) const {
  if (trimScript(script) == "document.documentElement.scrollWidth") {
    return std::to_string(std::lround(layout_->scrollWidth()));
  }
  return {};
}

std::string WebView::debugText() const { return layout_->textIn(scroll_->bounds()); }

}  // namespace ui
