/*
 * Turns a downloaded body into the picture one view needs. forSize derives the decode caps and the
 * view's pixel size from the device scale. decodePicture decodes within those caps, then shrinks
 * the result to that pixel size. key names the result by address and size together.
 */
#include "components/RemoteImageCachePicture.h"

#include <algorithm>
#include <cmath>

#include "components/RemoteImageCache.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Context.h"

namespace remoteimages {
namespace {

graphics::Image shrunkFor(const graphics::Image& picture, const WantedPicture& wanted) {
  // A view with no size yet gives nothing to shrink to, so the decoded picture is returned whole.
  if (picture.isEmpty() || wanted.pixelWidth <= 0 || wanted.pixelHeight <= 0) return picture;
  // Taking the larger ratio keeps both sides at least as large as the view's: a 1000 x 500 picture
  // for a 200 x 200 view gives max(0.2, 0.4) = 0.4, so 400 x 200, shape kept.
  const double factor = std::max(static_cast<double>(wanted.pixelWidth) / picture.pixelWidth(),
                                 static_cast<double>(wanted.pixelHeight) / picture.pixelHeight());
  // A factor of 1 or more means the picture is no larger than the view, and pictures are never
  // enlarged.
  if (factor >= 1) return picture;
  // Rounding up, with a floor of 1, keeps a very thin side from rounding to nothing.
  const auto shrink = [&](int pixels) { return std::max(1, static_cast<int>(std::ceil(pixels * factor))); };
  graphics::Bitmap bitmap(shrink(picture.pixelWidth()), shrink(picture.pixelHeight()), wanted.scale);
  graphics::Context(bitmap).drawImage(picture, graphics::Rect({}, bitmap.size()));
  return graphics::Image::fromBitmap(bitmap);
}

}  // namespace

WantedPicture WantedPicture::forSize(std::string url, graphics::Size size, double scale) {
  // At scale 2 the side is 800 pixels; the limits are built from that side, its square (640000)
  // and kMaximumScans.
  const int side = static_cast<int>(RemoteImageCache::kLargestPicturePoints * scale);
  const auto pixels = [&](double points) { return size.isEmpty() ? 0 : static_cast<int>(std::ceil(points * scale)); };
  return WantedPicture{std::move(url),
                       {side, static_cast<long long>(side) * side, RemoteImageCache::kMaximumScans},
                       scale,
                       pixels(size.width),
                       pixels(size.height)};
}

std::string WantedPicture::key() const {
  // The same address shown at two sizes gets two keys: a 98 x 130 point view at scale 2 gives
  // pixelWidth 196 and pixelHeight 260, so the key ends in "#196x260".
  return url + "#" + std::to_string(pixelWidth) + "x" + std::to_string(pixelHeight);
}

graphics::Image decodePicture(std::string_view bytes, const WantedPicture& wanted) {
  std::string error;
  graphics::SurfacePtr surface = graphics::codec::decode(bytes, error, wanted.limits);
  if (!surface) {
    foundation::logWarning("picture refused: " + error + ": " + wanted.url);
    return {};
  }
  return shrunkFor(graphics::Image::fromSurface(std::move(surface)), wanted);
}

}  // namespace remoteimages
