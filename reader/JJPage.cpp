/*
 * Maps a view size to its page rectangle; a 320 x 480 phone view gives (10, 10, 300, 400).
 */
#include "reader/JJPage.h"

#include "platform/foundation/Device.h"

graphics::Rect JJPage::rectForViewSize(graphics::Size viewSize) {
  if (foundation::Device::isTablet()) return {60, 40, viewSize.width - 120, viewSize.height - 140};
  return {10, 10, viewSize.width - 20, viewSize.height - 80};
}
