#pragma once
#include "platform/graphics/Bitmap.h"

namespace imagegen {

// The reader's first-run tip: the page's three tap zones, over a dark veil.
// The phone picture is 320 x 480 points drawn at twice the pixels
// ("tips_reader.png"), the tablet one 768 x 1024 ("tips_reader_pad.png").
graphics::Bitmap drawReaderTips(bool tablet);

}  // namespace imagegen
