#pragma once
// The Unix epoch, Unix timestamps and clock-style durations.

#include <cstdint>
#include <string>

#include "core/utils/date_time.h"

namespace Kestrova::Runtime::Utils {

class TimeHelper {
public:
    static constexpr int64_t SecondsInDay = 86400;

    // 1970-01-01 00:00:00 UTC.
    static DateTime EpochStartTime();
    // Seconds from the epoch to now, with a fraction.
    static double SecondsSinceEpoch();
    // "mm:ss", or "hh:mm:ss" when the hours part is not zero; whole days are not shown. The
    // duration is rounded to the millisecond; a value that is no duration gives "00:00".
    static std::string SecondsToFormattedString(double seconds);
    // The epoch plus the seconds, to the millisecond, in UTC; clamped to years 1 to 9999.
    static DateTime ConvertFromUnixTimestamp(double timestamp);
    // Whole seconds since the epoch, rounded down; unspecified dates count as local time.
    static double ConvertToUnixTimestamp(const DateTime& date);
};

}  // namespace Kestrova::Runtime::Utils
