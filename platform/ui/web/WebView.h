#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/View.h"

namespace foundation {
class UrlLoad;
struct UrlResult;
}  // namespace foundation
#include "platform/ui/web/DocumentLayout.h"
#include "platform/ui/web/HtmlDocument.h"

namespace ui {

class ScrollView;
class WebView;
namespace web {
class WebScrollView;
class WebContentView;
}  // namespace web

// Why a load failed.
struct WebLoadError {
  // Codes of the platform's URL errors (kRefusedAddress for an address that
  // is not http or https, kTimedOut...), or the HTTP status for a page the
  // server answered with 400 or more.
  int code = 0;
  std::string description;

  static constexpr int kRefusedAddress = -1000;
  static constexpr int kTimedOut = -1001;
  static constexpr int kCannotConnect = -1004;
  static constexpr int kNetwork = -1005;
  static constexpr int kTooLarge = -1103;
};

// What a web view tells its delegate; every operation is optional.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Asked before a tapped link loads; false keeps the page.
  virtual bool shouldStartLoadWithRequest(WebView& webView, const std::string& url) { return true; }
  virtual void webViewDidStartLoad(WebView& webView) {}
  virtual void webViewDidFinishLoad(WebView& webView) {}
  virtual void didFailLoadWithError(WebView& webView, const WebLoadError& error) {}
};

// A view that shows a page of HTML: our own small engine, not a browser's.
// It reads the HTML and CSS our pages are written in (see web/HtmlDocument.h,
// web/CssStyle.h, web/DocumentLayout.h), lays the text out with pango, in
// CSS columns where the page asks, and shows it in a scroll view that pages
// can scroll and page through. It answers one script query:
// "document.documentElement.scrollWidth".
//
// Loads always report on a later turn of the main run loop: start, then
// finish (or failure); a stopped or replaced load reports nothing more.
//
// The scroll view is the web view's only subview; inside it lie two
// decoration views (the edge shadows a pull past the content shows) and,
// last, the content view, which draws in tiles: a long page is far wider
// than one drawing surface can be. Held by std::shared_ptr.
class WebView : public View {
 public:
  WebView();
  explicit WebView(const graphics::Rect& frame);
  ~WebView() override;

  std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Shows `html`, a whole document, with no address of its own unless
  // `baseURL` gives one (links are resolved against it).
  void loadHTMLString(std::string html, std::string baseURL = {});
  // Loads the page at a web address (http or https only; any other fails at
  // once with kRefusedAddress) through the platform's URL loader. A server
  // that answers 400 or more, does not answer within kTimeout seconds, or
  // sends more than kMaxPageBytes fails the load; the page shown stays.
  void loadRequest(const std::string& url);
  static constexpr double kTimeout = 60;
  static constexpr std::int64_t kMaxPageBytes = 8 << 20;

  // Stops a load under way: it reports nothing more; the page shown stays.
  void stopLoading();
  bool isLoading() const { return loading_; }
  // The address of the page shown (or being loaded); empty for text.
  const std::string& url() const { return url_; }

  // The answer to the one script query we know, as text; "" for any other.
  std::string stringByEvaluatingJavaScriptFromString(std::string_view script) const;

  std::shared_ptr<ScrollView> scrollView() const;
  const web::DocumentLayout& documentLayout() const { return *layout_; }

  // The text on screen.
  std::string debugText() const override;
  void layoutSubviews() override;

  // A tap on the page at `point` (content coordinates): a link there to a
  // web address loads in place (if the delegate agrees); others are refused.
  void followLinkAt(graphics::Point point);

 private:
  // Every load goes through these: begin reports the start on a later turn;
  // complete and fail report its end, at once (post them to report later).
  std::uint64_t beginLoad(std::string url);
  void completeLoad(std::uint64_t load, const std::string& html);
  void failLoad(std::uint64_t load, const WebLoadError& error);
  void postToSelf(std::function<void(WebView&)> task);
  void fetched(std::uint64_t load, const foundation::UrlResult& result);
  void setUp();
  void install(web::HtmlDocument document);
  void relayout();
  template <typename Call>
  void tellDelegate(Call call);

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<web::WebScrollView> scroll_;
  std::shared_ptr<web::WebContentView> content_;
  web::HtmlDocument document_;
  std::shared_ptr<const web::DocumentLayout> layout_ = std::make_shared<web::DocumentLayout>();
  graphics::Size laidOutFor_;
  std::string url_;
  bool loading_ = false;
  std::uint64_t load_ = 0;  // the load under way; a report of any other is stale
  std::shared_ptr<foundation::UrlLoad> fetch_;
};

}  // namespace ui
