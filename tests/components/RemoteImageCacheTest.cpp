#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "components/RemoteImageCache.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UrlLoader.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/ImageView.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// A picture of one colour, as PNG bytes.
std::string pictureBytes(graphics::Color color, double width = 12, double height = 16) {
  graphics::Bitmap bitmap({width, height});
  graphics::Context(bitmap).fillRect({0, 0, width, height}, graphics::Fill(color));
  return *graphics::codec::encodePNG(bitmap.cairoSurface());
}

// Serves pictures and other bodies by path and counts the requests of each;
// on a free port, or on the one given. Each connection takes one request, so
// the server stops at once whoever still holds one.
class PictureServer {
 public:
  explicit PictureServer(int port = 0) {
    server_.set_keep_alive_max_count(1);
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      ++requests_[request.path];
      if (auto failing = statuses_.find(request.path); failing != statuses_.end()) {
        response.status = failing->second.first;
        if (!failing->second.second.empty()) response.set_content(failing->second.second, "text/html");
        return;
      }
      auto it = bodies_.find(request.path);
      if (it == bodies_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(it->second, "image/png");
    });
    port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1) : server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }
  ~PictureServer() {
    server_.stop();
    thread_.join();
  }
  void serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    statuses_.erase(path);
    bodies_[path] = std::move(body);
  }
  // Answers the path with `status` and `page` (none when empty) until it is served.
  void fail(const std::string& path, int status, std::string page = "") {
    std::lock_guard lock(mutex_);
    statuses_[path] = {status, std::move(page)};
  }
  int port() const { return port_; }
  int requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return requests_[path];
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  std::map<std::string, std::pair<int, std::string>> statuses_;
  std::map<std::string, int> requests_;
};

// A path of the test server named after a case.
std::string pathNamed(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '-');
  return "/" + name;
}

// The device's scale for the scope of a test.
class ScopedScale {
 public:
  explicit ScopedScale(double scale) : saved_(foundation::Device::current()) {
    foundation::DeviceInfo device = saved_;
    device.scale = scale;
    foundation::Device::set(device);
  }
  ~ScopedScale() { foundation::Device::set(saved_); }

 private:
  foundation::DeviceInfo saved_;
};

// Holds every worker of the shared pool until the end of the scope. The work
// submitted after them (`probe`) runs only once they are let go, so a probe
// that ran shows the pool had a free worker after all.
class HeldWorkers {
 public:
  HeldWorkers() {
    for (int i = 0; i < 4; ++i) foundation::BackgroundExecutor::shared().submit([this] {
        std::unique_lock lock(mutex_);
        ++holding_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
      });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return holding_ == 4; });
    foundation::BackgroundExecutor::shared().submit([this] { probeRan = true; });
  }
  ~HeldWorkers() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    foundation::BackgroundExecutor::shared().waitIdle();
  }
  std::atomic<bool> probeRan = false;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int holding_ = 0;
  bool released_ = false;
};

struct ImageCacheTest : ::testing::Test {
  testsupport::TestWorld world;
  PictureServer server;
  std::shared_ptr<foundation::UrlLoader> loader = foundation::UrlLoader::make();
  std::unique_ptr<RemoteImageCache> cache = std::make_unique<RemoteImageCache>(*loader);
  ScopedScale scale{2};
  graphics::Image placeholder = graphics::Image::fromData(pictureBytes(graphics::Color::grey(0.5)));
  const graphics::Color red = graphics::Color::rgb(1, 0, 0);

  std::shared_ptr<ui::ImageView> view() { return std::make_shared<ui::ImageView>(graphics::Rect(0, 0, 12, 16)); }
  bool quiet() { return loader->pendingCount() == 0; }
  bool showsPicture(const std::shared_ptr<ui::ImageView>& shown) { return shown->image() != placeholder; }
  void show(const std::string& path) {
    cache->setImageFromUrl(view(), server.url(path), placeholder);
    waitForLoads();
  }
  void waitForLoads() { ASSERT_TRUE(world.runUntil([&] { return quiet(); })); }
  // Whether a new view asking for the path is given its picture from memory, at once.
  bool servedAtOnce(const std::string& path) {
    auto shown = view();
    cache->setImageFromUrl(shown, server.url(path), placeholder);
    return showsPicture(shown);
  }
  static graphics::Color colourOf(const ui::ImageView& view) {
    graphics::Bitmap bitmap({12, 16});
    graphics::Context(bitmap).drawImage(view.image(), graphics::Point{0, 0});
    return bitmap.pixelAt(5, 5);
  }
};

}  // namespace

