/*
 * Checks what a list screen sees while a CatalogueListLoader runs. Each load first calls
 * onShowSpinner. A list then arrives followed by onHideOverlay, or a failure ends with hide plus a
 * failure tip; a load still running after kSlowLoadingInterval gets hide plus the slow tip. The
 * fixture connects a BookListLoader to a ScreenRecorder, which turns every callback into a string
 * event, and points the default catalogue at a local CatalogueTestServer; TestWorld moves the
 * clock and settles background work. Tests hold documents back at the server to order competing
 * loads and check that only the newest load reports, that a load which ended or was replaced stays
 * silent, and that a destroyed loader calls nothing.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "catalogue/CatalogueAddress.h"
#include "catalogue/CatalogueListLoader.h"
#include "catalogue/HotKeywords.h"
#include "platform/foundation/PropertyList.h"
#include "tests/catalogue/CatalogueFixtures.h"
#include "tests/support/TestEnvironment.h"

using namespace cataloguetest;

namespace {

// The "tip:" prefix matches what ScreenRecorder records for onShowTip, so this whole string can be
// compared with an event directly.
const std::string kSlowTip = "tip:有点慢哦,稍等会儿..";

// What a list screen sees of the loading procedure, in order.
template <typename Record>
struct ScreenRecorder {
  // Events are kept in call order, as "spinner", "hide", "tip:<text>" or "list:<size>".
  std::vector<std::string> events;
  // Every delivered list is kept in arrival order, so names(n) can read the n-th one.
  std::vector<typename CatalogueListLoader<Record>::List> lists;

  // Each callback captures this by pointer, so the recorder must still exist when the loader calls
  // back.
  void attach(CatalogueListLoader<Record>& loader) {
    loader.onShowSpinner = [this] { events.push_back("spinner"); };
    loader.onHideOverlay = [this] { events.push_back("hide"); };
    loader.onShowTip = [this](const std::string& text) { events.push_back("tip:" + text); };
    // The size is recorded before the list is moved into lists; the other order would read an
    // emptied list.
    loader.onListArrived = [this](typename CatalogueListLoader<Record>::List list) {
      events.push_back("list:" + std::to_string(list.size()));
      lists.push_back(std::move(list));
    };
  }
};

using Events = std::vector<std::string>;

class CatalogueLoaderTest : public ::testing::Test {
 protected:
  // The server becomes the default catalogue before any address is built. The address is a
  // callable the loader evaluates on each load, so changes made later to the base URL reach the
  // next load.
  CatalogueLoaderTest() {
    server.becomeDefaultCatalogue();
    recorder.attach(*loader);
    loader->address = [] { return catalogue::newestBooksAddress(); };
  }

  // Only the name is set; every other BookFields member keeps its default.
  void serveBooks(const std::string& path, std::vector<std::string> names) {
    std::string items;
    for (auto& name : names) {
      BookFields fields;
      fields.name = name;
      items += bookItem(fields);
    }
    server.serve(path, bookList(items));
  }

  // Runs the main loop until `done`, while another load's worker is held by
  // the server (so the executor never becomes idle for settle()).
  template <typename Predicate>
  void runMainLoopUntil(Predicate done) {
    // The deadline is 30 seconds of real time, not TestWorld time, so a load that never arrives
    // fails the assert below instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // When no main-loop work is pending, yielding gives the worker threads time to deliver.
      if (!foundation::RunLoop::main().runPending()) std::this_thread::yield();
    }
    // An ASSERT failure here only returns from this helper; the calling test continues and its own
    // checks then fail.
    ASSERT_TRUE(done());
  }

  // at() throws when fewer lists arrived, so callers assert the count first where it is in doubt.
  std::vector<std::string> names(std::size_t list) const {
    std::vector<std::string> out;
    for (const auto& book : recorder.lists.at(list)) out.push_back(book->name());
    return out;
  }

  testsupport::TestWorld world;
  CatalogueTestServer server;
  // Created through create() as a shared_ptr; AScreenThatIsGoneIsNeverCalled drops it while a load
  // runs.
  std::shared_ptr<BookListLoader> loader = BookListLoader::create();
  ScreenRecorder<CityBook> recorder;
  // The server path behind catalogue::newestBooksAddress(), as the tests serve it there and load
  // through that address.
  const std::string newest = "/tovrelle/xml/zuixin.xml";
};

TEST_F(CatalogueLoaderTest, ABookListArrivesWholeHidesTheSpinnerAndCachesTheHotKeywords) {
  // Before settle only the spinner has shown and xmlLoaded() is still false, because the document
  // arrives on a worker.
  serveBooks(newest, {"一", "二"});
  // The hot keywords document is a property list holding an array of one string.
  const std::string keywords = foundation::propertyListToXml(foundation::Value(foundation::Array{"热"}));
  server.serve("/tovrelle/xml/hotkeywords.xml", keywords);

  loader->load();
  EXPECT_EQ(recorder.events, Events{"spinner"});
  EXPECT_FALSE(loader->xmlLoaded());
  world.settle();

  EXPECT_EQ(recorder.events, (Events{"spinner", "list:2", "hide"}));
  EXPECT_TRUE(loader->xmlLoaded());
  EXPECT_EQ(names(0), (std::vector<std::string>{"一", "二"}));
  // The cached keyword file holds exactly the bytes the server sent.
  EXPECT_EQ(foundation::readFile(catalogue::hotKeywordsPath()), keywords);

  // After a successful load, the slow timer's firing adds no event.
  world.advance(catalogue::kSlowLoadingInterval);
  EXPECT_EQ(recorder.events.size(), 3u) << "no slow tip once loaded";
}

TEST_F(CatalogueLoaderTest, EveryBookListStartsAnalyticsAndANewBaseURLServesTheNextLoad) {
  CatalogueTestServer mirror;
  serveBooks(newest, {"默认"});
  server.serve("/tovrelle/xml/allzt.xml", "<zt><item id=\"1\" name=\"t\"/></zt>");
  // BookFields members are positional (bid, author, image, url, desc, name), so the mirror's one
  // book is named "镜像".
  mirror.serve(newest, bookList(bookItem(BookFields{"5", "a", "i", "u", "d", "镜像"})));
  // Publishing with refreshNow false leaves catalogue::baseURL() unchanged until something
  // refreshes the parameters.
  publishOnlineParameters({{catalogue::kBaseURLParameter, mirror.baseURL()}}, /*refreshNow=*/false);

  auto topics = TopicsLoader::create();
  topics->address = [] { return catalogue::allTopicsAddress(); };
  topics->load();
  world.settle();
  EXPECT_TRUE(topics->xmlLoaded());
  EXPECT_EQ(catalogue::baseURL(), server.baseURL()) << "only a book list refreshes the parameters";

  // The address is read before the parameters refresh, so this load's list still comes from the
  // default server ("默认"). Only afterwards does the base URL point at the mirror.
  loader->load();
  world.settle();
  EXPECT_TRUE(UsageAnalytics::isReporting());
  EXPECT_EQ(catalogue::baseURL(), mirror.baseURL());

  // The second load builds its address from the mirror's base URL and gets "镜像".
  loader->load();
  world.settle();
  ASSERT_EQ(recorder.lists.size(), 2u);
  EXPECT_EQ(names(0), std::vector<std::string>{"默认"});
  EXPECT_EQ(names(1), std::vector<std::string>{"镜像"});
}

