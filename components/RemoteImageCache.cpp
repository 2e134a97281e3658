#include "components/RemoteImageCache.h"

#include <openssl/evp.h>

#include <list>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "components/RemoteImageCachePicture.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UrlLoader.h"
#include "platform/ui/ImageView.h"

namespace {

constexpr const char* kFolderName = "RemoteImages";
// Views that went away leave their tickets behind; they are swept past this many.
constexpr std::size_t kTicketSweepThreshold = 256;

// Hexadecimal SHA-256 of the address: a name of letters and digits only.
std::string digestOf(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (unsigned int i = 0; i < length; ++i) {
    name += kHex[digest[i] >> 4];
    name += kHex[digest[i] & 0xF];
  }
  return name;
}

std::size_t pixelBytes(const graphics::Image& image) {
  return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

}  // namespace

using remoteimages::WantedPicture;

struct RemoteImageCache::State : std::enable_shared_from_this<RemoteImageCache::State> {
  State(foundation::UrlLoader& loader, std::size_t memoryBudget) : loader(loader), memoryBudget(memoryBudget) {}

  struct Waiter {
    std::weak_ptr<ui::ImageView> view;
    std::uint64_t ticket = 0;
  };
  struct Kept {
    graphics::Image image;
    std::list<std::string>::iterator recency;
  };

  foundation::UrlLoader& loader;
  const std::size_t memoryBudget;
  std::unordered_map<std::string, Kept> memory;
  std::list<std::string> recency;  // most recently used first
  std::size_t memoryBytes = 0;
  // Views waiting for each picture being read or fetched; the first arrival starts it.
  std::unordered_map<std::string, std::vector<Waiter>> waiting;
  // The ticket of the latest request of each view: an older one that arrives late is dropped.
  std::map<const ui::ImageView*, Waiter> latest;
  std::uint64_t lastTicket = 0;
  // Addresses whose body was no picture: asking again would give the same.
  std::unordered_set<std::string> notPictures;
  // Reading and decoding, one picture at a time. Its work holds no state, so
  // the state is always let go of on the main thread.
  foundation::SerialQueue decoding{foundation::SerialQueue::kOwnThread};

  std::optional<graphics::Image> remembered(const std::string& key) {
    auto it = memory.find(key);
    if (it == memory.end()) return std::nullopt;
    recency.splice(recency.begin(), recency, it->second.recency);
    return it->second.image;
  }

  void remember(const std::string& key, const graphics::Image& image) {
    if (memory.contains(key)) return;
    recency.push_front(key);
    memory[key] = Kept{image, recency.begin()};
    memoryBytes += pixelBytes(image);
    while (memoryBytes > memoryBudget && recency.size() > 1) {
      auto oldest = memory.find(recency.back());
      memoryBytes -= pixelBytes(oldest->second.image);
      memory.erase(oldest);
      recency.pop_back();
    }
  }

  std::uint64_t issueTicket(const std::shared_ptr<ui::ImageView>& view) {
    if (latest.size() > kTicketSweepThreshold) {
      std::erase_if(latest, [](const auto& entry) { return entry.second.view.expired(); });
    }
    const std::uint64_t ticket = ++lastTicket;
    latest[view.get()] = Waiter{view, ticket};
    return ticket;
  }

  void request(const std::shared_ptr<ui::ImageView>& view, const std::string& url) {
    const std::uint64_t ticket = issueTicket(view);
    const auto wanted = WantedPicture::forSize(url, view->bounds().size, foundation::Device::current().scale);
    if (auto image = remembered(wanted.key())) return deliverTo(Waiter{view, ticket}, *image);
    auto& queue = waiting[wanted.key()];
    queue.push_back(Waiter{view, ticket});
    if (queue.size() == 1) readFromDisk(wanted);
  }

