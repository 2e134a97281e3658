#pragma once
#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The reader's first-run tip: the page's three tap zones, over a dark veil.
// The phone picture is 320 x 480 points ("tips_reader.png"), the tablet one
// 768 x 1024 ("tips_reader_pad.png"); scale 1 or 2.
graphics::Bitmap drawReaderTips(bool tablet, int scale = 1);

}  // namespace imagegen