// A port on which nothing listens while the object lives: connections to it are refused.
class RefusingPort {
 public:
  // Binding to port 0 lets the kernel pick a free loopback port. The socket never listens, so
  // connections are refused while it holds the port.
  RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname uses length as both the buffer size and the returned size.
    socklen_t length = sizeof address;
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    // The port comes back in network byte order.
    port_ = ntohs(address.sin_port);
  }
  // Closing the socket frees the port.
  ~RefusingPort() { ::close(socket_); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int socket_;
  int port_ = 0;
};

TEST_F(CatalogueLoaderTest, AFailedLoadSaysSoAtOnceAndIsNeverCalledSlow) {
  // A well-formed one-item book list. Several cases break or misuse it.
  const std::string good = bookList(bookItem(BookFields{}));
  RefusingPort refusing;
  struct Case {
    const char* what;
    int status;
    std::string body;
  } cases[] = {
      {"connection refused", 0, ""},
      {"error status with a good document", 500, good},
      {"not found", 404, "<html>not found</html>"},
      {"search text too long", 414, ""},
      {"not well-formed", 200, good.substr(0, good.size() - 8) + "</zt>"},
      {"cut off", 200, good.substr(0, good.size() / 2)},
      {"another kind", 200, "<zt><item id=\"1\" name=\"x\"/></zt>"},
  };
  // Events are cleared on each round but lists never are, so the empty check at the end of each
  // round also covers every earlier case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.events.clear();
    if (c.status == 0) {
      // A status of 0 marks the refused-connection case. The lambda captures refusing by
      // reference, and refusing lives until the test ends.
      loader->address = [&refusing] { return refusing.url("/tovrelle/xml/zuixin.xml"); };
    } else {
      loader->address = [] { return catalogue::newestBooksAddress(); };
      // Serving a path again replaces its body and status. A 500 with a good document must still
      // fail, and so must a well-formed topics document ("another kind") under a book list path.
      server.serve(newest, c.body, c.status);
    }

    loader->load();
    world.settle();
    // A failure reports at once, after settling and with no clock advance: hide, then the default
    // failure tip.
    EXPECT_EQ(recorder.events, (Events{"spinner", "hide", "tip:列表加载失败"}));

    world.advance(catalogue::kSlowLoadingInterval);
    EXPECT_EQ(recorder.events.size(), 3u) << "no slow tip for a load that has ended";
    EXPECT_FALSE(loader->xmlLoaded());
    EXPECT_TRUE(recorder.lists.empty());
  }
  // None of the failed loads leaves a cached keyword file.
  EXPECT_FALSE(foundation::fileExists(catalogue::hotKeywordsPath()));

  // A screen with a refresh button says that it tries again, and it does.
  loader->failureTip = catalogue::kLoadFailedRefreshTip;
  // A 503 with an empty body is a failure like the others, now shown with the refresh wording.
  server.serve(newest, "", 503);
  recorder.events.clear();
  loader->load();
  world.settle();
  EXPECT_EQ(recorder.events, (Events{"spinner", "hide", "tip:列表加载失败,点刷新重试"}));
  serveBooks(newest, {"又来了"});
  loader->load();
  world.settle();
  // A successful retry ends with hide and delivers the new list as the first one ever recorded.
  EXPECT_EQ(recorder.events.back(), "hide");
  ASSERT_EQ(recorder.lists.size(), 1u);
  EXPECT_EQ(names(0), std::vector<std::string>{"又来了"});
}

