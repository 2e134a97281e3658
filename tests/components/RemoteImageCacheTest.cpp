#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "components/RemoteImageCache.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UrlLoader.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/ImageView.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// A picture of one colour, as PNG bytes.
std::string pictureBytes(graphics::Color color, double width = 12, double height = 16) {
  graphics::Bitmap bitmap({width, height});
  graphics::Context(bitmap).fillRect({0, 0, width, height}, graphics::Fill(color));
  return *graphics::codec::encodePNG(bitmap.cairoSurface());
}

// Serves pictures and other bodies by path and counts the requests of each.
class PictureServer {
 public:
  PictureServer() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      ++requests_[request.path];
      auto it = bodies_.find(request.path);
      if (it == bodies_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(it->second, "image/png");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
  }
  ~PictureServer() {
    server_.stop();
    thread_.join();
  }
  void serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    bodies_[path] = std::move(body);
  }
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
  std::map<std::string, int> requests_;
};

struct ImageCacheTest : ::testing::Test {
  testsupport::TestWorld world;
  PictureServer server;
  std::shared_ptr<foundation::UrlLoader> loader = foundation::UrlLoader::make();
  std::unique_ptr<RemoteImageCache> cache = std::make_unique<RemoteImageCache>(*loader);
  graphics::Image placeholder = graphics::Image::fromData(pictureBytes(graphics::Color::grey(0.5)));
  const graphics::Color red = graphics::Color::rgb(1, 0, 0);

  std::shared_ptr<ui::ImageView> view() { return std::make_shared<ui::ImageView>(graphics::Rect(0, 0, 12, 16)); }
  bool quiet() { return loader->pendingCount() == 0; }
  void waitForLoads() { ASSERT_TRUE(world.runUntil([&] { return quiet(); })); }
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
