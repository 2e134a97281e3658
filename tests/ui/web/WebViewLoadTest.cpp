// Pages loaded by address from a server on 127.0.0.1, and links tapped on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/PageServer.h"
#include "tests/support/TestEnvironment.h"

using namespace ui;
using graphics::Rect;

namespace {

// Four links in 40-point rows: a relative path, a mailto, a file address and a root path with a
// dot segment. Taps at y 20, 60, 100 and 140 land on each in turn.
const char* kPage =
    "<html><head><style>body{margin:0;font-size:20px}p{margin:0;line-height:40px}</style></head><body>"
    "<p><a href=\"next.html\">下一页</a></p>"
    "<p><a href=\"mailto:someone@example.com\">写信</a></p>"
    "<p><a href=\"file:///etc/passwd\">文件</a></p>"
    "<p><a href=\"/site/../next.html?x=1\">再一页</a></p></body></html>";

// Records each delegate call as a string, so tests compare the whole sequence at once.
struct Log : WebViewDelegate {
  std::vector<std::string> calls;
  bool allowLinks = true;
  bool shouldStartLoadWithRequest(WebView&, const std::string& url) override {
    calls.push_back("ask " + url.substr(url.find('/', 7)));
    return allowLinks;
  }
  void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
  // debugText shows which page is displayed, so the log records what a finished load put on
  // screen.
  void webViewDidFinishLoad(WebView& web) override { calls.push_back("finish " + web.debugText()); }
  void didFailLoadWithError(WebView&, const WebLoadError& error) override {
    calls.push_back("fail " + std::to_string(error.code));
  }
  // A load has ended once the last call is a finish or a fail; runUntil polls this.
  bool ended() const {
    return !calls.empty() && (calls.back().starts_with("finish") || calls.back().starts_with("fail"));
  }
};

struct WebViewLoadTest : ::testing::Test {
  testsupport::TestWorld world;
  // A few pages under /site/, and /site/held.html held until released.
  testsupport::PageServer server{{{"/site/page.html", kPage},
                                  {"/next.html", "<p>第二页</p>"},
                                  {"/site/next.html", "<p>旁边一页</p>"},
                                  {"/site/held.html", "<p>late</p>"}},
                                 {"/site/held.html"}};
  // Window and view share one 200 by 300 frame, so tap points in the window match points in the
  // page.
  std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 200, 300));
  std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect(0, 0, 200, 300));
  std::shared_ptr<Log> log = std::make_shared<Log>();

  WebViewLoadTest() {
    window->setRootView(web);
    window->makeKeyAndVisible();
    web->setDelegate(log);
  }
  // Clears the log first so checks see only this load's calls, and returns what runUntil reports
  // about the load ending.
  bool load(const std::string& url) {
    log->calls.clear();
    web->loadRequest(url);
    return world.runUntil([&] { return log->ended(); });
  }
  using Calls = std::vector<std::string>;
};

}  // namespace

TEST_F(WebViewLoadTest, APageByAddressAndErrorsThatKeepThePageShown) {
  ASSERT_TRUE(load(server.url("/site/page.html")));
  EXPECT_EQ(log->calls, (Calls{"start", "finish 下一页\n写信\n文件\n再一页"}));
  EXPECT_EQ(web->url(), server.url("/site/page.html"));

  // A 404 fails with the status as the error code, and the earlier page stays shown.
  ASSERT_TRUE(load(server.url("/missing.html")));
  EXPECT_EQ(log->calls, (Calls{"start", "fail 404"}));
  EXPECT_EQ(web->debugText(), "下一页\n写信\n文件\n再一页");

  // Nothing listens on port 1.
  ASSERT_TRUE(load("http://127.0.0.1:1/"));
  ASSERT_EQ(log->calls.size(), 2u);
  // An unreachable server fails with -1004 instead of an HTTP status.
  EXPECT_EQ(log->calls[1], "fail -1004");
}

TEST_F(WebViewLoadTest, OnlyWebAddressesAreLoaded) {
  // None of these is an http address, even the bare host, so each starts and then fails with -1000
  // without asking the delegate.
  for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "", "127.0.0.1/page"}) {
    log->calls.clear();
    web->loadRequest(address);
    world.settle();
    EXPECT_EQ(log->calls, (Calls{"start", "fail -1000"})) << address;
  }
}

TEST_F(WebViewLoadTest, AStoppedLoadReportsNothingMore) {
  web->loadRequest(server.url("/site/held.html"));
  // The held page never arrives, so after settling only start is logged.
  world.settle();
  EXPECT_EQ(log->calls, (Calls{"start"}));
  web->stopLoading();
  EXPECT_FALSE(web->isLoading());
  // Releasing after the stop must add no finish for the held page to the log.
  server.release();
  ASSERT_TRUE(load(server.url("/next.html")));  // the held one, had it come, would have ended first
  EXPECT_EQ(log->calls, (Calls{"start", "finish 第二页"}));
}

TEST_F(WebViewLoadTest, TappedLinksToWebAddressesLoadInPlace) {
  ASSERT_TRUE(load(server.url("/site/page.html")));
  // Rows of 40 points: next.html, mailto:, file:, /site/../next.html?x=1.
  log->calls.clear();
  // The mailto and file links at y 60 and 100 are skipped without even asking the delegate.
  web->followLinkAt({10, 60});
  web->followLinkAt({10, 100});
  world.settle();
  EXPECT_TRUE(log->calls.empty());  // neither mail nor files are followed

  log->allowLinks = false;
  // With the delegate refusing, the link is asked about but no load starts.
  web->followLinkAt({10, 20});
  world.settle();
  EXPECT_EQ(log->calls, (Calls{"ask /site/next.html"}));

  log->allowLinks = true;
  log->calls.clear();
  // A tap injected through the window asks, starts and finishes just like followLinkAt.
  TouchInjector(*window).tap({10, 20});
  ASSERT_TRUE(world.runUntil([&] { return log->ended(); }));
  EXPECT_EQ(log->calls, (Calls{"ask /site/next.html", "start", "finish 旁边一页"}));

  ASSERT_TRUE(load(server.url("/site/page.html")));
  log->calls.clear();
  // The root path /site/../next.html?x=1 resolves to /next.html with its query kept.
  web->followLinkAt({10, 140});
  ASSERT_TRUE(world.runUntil([&] { return log->ended(); }));
  EXPECT_EQ(log->calls, (Calls{"ask /next.html?x=1", "start", "finish 第二页"}));
}