TEST_F(ImageCacheTest, ThePlaceholderShowsAtOnceAndThePictureWhenItArrives) {
  server.serve("/cover.png", pictureBytes(red));
  auto first = view(), second = view();
  cache->setImageFromUrl(first, server.url("/cover.png"), placeholder);
  cache->setImageFromUrl(second, server.url("/cover.png"), placeholder);
  EXPECT_EQ(first->image(), placeholder);
  waitForLoads();
  EXPECT_NE(first->image(), placeholder);
  EXPECT_EQ(colourOf(*first), red);
  EXPECT_EQ(second->image(), first->image());
  EXPECT_EQ(server.requests("/cover.png"), 1) << "two views waiting for one address make one load";

  auto third = view();
  cache->setImageFromUrl(third, server.url("/cover.png"), placeholder);
  EXPECT_EQ(third->image(), first->image()) << "from memory, at once";
  EXPECT_EQ(server.requests("/cover.png"), 1);
}

TEST_F(ImageCacheTest, AnythingButAPictureFromTheWebLeavesThePlaceholder) {
  server.serve("/page.png", "<html>not a picture</html>");
  fs::path local = world.home() / "local.png";
  foundation::writeFileAtomically(local, pictureBytes(red));
  const std::vector<std::string> addresses = {
      server.url("/page.png"),     // a body that is no picture
      server.url("/missing.png"),  // 404
      "file://" + local.string(),  // not the web
      "ftp://127.0.0.1/cover.png",
      "",
      "http://127.0.0.1:1/refused.png",  // nobody listens
  };
  for (const auto& address : addresses) {
    auto shown = view();
    cache->setImageFromUrl(shown, address, placeholder);
    waitForLoads();
    EXPECT_EQ(shown->image(), placeholder) << address;
  }
  // A body that was no picture is not asked for again.
  cache->setImageFromUrl(view(), server.url("/page.png"), placeholder);
  waitForLoads();
  EXPECT_EQ(server.requests("/page.png"), 1);
}

TEST_F(ImageCacheTest, TheLatestRequestOfAViewWins) {
  server.serve("/red.png", pictureBytes(red));
  server.serve("/blue.png", pictureBytes(graphics::Color::rgb(0, 0, 1)));
  auto shown = view();
  cache->setImageFromUrl(shown, server.url("/red.png"), placeholder);
  cache->setImageFromUrl(shown, server.url("/blue.png"), placeholder);
  waitForLoads();
  EXPECT_EQ(colourOf(*shown), graphics::Color::rgb(0, 0, 1));

  // A request for no picture at all also outranks the one before it.
  auto other = view();
  cache->setImageFromUrl(other, server.url("/red.png").replace(0, 4, "gopher"), placeholder);
  EXPECT_EQ(other->image(), placeholder);
  server.serve("/fresh.png", pictureBytes(red));
  auto late = view();
  cache->setImageFromUrl(late, server.url("/fresh.png"), placeholder);
  cache->setImageFromUrl(late, "not an address", placeholder);
  waitForLoads();
  EXPECT_EQ(server.requests("/fresh.png"), 1);
  EXPECT_EQ(late->image(), placeholder);

  // A view that went away while its picture loaded is left alone.
  server.serve("/gone.png", pictureBytes(red));
  cache->setImageFromUrl(view(), server.url("/gone.png"), placeholder);
  waitForLoads();
}

TEST_F(ImageCacheTest, PicturesOnDiskServeTheNextLaunchUnderNamesWithoutZip) {
  server.serve("/book.zip.png", pictureBytes(red));
  const std::string address = server.url("/book.zip.png");
  cache->setImageFromUrl(view(), address, placeholder);
  waitForLoads();
  const fs::path kept = RemoteImageCache::diskPathFor(address);
  ASSERT_TRUE(fs::is_regular_file(kept));
  EXPECT_TRUE(kept.string().starts_with(foundation::cachesDirectory().string()));
  for (const auto& entry : fs::recursive_directory_iterator(foundation::cachesDirectory())) {
    std::string name = entry.path().filename().string();
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(name.find(".zip"), std::string::npos) << entry.path();
  }

  cache = std::make_unique<RemoteImageCache>(*loader);  // a new launch: nothing in memory
  auto shown = view();
  cache->setImageFromUrl(shown, address, placeholder);
  world.settle();
  EXPECT_EQ(colourOf(*shown), red);
  EXPECT_EQ(server.requests("/book.zip.png"), 1);
}

