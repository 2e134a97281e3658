#pragma once
#include "platform/foundation/Device.h"
#include "platform/graphics/Geometry.h"

// The size of one page of the reader, worked out at the moment of use:
// 768 x 1024 on tablets, 320 x 568 on 568-point phones, 320 x 480 otherwise.
inline graphics::Size readerPageSize() {
  if (foundation::Device::isTablet()) return {768, 1024};
  if (foundation::Device::isPhone568()) return {320, 568};
  return {320, 480};
}
