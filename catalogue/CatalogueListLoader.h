#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "catalogue/CatalogueDocumentParser.h"
#include "catalogue/CatalogueFetch.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/RunLoop.h"

namespace catalogue {

inline constexpr double kSlowLoadingInterval = 10.0;
inline constexpr const char* kSlowLoadingTip = "有点慢哦,稍等会儿..";
// A list that could not be loaded (refused, an error answer, a broken
// document) says so at once; a screen with a refresh button says it tries again.
inline constexpr const char* kLoadFailedTip = "列表加载失败";
inline constexpr const char* kLoadFailedRefreshTip = "列表加载失败,点刷新重试";

// Fetches and parses one catalogue document on the calling (worker) thread.
// Nothing unless the answer was 2xx and the document whole and well-formed.
template <typename Record>
std::optional<typename CatalogueDocumentParser<Record>::List> fetchCatalogueList(const std::string& url) {
  CatalogueDocumentParser<Record> parser;
  std::function<bool(std::string_view)> feed = [&parser](std::string_view bytes) { return parser.feed(bytes); };
  if (!fetchStreaming(url, feed).succeeded()) return std::nullopt;
  return parser.finish();
}

// What follows every completed book list, whichever screen asked for it:
// the hot keywords are cached on a worker of their own, and usage analytics
// is started and asked for fresh online parameters.
void didCompleteBookList();

}  // namespace catalogue

// The loading procedure that the catalogue's list screens share: a spinner
// while the document loads, the slow-loading tip after 10 s, the document
// fetched and parsed on a worker, and its records handed to the screen on the
// main thread.
//
// Every load parses into a list of its own and hands it over whole, tagged
// with the load's generation; a list from a load that a newer one has
// replaced is dropped, so two workers never fill one list and a half list is
// never shown. A failed load hands over no list: it takes the spinner away at
// once and says the list could not be loaded, and its slow tip no longer
// shows, since nothing is on its way. A slow answer is not a failure: it gets
// the slow tip, until it arrives or the fetch gives up.
//
// The screen plugs in through the callbacks, all run on the main thread. The
// worker and the timers hold the loader weakly: a screen that is gone is
// never called.
template <typename Record>
class CatalogueListLoader : public std::enable_shared_from_this<CatalogueListLoader<Record>> {
 public:
  using List = typename CatalogueDocumentParser<Record>::List;

  static std::shared_ptr<CatalogueListLoader> create() {
    return std::shared_ptr<CatalogueListLoader>(new CatalogueListLoader());
  }

  // The document's address, formed on the worker when a load begins so that
  // the base URL is read anew every time. Must be safe to call off the main thread.
  std::function<std::string()> address;
  // Show a new loading spinner and make it the screen's current overlay.
  std::function<void()> onShowSpinner;
  // Hide the screen's current overlay, animated.
  std::function<void()> onHideOverlay;
  // Show a short tip (a new tip overlay, hidden after 2.0 s) as the screen's
  // new current overlay.
  std::function<void(const std::string&)> onShowTip;
  // The new list, in document order: replace the model and reload the table.
  std::function<void(List)> onListArrived;
  // What a failed load says.
  std::string failureTip = catalogue::kLoadFailedTip;

  // The document has been parsed to its end since the last load began.
  bool xmlLoaded() const { return xmlLoaded_; }
  std::uint64_t generation() const { return generation_; }

  // A load, at view loading and at every refresh.
  void load() {
    xmlLoaded_ = false;
    failed_ = false;
    ++generation_;
    showLoading();
    downloadAndParseXML(generation_);
  }

  void showLoading() {
    if (onShowSpinner) onShowSpinner();
    // Each load keeps its own timer: an earlier load's timer can show the tip
    // during a later load, as a user who refreshes in a hurry would expect.
    std::weak_ptr<CatalogueListLoader> weak = this->weak_from_this();
    foundation::RunLoop::main().runAfter(catalogue::kSlowLoadingInterval, [weak] {
      if (auto self = weak.lock()) self->loadXmlTimeOut();
    });
  }

  void showTips(const std::string& text) {
    if (onShowTip) onShowTip(text);
  }

 private:
  CatalogueListLoader() = default;

  void loadXmlTimeOut() {
    if (xmlLoaded_ || failed_) return;
    if (onHideOverlay) onHideOverlay();
    showTips(catalogue::kSlowLoadingTip);
  }

  void downloadAndParseXML(std::uint64_t generation) {
    std::weak_ptr<CatalogueListLoader> weak = this->weak_from_this();
    // The fetch waits on the server: a thread of its own, never a worker of the pool.
    foundation::BackgroundExecutor::shared().submitWaiting([weak, generation, address = address] {
      auto list = catalogue::fetchCatalogueList<Record>(address ? address() : std::string());
      if (!list) {
        foundation::RunLoop::main().post([weak, generation] {
          if (auto self = weak.lock()) self->loadFailed(generation);
        });
        return;
      }
      if constexpr (std::is_same_v<Record, CityBook>) catalogue::didCompleteBookList();
      foundation::RunLoop::main().post([weak, generation, list = std::move(*list)]() mutable {
        if (auto self = weak.lock()) self->listArrived(generation, std::move(list));
      });
    });
  }

  void listArrived(std::uint64_t generation, List list) {
    if (generation != generation_) return;
    xmlLoaded_ = true;
    if (onListArrived) onListArrived(std::move(list));
    if (onHideOverlay) onHideOverlay();
  }

  void loadFailed(std::uint64_t generation) {
    if (generation != generation_) return;
    failed_ = true;
    if (onHideOverlay) onHideOverlay();
    showTips(failureTip);
  }

  bool xmlLoaded_ = false;
  // The current load has ended without a list.
  bool failed_ = false;
  std::uint64_t generation_ = 0;
};

using BookListLoader = CatalogueListLoader<CityBook>;
using TopicsLoader = CatalogueListLoader<ZhuanTi>;
using TagsLoader = CatalogueListLoader<Tag>;