TEST_F(ImageCacheTest, PicturesLargerThanACoverShowsOrOfTooManyScansAreRefusedAndNotKept) {
  // Covers are capped at 400 points a side: 400 pixels at scale 1, 800 at scale 2.
  const int scans = RemoteImageCache::kMaximumScans;
  struct Case {
    const char* name;
    double scale;
    std::string bytes;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"as wide as the cap at scale 2", 2, testsupport::flatPng(800, 8), true},
      {"a pixel wider than the cap at scale 2", 2, testsupport::flatPng(801, 8), false},
      {"a pixel taller than the cap at scale 1", 1, testsupport::flatPng(8, 401), false},
      {"a strip that is all header", 2, testsupport::withFrameSize(testsupport::progressiveJpeg(16, 16, 0), 16384, 1024),
       false},
      {"the most scans taken", 2, testsupport::progressiveJpeg(64, 64, scans - 6), true},
      {"one scan more", 2, testsupport::progressiveJpeg(64, 64, scans - 5), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedScale device(c.scale);
    const std::string path = pathNamed(c.name);
    server.serve(path, c.bytes);
    auto shown = view();
    cache->setImageFromUrl(shown, server.url(path), placeholder);
    waitForLoads();
    EXPECT_EQ(showsPicture(shown), c.shown);
    EXPECT_EQ(fs::exists(RemoteImageCache::diskPathFor(server.url(path))), c.shown);
    // A refused picture is not fetched again, in this run or at the next.
    show(path);
    cache = std::make_unique<RemoteImageCache>(*loader);
    show(path);
    EXPECT_EQ(server.requests(path), c.shown ? 1 : 2);
  }
}

TEST_F(ImageCacheTest, AKeptFileThatDecodesNoMoreIsRemovedAndThePictureFetchedAgain) {
  server.serve("/cover.png", pictureBytes(red));
  const std::string address = server.url("/cover.png");
  const fs::path kept = RemoteImageCache::diskPathFor(address);
  ASSERT_TRUE(foundation::makeFolders(kept.parent_path()));
  // Kept by a run that took any picture: far more scans than a cover may have.
  ASSERT_TRUE(foundation::writeFileAtomically(kept, testsupport::progressiveJpeg(64, 64, 500)));
  auto shown = view();
  cache->setImageFromUrl(shown, address, placeholder);
  waitForLoads();
  EXPECT_EQ(colourOf(*shown), red);
  EXPECT_EQ(server.requests("/cover.png"), 1);
  EXPECT_EQ(foundation::readFile(kept), pictureBytes(red));

  // Also when the address gives no picture any more: the file goes, not to be decoded again at every launch.
  const std::string gone = server.url("/gone.png");
  const fs::path keptGone = RemoteImageCache::diskPathFor(gone);
  ASSERT_TRUE(foundation::writeFileAtomically(keptGone, testsupport::progressiveJpeg(64, 64, 500)));
  auto other = view();
  cache->setImageFromUrl(other, gone, placeholder);
  waitForLoads();
  EXPECT_FALSE(showsPicture(other));
  EXPECT_FALSE(fs::exists(keptGone));
}

TEST_F(ImageCacheTest, APictureIsKeptAtTheSizeItsViewShowsIt) {
  // 400 x 300 pixels in a view of 20 x 15 points at scale 2.
  server.serve("/large.png", testsupport::flatPng(400, 300));
  auto shown = std::make_shared<ui::ImageView>(graphics::Rect(0, 0, 20, 15));
  cache->setImageFromUrl(shown, server.url("/large.png"), placeholder);
  waitForLoads();
  EXPECT_EQ(shown->image().pixelWidth(), 40);
  EXPECT_EQ(shown->image().pixelHeight(), 30);
  EXPECT_EQ(shown->image().size(), (graphics::Size{20, 15}));
  graphics::Bitmap drawn({20, 15}, 2);
  graphics::Context(drawn).drawImage(shown->image(), graphics::Rect(0, 0, 20, 15));
  EXPECT_EQ(drawn.pixelAt(20, 15), graphics::Color::rgb(0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0));

  // Another view of that size is given the same picture, from memory; one of
  // another size, its own.
  auto same = std::make_shared<ui::ImageView>(graphics::Rect(0, 0, 20, 15));
  cache->setImageFromUrl(same, server.url("/large.png"), placeholder);
  EXPECT_EQ(same->image(), shown->image());
  auto larger = std::make_shared<ui::ImageView>(graphics::Rect(0, 0, 100, 75));
  cache->setImageFromUrl(larger, server.url("/large.png"), placeholder);
  waitForLoads();
  EXPECT_EQ(larger->image().pixelWidth(), 200);
  EXPECT_EQ(server.requests("/large.png"), 1) << "the second size is read from disk";

  // A view larger than the picture, or one not sized yet, is given the picture as it came, never enlarged.
  for (const graphics::Rect frame : {graphics::Rect(0, 0, 300, 225), graphics::Rect()}) {
    SCOPED_TRACE(frame.size.width);
    auto other = std::make_shared<ui::ImageView>(frame);
    cache->setImageFromUrl(other, server.url("/large.png"), placeholder);
    waitForLoads();
    EXPECT_EQ(other->image().pixelWidth(), 400);
    EXPECT_EQ(other->image().pixelHeight(), 300);
  }
}