// A load that fails after a newer one began is dropped like its list would be.
TEST_F(CatalogueLoaderTest, AReplacedLoadThatFailsSaysNothing) {
  // The broken path answers 500, but only once released, so its failure comes after the newer load
  // has delivered.
  server.serve("/tovrelle/broken.xml", "", 500);
  serveBooks(newest, {"新"});
  server.holdBack("/tovrelle/broken.xml");
  // The base URL ends in "/tovrelle/", so this reaches the held path.
  loader->address = [this] { return server.baseURL() + "broken.xml"; };
  loader->load();
  loader->address = [] { return catalogue::newestBooksAddress(); };
  loader->load();
  // settle() would wait on the held request, so the main loop runs by hand until the newer list
  // arrives.
  runMainLoopUntil([&] { return !recorder.lists.empty(); });
  server.release("/tovrelle/broken.xml");
  world.settle();
  // The released 500 adds neither hide nor failure tip.
  EXPECT_EQ(recorder.events, (Events{"spinner", "spinner", "list:1", "hide"}));
}

TEST_F(CatalogueLoaderTest, ADocumentArrivingAfterTheSlowTipIsShownAndHidesTheTip) {
  serveBooks(newest, {"迟到"});
  // Held back so the load is still running when the slow interval passes.
  server.holdBack(newest);

  loader->load();
  // Only the clock moves here; the held document cannot arrive, so the timer fires first and shows
  // hide then the slow tip.
  world.clock().advance(catalogue::kSlowLoadingInterval);
  EXPECT_EQ(recorder.events, (Events{"spinner", "hide", kSlowTip}));

  server.release(newest);
  world.settle();
  // The late list is still delivered, followed by a second hide that removes the tip.
  EXPECT_EQ(recorder.events, (Events{"spinner", "hide", kSlowTip, "list:1", "hide"}));
  EXPECT_TRUE(loader->xmlLoaded());
}

TEST_F(CatalogueLoaderTest, AnOlderLoadThatEndsLastIsDropped) {
  // Both paths are served; holding back only old.xml makes the older load finish last.
  serveBooks("/tovrelle/old.xml", {"旧"});
  serveBooks("/tovrelle/new.xml", {"新"});
  server.holdBack("/tovrelle/old.xml");

  loader->address = [this] { return server.baseURL() + "old.xml"; };
  loader->load();
  loader->address = [this] { return server.baseURL() + "new.xml"; };
  loader->load();
  // settle() would wait on the held old.xml, so the main loop runs until the new list arrives.
  runMainLoopUntil([&] { return !recorder.lists.empty(); });
  server.release("/tovrelle/old.xml");
  world.settle();

  ASSERT_EQ(recorder.lists.size(), 1u);
  EXPECT_EQ(names(0), std::vector<std::string>{"新"});
  // The older list, released afterwards, is never delivered.
  EXPECT_EQ(recorder.events, (Events{"spinner", "spinner", "list:1", "hide"}));
}