  // A kept file that does not decode within the caps (damaged, or kept
  // before they held) is removed, not decoded again at every launch.
  void readFromDisk(const WantedPicture& wanted) {
    std::weak_ptr<State> weak = weak_from_this();
    decoding.submit([weak, wanted] {
      const auto path = diskPathFor(wanted.url);
      const auto bytes = foundation::readFile(path);
      graphics::Image image = bytes ? remoteimages::decodePicture(*bytes, wanted) : graphics::Image();
      if (bytes && image.isEmpty()) foundation::removeAll(path);
      foundation::RunLoop::main().post([weak, wanted, image] {
        auto state = weak.lock();
        if (!state) return;
        if (!image.isEmpty()) return state->arrived(wanted, image);
        state->fetch(wanted);
      });
    });
  }

  void fetch(const WantedPicture& wanted) {
    foundation::UrlRequest request;
    request.url = wanted.url;
    request.timeout = kTimeout;
    request.maxBytes = kMaximumPictureBytes;
    std::weak_ptr<State> weak = weak_from_this();
    loader.load(request, [weak, wanted](const foundation::UrlResult& result) {
      auto state = weak.lock();
      if (!state) return;
      if (result.error || result.data.empty()) return state->failed(wanted, false);
      state->decode(wanted, std::string(result.data.begin(), result.data.end()));
    });
  }

  // Only a picture that decoded within the caps is written to disk.
  void decode(const WantedPicture& wanted, std::string bytes) {
    std::weak_ptr<State> weak = weak_from_this();
    decoding.submit([weak, wanted, bytes = std::move(bytes)] {
      graphics::Image image = remoteimages::decodePicture(bytes, wanted);
      if (!image.isEmpty()) {
        const auto path = diskPathFor(wanted.url);
        if (foundation::makeFolders(path.parent_path())) foundation::writeFileAtomically(path, bytes);
      }
      foundation::RunLoop::main().post([weak, wanted, image] {
        auto state = weak.lock();
        if (!state) return;
        if (image.isEmpty()) return state->failed(wanted, true);
        state->arrived(wanted, image);
      });
    });
  }

  void arrived(const WantedPicture& wanted, const graphics::Image& image) {
    remember(wanted.key(), image);
    auto waiters = takeWaiters(wanted.key());
    for (const auto& waiter : waiters) deliverTo(waiter, image);
  }

  // The placeholder stays where it is. A load that failed may succeed later;
  // a body that is no picture (or one past the caps) would come the same again.
  void failed(const WantedPicture& wanted, bool notAPicture) {
    if (notAPicture) notPictures.insert(wanted.url);
    takeWaiters(wanted.key());
  }

  std::vector<Waiter> takeWaiters(const std::string& key) {
    auto it = waiting.find(key);
    if (it == waiting.end()) return {};
    auto waiters = std::move(it->second);
    waiting.erase(it);
    return waiters;
  }

  void deliverTo(const Waiter& waiter, const graphics::Image& image) {
    auto view = waiter.view.lock();
    if (!view) return;
    auto it = latest.find(view.get());
    if (it == latest.end() || it->second.ticket != waiter.ticket) return;
    latest.erase(it);
    view->setImage(image);
  }
};

RemoteImageCache& RemoteImageCache::shared() {
  // Never destroyed: loads may still report while static destructors run.
  static auto* cache = new RemoteImageCache(foundation::UrlLoader::shared());
  return *cache;
}

RemoteImageCache::RemoteImageCache(foundation::UrlLoader& loader, std::size_t memoryBudget)
    : state_(std::make_shared<State>(loader, memoryBudget)) {}

RemoteImageCache::~RemoteImageCache() = default;

std::filesystem::path RemoteImageCache::diskPathFor(const std::string& url) {
  return foundation::cachesDirectory() / kFolderName / digestOf(url);
}

void RemoteImageCache::setImageFromUrl(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                                       const graphics::Image& placeholder) {
  if (!view) return;
  view->setImage(placeholder);
  if (!foundation::isWebAddress(url) || state_->notPictures.contains(url)) {
    // Whatever the view waited for before is no longer wanted.
    state_->latest.erase(view.get());
    return;
  }
  state_->request(view, url);
}
