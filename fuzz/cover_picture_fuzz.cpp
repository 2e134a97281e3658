// Covers: any bytes a catalogue serves as a picture decode, within a bounded
// time and memory, to nothing or to a picture within the caps, no larger than
// the cell that shows it needs.
#include "components/RemoteImageCachePicture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A cover cell of the catalogue's lists at two pixels a point.
  const auto wanted = remoteimages::WantedPicture::forSize("http://covers/1.jpg", {60, 80}, 2);
  const graphics::Image picture = remoteimages::decodePicture(fuzzsupport::bytesOf(data, size), wanted);
  if (picture.isEmpty()) return 0;
  const int width = picture.pixelWidth(), height = picture.pixelHeight();
  fuzzsupport::expect(width > 0 && height > 0, "a decoded picture has pixels");
  fuzzsupport::expect(width <= wanted.limits.maxSide && height <= wanted.limits.maxSide,
                      "a picture past the side cap is refused");
  // Shrunk to fill the cell, its shape kept: one side at most the cell's
  // (a pixel more for rounding up).
  fuzzsupport::expect(width <= wanted.pixelWidth + 1 || height <= wanted.pixelHeight + 1,
                      "a picture larger than its cell is kept at the cell's size");
  return 0;
}