TEST_F(CatalogueLoaderTest, AnOlderLoadThatEndsFirstIsDropped) {
  serveBooks("/tovrelle/old.xml", {"旧"});
  serveBooks("/tovrelle/new.xml", {"新"});

  loader->address = [this] { return server.baseURL() + "old.xml"; };
  loader->load();
  // Waiting for the executor lets the old document be fetched and parsed before the newer load
  // starts; its handover on the main loop then comes after it has been replaced.
  foundation::BackgroundExecutor::shared().waitIdle();  // parsed, not yet handed over
  loader->address = [this] { return server.baseURL() + "new.xml"; };
  loader->load();
  world.settle();

  ASSERT_EQ(recorder.lists.size(), 1u);
  EXPECT_EQ(names(0), std::vector<std::string>{"新"});
}

TEST_F(CatalogueLoaderTest, AnEarlierLoadsTimerStillFiresDuringARefresh) {
  serveBooks(newest, {"一"});
  server.holdBack(newest);

  loader->load();
  // The first load's timer keeps counting after the second load starts at 5 s.
  world.clock().advance(5);
  loader->load();
  world.clock().advance(5);
  // At 10 s the tip from the first load's timer appears, even though the second load began only 5
  // s earlier.
  EXPECT_EQ(recorder.events, (Events{"spinner", "spinner", "hide", kSlowTip}));

  server.release(newest);
  world.settle();
  EXPECT_EQ(recorder.lists.size(), 1u);
  EXPECT_TRUE(loader->xmlLoaded());
  // Another 5 s puts the second load's start 10 s back, yet no tip follows because a list has
  // arrived.
  world.advance(5);
  EXPECT_EQ(recorder.events, (Events{"spinner", "spinner", "hide", kSlowTip, "list:1", "hide"}));
}

TEST_F(CatalogueLoaderTest, AScreenThatIsGoneIsNeverCalled) {
  serveBooks(newest, {"一"});
  server.holdBack(newest);

  loader->load();
  // Dropping the loader while its document is held must stop every callback. The recorder outlives
  // it and would log any that came.
  loader.reset();
  server.release(newest);
  world.settle();
  world.advance(catalogue::kSlowLoadingInterval);

  EXPECT_EQ(recorder.events, Events{"spinner"});
}

TEST_F(CatalogueLoaderTest, EscapedQueriesReachTheServerAndEveryKindOfListLoads) {
  serveBooks("/tovrelle/tags.php", {"标签书"});
  serveBooks("/tovrelle/search.php", {"搜到"});
  server.serve("/tovrelle/xml/allzt.xml", "<zt><item id=\"12\" name=\"推荐一\"/></zt>");
  server.serve("/tovrelle/xml/alltag.xml", "<tag>" + tagItem("言情", "u") + "</tag>");

  // The tag text holds a space, "&" and "+"; each must be escaped inside the query value.
  loader->address = [] { return catalogue::tagBooksAddress("言情 a&b+c"); };
  loader->load();
  world.settle();
  loader->address = [] { return catalogue::searchAddress("C++ & 书"); };
  loader->load();
  world.settle();

  auto topics = TopicsLoader::create();
  ScreenRecorder<ZhuanTi> topicScreen;
  topicScreen.attach(*topics);
  topics->address = [] { return catalogue::allTopicsAddress(); };
  topics->load();
  auto tags = TagsLoader::create();
  ScreenRecorder<Tag> tagScreen;
  tagScreen.attach(*tags);
  tags->address = [] { return catalogue::allTagsAddress(); };
  tags->load();
  world.settle();

  ASSERT_EQ(recorder.lists.size(), 2u);
  EXPECT_EQ(names(0), std::vector<std::string>{"标签书"});
  EXPECT_EQ(names(1), std::vector<std::string>{"搜到"});
  // targets() lists the request targets the server saw. Spaces become %20, "&" %26, "+" %2B, and
  // non-ASCII text its percent-escaped UTF-8 bytes.
  auto targets = server.targets();
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/tovrelle/tags.php?tag=%E8%A8%80%E6%83%85%20a%26b%2Bc"),
            targets.end());
  EXPECT_NE(std::find(targets.begin(), targets.end(), "/tovrelle/search.php?keyword=C%2B%2B%20%26%20%E4%B9%A6"),
            targets.end());
  ASSERT_EQ(topicScreen.lists.size(), 1u);
  EXPECT_EQ(topicScreen.lists[0][0]->name(), "推荐一");
  EXPECT_TRUE(topics->xmlLoaded());
  ASSERT_EQ(tagScreen.lists.size(), 1u);
  EXPECT_EQ(tagScreen.lists[0][0]->name(), "言情");
  // The tags loader reports through its own recorder with the same spinner, list, hide sequence.
  EXPECT_EQ(tagScreen.events, (Events{"spinner", "list:1", "hide"}));
}

}  // namespace
