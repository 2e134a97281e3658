/*
 * Tests for the web view and how it reports loads to its delegate. Each fixture puts a 200 by 100
 * web view as the root of a key window and records every delegate call in a Log. Loads only report
 * after `world.settle()` runs the pending turn, so each test loads, settles, then checks the
 * recorded calls, the page text in view, script answers, the scroll and tile geometry, and
 * relayout on resize. A last test builds a web view from an interface file and checks how the
 * "owner" delegate is bound.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebContentView.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Rect;

namespace {

// Concatenates `piece` `times` times; zero or a negative count gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The reader's template for a 200 x 100 view at font size 20.
std::string chapter(const std::string& body) {
  // Columns are 200px wide and the body is 100px high, with 20px glyphs on 30px lines. That gives
  // ten glyphs a line and three lines in a 100px column, so each further column adds 200 to
  // scrollWidth.
  return "<html><head><style>body{margin:0px;padding:0px;font-family:FZLanTingHeiS-R-GB;font-size: 20px;"
         "-webkit-column-gap: 0px;-webkit-column-width:200.000000px;height:100px;}p {line-height:30px;}</style>"
         "</head><body>" + body + "</body></html>";
}

// Records each delegate call as a string, in order. A finish also records the scrollWidth answered
// at that moment, so the expected vectors check the layout as it was when the delegate heard.
struct Log : WebViewDelegate {
  std::vector<std::string> calls;
  // Optional hook run after a finish has been recorded, with the view that finished.
  std::function<void(WebView&)> onFinish;
  void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
  void webViewDidFinishLoad(WebView& webView) override {
    calls.push_back("finish " + webView.stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"));
    if (onFinish) onFinish(webView);
  }
  void didFailLoadWithError(WebView&, const WebLoadError& error) override {
    calls.push_back("fail " + std::to_string(error.code));
  }
};

// Each test gets a fresh world, window, view and log. The delegate is set after the view is in the
// window, so no call can be missed.
struct WebViewTest : ::testing::Test {
  testsupport::TestWorld world;
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 200, 100));
  std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect(0, 0, 200, 100));
  std::shared_ptr<Log> log = std::make_shared<Log>();

  WebViewTest() {
    window->setRootView(web);
    window->makeKeyAndVisible();
    web->setDelegate(log);
  }
  web::WebContentView& content() const {
    // The page content is the scroll view's last subview. A reference `dynamic_cast` throws
    // `std::bad_cast` if that subview is of another type.
    return dynamic_cast<web::WebContentView&>(*web->scrollView()->subviews().back());
  }
};

}  // namespace

TEST_F(WebViewTest, LoadsReportOnALaterTurnStartThenFinish) {
  // Before any load, the empty document answers the view's own width, 200.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"), "200");
  web->loadHTMLString(chapter("<p>" + repeat("永", 50) + "</p>"));
  EXPECT_TRUE(web->isLoading());
  // The load is under way but nothing has been reported: start and finish both wait for a later
  // turn.
  EXPECT_TRUE(log->calls.empty());
  world.settle();
  // 50 glyphs at ten a line make five lines, two in the first column and three in the second. The
  // finish therefore records 2 × 200 = 400.
  EXPECT_EQ(log->calls, (std::vector<std::string>{"start", "finish 400"}));
  EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewTest, AStoppedOrReplacedLoadReportsNothingMore) {
  web->loadHTMLString(chapter("<p>first</p>"));
  // Stopping before the turn runs cancels the whole load. There is no start, and the view shows no
  // text.
  web->stopLoading();
  world.settle();
  EXPECT_TRUE(log->calls.empty());
  EXPECT_EQ(web->debugText(), "");

  web->loadHTMLString(chapter("<p>" + repeat("永", 50) + "</p>"));
  // A second load issued before settling replaces the first. Only one start and finish are
  // reported, and the finish measures the one-column "second" page at 200.
  web->loadHTMLString(chapter("<p>second</p>"));
  world.settle();
  EXPECT_EQ(log->calls, (std::vector<std::string>{"start", "finish 200"}));
  EXPECT_EQ(web->debugText(), "second");

  // Stopped from its own start: no finish, the page shown stays.
  log->calls.clear();
  // A delegate that stops the load from inside its own start callback.
  struct Stopper : Log {
    void webViewDidStartLoad(WebView& webView) override {
      Log::webViewDidStartLoad(webView);
      webView.stopLoading();
    }
  };
  auto stopper = std::make_shared<Stopper>();
  web->setDelegate(stopper);
  web->loadHTMLString(chapter("<p>third</p>"));
  world.settle();
  // Stopping from the start callback suppresses the finish, and the previously loaded page stays
  // in view.
  EXPECT_EQ(stopper->calls, (std::vector<std::string>{"start"}));
  EXPECT_EQ(web->debugText(), "second");
}

TEST_F(WebViewTest, AViewThatIsGoneHearsNothing) {
  web->loadHTMLString(chapter("<p>x</p>"));
  // Both the window's and the fixture's references are dropped before the pending turn runs. The
  // log must stay empty, which the test takes as the view being gone.
  window->setRootView(nullptr);
  web.reset();
  world.settle();
  EXPECT_TRUE(log->calls.empty());
}

TEST_F(WebViewTest, OneScriptQueryIsAnswered) {
  web->loadHTMLString(chapter("<p>" + repeat("永", 50) + "</p>"));
  world.settle();
  const struct {
    const char* script;
    const char* answer;
  } cases[] = {
      {"document.documentElement.scrollWidth", "400"},
      {"  document.documentElement.scrollWidth; ", "400"},
      {"document.body.scrollWidth", ""},
      {"document.documentElement.scrollHeight", ""},
      {"alert(1)", ""},
      {"", ""},
  };
  // Only the document element's scrollWidth query is answered. Surrounding spaces and a trailing
  // semicolon are accepted. Any other script, and the empty string, answers "".
  for (const auto& c : cases) EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(c.script), c.answer) << c.script;
}

TEST_F(WebViewTest, TheScrollViewPagesThroughColumnsAndTheDumpShowsThePageInView) {
  web->loadHTMLString(chapter("<p>" + repeat("甲", 20) + "</p><p>" + repeat("乙", 10) + "</p>"));
  world.settle();
  auto scroll = web->scrollView();
  // Two columns of 200 give a content width of 400, at the view's height of 100.
  EXPECT_EQ(scroll->contentSize(), (graphics::Size{400, 100}));
  EXPECT_EQ(web->debugText(), repeat("甲", 20));
  scroll->setContentOffset({200, 0});
  // Scrolling by one column width brings the second paragraph's column into view, and the dump
  // follows the content offset.
  EXPECT_EQ(web->debugText(), repeat("乙", 10));
  // A new load starts at the top left again.
  web->loadHTMLString(chapter("<p>丙</p>"));
  world.settle();
  EXPECT_EQ(scroll->contentOffset(), (graphics::Point{0, 0}));
  EXPECT_EQ(web->debugText(), "丙");
}

TEST_F(WebViewTest, ContentIsTheScrollViewsLastSubviewAndDrawsInTilesNearTheView) {
  ASSERT_EQ(web->subviews().size(), 1u);
  EXPECT_EQ(web->subviews()[0], web->scrollView());
  // The scroll view keeps its decoration subviews first, so the content is always the last
  // subview.
  ASSERT_GE(web->scrollView()->subviews().size(), 2u);  // decorations, then the content

  // 300 columns (two lines below the margin, then three a column): 60,000
  // points, wider than any drawing surface.
  web->loadHTMLString(chapter("<p>" + repeat("永", 10 * (2 + 3 * 299)) + "</p>"));
  world.settle();
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"), "60000");
  // The content view spans the whole document width, not just the visible part.
  EXPECT_DOUBLE_EQ(content().frame().width(), 60000);
  // True only if there is at least one tile, and every tile lies within [from, to] and is no wider
  // than a tile.
  auto tilesWithin = [&](double from, double to) {
    for (const auto& tile : content().subviews()) {
      if (tile->frame().x() < from || tile->frame().maxX() > to) return false;
      if (tile->frame().width() > web::WebContentView::kTileSize) return false;
    }
    return !content().subviews().empty();
  };
  EXPECT_TRUE(tilesWithin(0, 1024));
  web->scrollView()->setContentOffset({40000, 0});
  // At offset 40000 the view shows 40000 to 40200. The bounds allow tiles from 39288 to 40912, so
  // only tiles near the visible range exist and none are left at the start.
  EXPECT_TRUE(tilesWithin(40000 - 200 - 512, 40000 + 400 + 512));
  EXPECT_LE(content().tileCount(), 4u);

  const graphics::Bitmap picture = window->render(1);
  int inked = 0;
  for (int y = 0; y < 100; ++y) {
    // Counts dark pixels in the 200 by 100 window: red below 0.5 on a white page means glyph ink.
    for (int x = 0; x < 200; ++x) inked += picture.pixelAt(x, y).red < 0.5;
  }
  EXPECT_GT(inked, 500);  // three lines of black squares on white
}

TEST_F(WebViewTest, AResizedViewLaysThePageOutAgain) {
  web->loadHTMLString(chapter("<p>" + repeat("永", 50) + "</p>"));
  world.settle();
  // Laid out once for a load: moving the view, showing it again or a layout
  // pass at the same size keeps that layout.
  const web::DocumentLayout* laidOut = &web->documentLayout();
  web->setFrame({10, 20, 200, 100});
  web->setNeedsLayout();
  window->layoutIfNeeded();
  window->render(1);
  // Moving the view, an explicit layout request at an unchanged size, and a render all keep the
  // same layout.
  EXPECT_EQ(&web->documentLayout(), laidOut);

  web->setFrame({0, 0, 400, 100});
  window->layoutIfNeeded();
  // A width change from 200 to 400 forces a new layout.
  EXPECT_NE(&web->documentLayout(), laidOut);
  // Two columns of 200 side by side: the five lines fit one view.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.documentElement.scrollWidth"), "400");
  EXPECT_EQ(web->scrollView()->frame(), Rect(0, 0, 400, 100));
}

TEST(WebViewInterfaceFile, AScreenMadeFromAFileIsItsWebViewsDelegate) {
  testsupport::TestWorld world;
  struct Page : ViewController, WebViewDelegate {
    // The outlet named "webView" in the interface text is bound through this setter. A view of
    // another class would leave the pointer null.
    Page() { declareOutlet("webView", [this](std::shared_ptr<View> v) { webView = std::dynamic_pointer_cast<WebView>(v); }); }
    std::shared_ptr<WebView> webView;
    int finished = 0;
    void webViewDidFinishLoad(WebView&) override { ++finished; }
  };
  auto page = std::make_shared<Page>();
  // `"delegate": "owner"` makes the controller passed to the loader the web view's delegate. That
  // works only if the controller implements WebViewDelegate.
  const auto result = loadInterfaceText(R"({"view": {"class": "View", "frame": [0, 0, 320, 480], "subviews": [
      {"class": "WebView", "frame": [0, 44, 320, 436], "outlet": "webView",
       "properties": {"delegate": "owner", "backgroundColor": "clear"}}]}})",
                                        "ui/Page.json", *page);
  ASSERT_TRUE(result.error.empty()) << result.error;
  ASSERT_TRUE(page->webView);
  EXPECT_EQ(page->webView->frame(), Rect(0, 44, 320, 436));
  page->webView->loadHTMLString("<p>x</p>");
  world.settle();
  // The loaded view reports exactly one finish to the controller that owns it.
  EXPECT_EQ(page->finished, 1);

  struct NotADelegate : ViewController {};
  auto other = std::make_shared<NotADelegate>();
  const auto refused = loadInterfaceText(R"({"view": {"class": "WebView", "frame": [0, 0, 10, 10],
       "properties": {"delegate": "owner"}}})", "ui/Other.json", *other);
  // A controller that is not a WebViewDelegate cannot be the delegate, and loading reports an
  // error containing "no web view delegate".
  EXPECT_NE(refused.error.find("no web view delegate"), std::string::npos) << refused.error;
}
