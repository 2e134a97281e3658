#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace foundation {
class UrlLoader;
}
namespace ui {
class ImageView;
}

// Sets image views' images from web addresses: the placeholder at once, the
// picture when it arrives. Pictures are kept in memory (the most recently
// used, up to a budget) at the size their view shows them, and on disk under
// the caches folder as they came, named by a digest of the address, so the
// next launch shows them without a load; a name never holds ".zip", which the
// unpacking takes for a download.
//
// Pictures come from outside, so each has a budget: one larger than any
// cover shows, or a JPEG of more scans than encoders write, is refused before
// it is decoded. Reading and decoding run on a queue of the cache's own, one
// picture at a time, never on the shared workers. Only a picture that decoded
// within the caps is kept on disk; a kept file that no longer decodes is
// removed.
//
// Loads go through the platform's URL loader, never the download queue, so
// covers neither join the downloads' badge nor fall to cancelling them all.
// Only http and https addresses are loaded; an address of another kind, a
// failed load or a body that is no picture leaves the placeholder. A failed
// load is tried again at the next request; a body refused as a picture is not
// asked for again. Every call comes on the main thread.
class RemoteImageCache {
 public:
  static RemoteImageCache& shared();
  explicit RemoteImageCache(foundation::UrlLoader& loader, std::size_t memoryBudget = kMemoryBudget);
  ~RemoteImageCache();
  RemoteImageCache(const RemoteImageCache&) = delete;
  RemoteImageCache& operator=(const RemoteImageCache&) = delete;

  // The view shows `placeholder` now and the picture at `url` once it is
  // here. A later call for the same view wins over an earlier one still
  // loading; a view that has gone is left alone.
  void setImageFromUrl(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                       const graphics::Image& placeholder);

  // Where the pictures of the address are kept on disk.
  static std::filesystem::path diskPathFor(const std::string& url);

  // No picture is larger than this.
  static constexpr std::int64_t kMaximumPictureBytes = 4 << 20;
  static constexpr double kTimeout = 15.0;
  // What decoded pictures may take in memory, in pixel bytes.
  static constexpr std::size_t kMemoryBudget = 32u << 20;
  // Covers show at most 98 x 130 points (a tablet's row). A picture of more
  // than this many points a side, at the device's scale, is refused.
  static constexpr double kLargestPicturePoints = 400;
  // Progressive JPEGs have about ten scans; each costs a pass over the picture.
  static constexpr int kMaximumScans = 100;

 private:
  struct State;
  std::shared_ptr<State> state_;
};
