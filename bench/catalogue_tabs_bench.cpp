// The catalogue's tabs. Rows: building every row of a 2,000-book list (each
// cell from its interface file, both download queues read for it) against
// the same cells built without the store, with nothing changed on disk so no
// row may write the store. Cloud: one step of the tag cloud for 14 and for
// 200 labels against a 60 Hz frame. Prints each ratio after the table.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "catalogue/BookFiles.h"
#include "catalogue/CatalogueScreen.h"
#include "catalogue/CityBookListViewController.h"
#include "catalogue/CityTableCell.h"
#include "catalogue/DownloadStore.h"
#include "catalogue/RTagCloudView.h"
#include "components/Aes256.h"
#include "components/Base64Codec.h"
#include "components/GradientButton.h"
#include "components/RemoteImageCache.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBooks = 2000;
// Books 0–99 are queued as downloading and books 100–199 as downloaded.
constexpr int kQueued = 100;  // books downloading, and as many downloaded
// One frame at 60 Hz is about 0.01667 seconds.
constexpr double kFrame = 1.0 / 60;

// The key is read on every call, so the document World builds uses the configuration from World's
// first Config::reload.
std::string encrypted(const std::string& text) {
  return Base64Codec::encodeBase64(*AES256EncryptWithKey(text, foundation::Config::string("catalogueKey", "")));
}

// These addresses are only compared as keys: they match the url attributes of the document, so
// queue lookups find rows 0–199. Nothing is fetched from them.
std::string url(int book) { return "http://127.0.0.1/tovrelle/books/" + std::to_string(book) + ".zip"; }
std::string title(int book) { return "第" + std::to_string(book) + "本书"; }

std::string bookListDocument() {
  std::string description;
  for (int i = 0; i < 15; ++i) description += "少年踏上江湖路，一剑一马走天涯。";
  std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n";
  for (int i = 0; i < kBooks; ++i) {
    // The image attribute is left empty and unencrypted, unlike the others.
    doc += "<item id=\"" + std::to_string(i) + "\" author=\"" + encrypted("作者" + std::to_string(i)) +
           "\" image=\"\" url=\"" + encrypted(url(i)) + "\" des=\"" + encrypted(description) + "\" name=\"" +
           encrypted(title(i)) + "\"/>\n";
  }
  return doc + "</book>\n";
}

