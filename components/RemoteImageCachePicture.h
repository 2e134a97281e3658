#pragma once
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"

// What the remote image cache makes of a body that came for one view: the
// picture, refused past the caps at the device's scale, made as small as the
// view shows it.
namespace remoteimages {

struct WantedPicture {
  std::string url;
  graphics::codec::DecodeLimits limits;
  double scale = 1;
  // The pixels the view shows the picture in; none when it has no size yet.
  int pixelWidth = 0;
  int pixelHeight = 0;

  // For a view of `size` points on a device of `scale` pixels a point.
  static WantedPicture forSize(std::string url, graphics::Size size, double scale);
  // Pictures are kept by address and the size they are kept at.
  std::string key() const;
};

// Empty (and a log line) when the bytes are no picture or one past the caps.
// A picture larger than the view shows it is shrunk to it, its shape kept:
// drawn once here rather than at every frame, holding kilobytes where it took
// megabytes.
graphics::Image decodePicture(std::string_view bytes, const WantedPicture& wanted);

}  // namespace remoteimages
