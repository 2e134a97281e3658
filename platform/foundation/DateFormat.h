#pragma once
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace foundation {

// A date as text in the device's time zone (the TZ setting), laid out by a
// pattern in the platform's date-format letters: "yyyy" the year, "yy" its
// last two digits, "MM"/"M" the month, "dd"/"d" the day, "HH"/"H" the hour
// from 0 to 23, "mm"/"m" the minute, "ss"/"s" the second; doubled letters pad
// to two digits. Any other character stands for itself, and text in single
// quotes is copied as it is ("''" is one quote). A date that is no moment
// (not finite, or past what the calendar can hold) gives the empty text.
//   formatDate(date, "yyyy-MM-dd HH:mm:ss") -> "2014-03-09 08:05:00"
std::string formatDate(Date date, std::string_view pattern);

}  // namespace foundation