// A home of its own with a catalogue served on the loopback interface, and
// the newest list loaded into its screen.
struct World {
  World() {
    std::string pattern = (fs::temp_directory_path() / "tabs-bench-XXXXXX").string();
    // mkdtemp rewrites the pattern in place with the folder it made. If it fails, a fixed folder
    // under the temporary directory is used instead.
    home = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path() / "tabs-bench";
    // The home folder is set before defaults and configuration are reopened, so both read from
    // this home and not the user's.
    foundation::setHomeDirectory(home);
    foundation::UserDefaults::reopenStandard();
    foundation::Config::reload();
    foundation::DeviceInfo phone;
    foundation::Device::presetNamed("phone", phone);
    foundation::Device::set(phone);
    // The main run loop is driven by a manual clock that starts at 1000.0 seconds.
    foundation::RunLoop::main().reset(clock);
    ui::installInterfaceLoader();

    const std::string document = bookListDocument();
    server.Get("/tovrelle/xml/zuixin.xml", [document](const httplib::Request&, httplib::Response& response) {
      response.set_content(document, "text/xml");
    });
    // Binding to any free port, then waiting until the listening thread runs, keeps the screen's
    // request from reaching a closed socket.
    const int port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    // The catalogue base address can name the port only after binding, so the configuration is
    // written and reloaded here.
    foundation::writeFileAtomically(home / "config.json", "{\"catalogueBaseURL\": \"http://127.0.0.1:" +
                                                              std::to_string(port) + "/tovrelle/\"}");
    foundation::Config::reload();

    foundation::Dictionary downloading, downloaded;
    for (int i = 0; i < kQueued; ++i) {
      downloading[url(i)] = title(i);
      downloaded[url(kQueued + i)] = title(kQueued + i);
      // Folders are made for the downloaded books, so they exist on disk for those rows.
      foundation::makeFolders(catalogue::bookFolder(title(kQueued + i)));
    }
    catalogue::storeDownloadingQueue(downloading);
    catalogue::storeDownloadedQueue(downloaded);
    // Flushed before the preferences folder is removed below, so the queues are in the store when
    // it is read.
    foundation::UserDefaults::standard().flush();

    screen = std::make_shared<CityBookListViewController>();
    // Asking for the view loads it, which starts the list request.
    screen->view();
    // Polls for at most 1,000 rounds of at least 5 ms each, draining background work and main-loop
    // tasks until the list has loaded.
    for (int i = 0; i < 1000 && !screen->xmlLoaded(); ++i) {
      foundation::BackgroundExecutor::shared().waitIdle();
      foundation::RunLoop::main().runPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // From here on, anything that reaches the disk is a row writing the store.
    foundation::BackgroundExecutor::shared().waitIdle();
    // After this the preferences folder is gone, so any file that appears there later was written
    // by building rows; storeWritten tests exactly that.
    fs::remove_all(foundation::preferencesDirectory());
  }
  ~World() {
    // The server is stopped first, so that listen_after_bind returns and the join can finish.
    server.stop();
    thread.join();
    std::error_code ec;
    fs::remove_all(home, ec);
  }

  bool storeWritten() const {
    foundation::BackgroundExecutor::shared().waitIdle();
    return !foundation::listFolder(foundation::preferencesDirectory()).value_or(std::vector<std::string>{}).empty();
  }

  fs::path home;
  std::shared_ptr<foundation::ManualClock> clock = std::make_shared<foundation::ManualClock>(1000.0);
  httplib::Server server;
  std::thread thread;
  std::shared_ptr<CityBookListViewController> screen;
};

World& world() {
  // Built on the first call and shared by every benchmark and by the reporter; it is torn down at
  // program exit.
  static World w;
  return w;
}

void rowsWithTheStore(benchmark::State& state) {
  auto& screen = *world().screen;
  if (!screen.xmlLoaded() || screen.allBooks().size() != kBooks) return state.SkipWithError("the list did not load");
  auto table = screen.tableView();
  for (auto _ : state) {
    // Every row of section 0 goes through the screen's own cell path, which reads both download
    // queues.
    for (int row = 0; row < kBooks; ++row) benchmark::DoNotOptimize(screen.cellForRowAtIndexPath(*table, {0, row}));
  }
  state.SetItemsProcessed(state.iterations() * kBooks);
}

// The same cells and contents, the button in its download look, no queue read.
void rowsWithoutTheStore(benchmark::State& state) {
  auto& screen = *world().screen;
  const auto placeholder = graphics::Image::named("placeholder.jpg");
  const auto downloadLook = catalogue::stretchedFromMiddle(graphics::Image::named("downloadbtn_bg.png"));
  for (auto _ : state) {
    for (int row = 0; row < kBooks; ++row) {
      const auto& book = screen.allBooks()[static_cast<std::size_t>(row)];
      auto cell = std::make_shared<CityTableCell>();
      // Each book has an empty image address, so only the placeholder is shown.
      RemoteImageCache::shared().setImageFromUrl(cell->imgView(), book->image(), placeholder);
      cell->name()->setFont(graphics::Font::named(catalogue::kListFontName, catalogue::kListFontSize));
      cell->name()->setText(book->name());
      cell->desc()->setText(book->desc());
      cell->author()->setText(book->author());
      cell->setBackgroundView(catalogue::alternateRowBackground(row));
      auto& button = *cell->downloadButton();
      button.setTitle(CityBookListViewController::kDownloadTitle);
      button.setBackgroundImage(downloadLook);
      button.titleLabel()->setFont(graphics::Font::systemFont(12));
      button.setTitleColor(graphics::Color::black());
      // An empty handler stands in for the screen's download action, so the cost of attaching one
      // is still counted.
      button.handleControlEvent(ui::ControlEvent::touchUpInside, [] {});
      benchmark::DoNotOptimize(cell);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBooks);
}

// A data source with a count the benchmark sets, naming each tag by its index.
struct Words : RTagCloudViewDatasource {
  int count = 0;
  int numberOfTags(RTagCloudView&) override { return count; }
  std::string tagNameOfIndex(RTagCloudView&, int index) override { return "标签" + std::to_string(index); }
};

void cloudStep(benchmark::State& state) {
  // The cloud uses nothing of the World, but its setup is still needed: device preset,
  // manual-clock run loop and interface loader.
  world();
  auto cloud = std::make_shared<RTagCloudView>(graphics::Rect(0, 0, 320, 280));
  auto words = std::make_shared<Words>();
  words->count = static_cast<int>(state.range(0));
  cloud->setDataSource(words);
  foundation::RunLoop::main().runPending();  // the reload's fade of no labels ends at once
  if (cloud->numberOfTags() != words->count) return state.SkipWithError("the cloud did not load");
  // One animation step per iteration, at the size the argument gives.
  for (auto _ : state) cloud->update();
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds_[run.benchmark_name()] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto with = seconds_.find("rows/with the store"), without = seconds_.find("rows/without the store");
    if (with != seconds_.end() && without != seconds_.end())
      std::printf("\nrows ratio = %.2f  (with the store / without; target: at most 2.00)\n",
                  with->second / without->second);
    // This is printed even when the row benchmarks were filtered out, and then world() builds the
    // World here.
    std::printf("store writes while building unchanged rows: %s\n", world().storeWritten() ? "some" : "none");
    // The registered names are "cloud step/14" and "cloud step/200". A step of 50 µs prints
    // 0.00005 / 0.01667 ≈ 0.0030.
    for (const auto& [labels, name] : std::map<int, std::string>{{14, "cloud step 14"}, {200, "cloud step"}}) {
      auto step = seconds_.find("cloud step/" + std::to_string(labels));
      if (step == seconds_.end()) continue;
      std::printf("%s ratio = %.4f  (%d labels, one step / a 60 Hz frame; target: at most 0.05)\n", name.c_str(),
                  step->second / kFrame, labels);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  // The only interface class registered here, since this bench does not run the application's full
  // registration.
  registerGradientButtonInterfaceClass();
  benchmark::RegisterBenchmark("rows/with the store", rowsWithTheStore)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("rows/without the store", rowsWithoutTheStore)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cloud step", cloudStep)->Arg(14)->Arg(200)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