TEST_F(ImageCacheTest, PicturesDecodeWhileEverySharedWorkerIsBusy) {
  server.serve("/cover.png", pictureBytes(red));
  HeldWorkers held;
  auto shown = view();
  cache->setImageFromUrl(shown, server.url("/cover.png"), placeholder);
  // Neither settling nor waiting for the pool: it is held. Only the main
  // loop's posts run, until the picture shows or ten seconds have passed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!showsPicture(shown) && std::chrono::steady_clock::now() < deadline) {
    foundation::RunLoop::main().waitForPostedTask(0.05);
    foundation::RunLoop::main().runPending();
  }
  EXPECT_EQ(colourOf(*shown), red);
  EXPECT_FALSE(held.probeRan) << "the pool had a free worker: the test held too few";
}

TEST_F(ImageCacheTest, PicturesUnderTheMemoryBudgetServeAtOncePastItTheLeastRecentlyUsedIsReadAgain) {
  // Room for three 12 x 16 pictures.
  cache = std::make_unique<RemoteImageCache>(*loader, 3 * 12 * 16 * 4);
  for (const char* path : {"/a.png", "/b.png", "/c.png", "/d.png"}) server.serve(path, pictureBytes(red));
  for (const char* path : {"/a.png", "/b.png", "/c.png"}) show(path);
  for (const char* path : {"/a.png", "/b.png", "/c.png"}) EXPECT_TRUE(servedAtOnce(path)) << path;
  // a is used again: b is now the least recently used, and makes room for d.
  EXPECT_TRUE(servedAtOnce("/a.png"));
  show("/d.png");
  for (const char* path : {"/a.png", "/c.png", "/d.png"}) EXPECT_TRUE(servedAtOnce(path)) << path;
  EXPECT_FALSE(servedAtOnce("/b.png"));
  waitForLoads();
  // b, read again, is kept in its turn: a, now the least recently used, made room for it.
  for (const char* path : {"/b.png", "/c.png", "/d.png"}) EXPECT_TRUE(servedAtOnce(path)) << path;
  EXPECT_FALSE(servedAtOnce("/a.png"));
  waitForLoads();
  for (const char* path : {"/a.png", "/b.png", "/c.png", "/d.png"}) EXPECT_EQ(server.requests(path), 1) << path;
}

TEST_F(ImageCacheTest, ABudgetOfOnePictureKeepsOnlyTheLatest) {
  cache = std::make_unique<RemoteImageCache>(*loader, 12 * 16 * 4);
  for (const char* path : {"/a.png", "/b.png"}) server.serve(path, pictureBytes(red));
  show("/a.png");
  show("/b.png");
  EXPECT_TRUE(servedAtOnce("/b.png"));
  EXPECT_FALSE(servedAtOnce("/a.png"));
  waitForLoads();
}

TEST_F(ImageCacheTest, AnAddressThatFailedGivesThePictureOnceServed) {
  struct Case {
    const char* name;
    int status;  // 0: nobody listens
    std::string page = "";  // what comes with the status
  };
  for (const Case& c : {Case{"server error", 500}, Case{"refused", 403}, Case{"not found", 404},
                        Case{"server error with its page", 500, "<html><body>Internal Server Error</body></html>"},
                        // Some servers answer a missing picture with a picture of their own: not the cover.
                        Case{"not found with a picture", 404, pictureBytes(graphics::Color::rgb(0, 0, 1))},
                        Case{"connection refused", 0}}) {
    SCOPED_TRACE(c.name);
    const std::string path = pathNamed(c.name);
    int port = server.port();
    std::unique_ptr<PictureServer> later;
    if (c.status) {
      server.fail(path, c.status, c.page);
    } else {
      port = PictureServer().port();  // a port nobody listens on once this server is gone
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + path;
    auto first = view();
    cache->setImageFromUrl(first, address, placeholder);
    waitForLoads();
    ASSERT_FALSE(showsPicture(first));
    EXPECT_FALSE(fs::exists(RemoteImageCache::diskPathFor(address)));

    if (c.status) {
      server.serve(path, pictureBytes(red));
    } else {
      later = std::make_unique<PictureServer>(port);
      ASSERT_EQ(later->port(), port);
      later->serve(path, pictureBytes(red));
    }
    auto second = view();
    cache->setImageFromUrl(second, address, placeholder);
    waitForLoads();
    EXPECT_EQ(colourOf(*second), red);
  }
}
