#pragma once
#include <optional>

#include "platform/foundation/Value.h"

namespace foundation {

// The calendar moment now, from the system's real-time clock. Dates shown or
// stored (the reader's clock, a download's time) are taken here, so that a
// test can stand the calendar still.
Date currentDate();

namespace testing {
// Until reset with nullopt, currentDate() returns `date`.
void setCurrentDate(std::optional<Date> date);
}  // namespace testing

}  // namespace foundation
