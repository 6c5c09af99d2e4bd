/*
 * Converts between Unix seconds and DateTime and prints durations as clock text. Incoming seconds
 * pass through ToMilliseconds, which rounds them and refuses values that do not fit; the callers
 * then log a warning and use a substitute.
 */
#include "core/utils/time_helper.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"

namespace Kestrova::Runtime::Utils {

namespace {

// At least two digits; a negative part keeps its sign in front.
std::string TwoDigits(int64_t v) {
    char buf[32];
    // The sign is written apart because it would count towards the width: -5 gives "-05", not
    // "-5".
    std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld", static_cast<long long>(v < 0 ? -v : v));
    return buf;
}

// Half away from zero, as the platform rounds durations.
bool ToMilliseconds(double seconds, int64_t& out) {
    double ms = seconds * 1000.0;
    // Keeps the cast below within the 64-bit range, whose limit is about 9.22e18.
    if (!std::isfinite(ms) || std::fabs(ms) > 9.2e18) return false;
    // The cast cuts towards zero, so the added half makes 2.5 into 3 and -2.5 into -3.
    out = static_cast<int64_t>(ms >= 0 ? ms + 0.5 : ms - 0.5);
    return true;
}

}  // namespace

DateTime TimeHelper::EpochStartTime() {
    DateTime epoch;
    DateTime::TryFromUnixMilliseconds(0, DateTimeKind::Utc, epoch);
    return epoch;
}

double TimeHelper::SecondsSinceEpoch() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

std::string TimeHelper::SecondsToFormattedString(double seconds) {
    int64_t ms = 0;
    if (!ToMilliseconds(seconds, ms)) {
        engine::Log::Warning(engine::Format("TimeHelper : {0} seconds is no duration; showing 00:00", seconds));
        return "00:00";
    }
    int64_t total_seconds = ms / 1000;
    // Whole days drop out: 90000 seconds are 25 hours and print as "01:00:00".
    int64_t hours = total_seconds / 3600 % 24;
    int64_t minutes = total_seconds / 60 % 60;
    int64_t secs = total_seconds % 60;
    if (hours != 0) return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
    return TwoDigits(minutes) + ":" + TwoDigits(secs);
}

DateTime TimeHelper::ConvertFromUnixTimestamp(double timestamp) {
    int64_t ms = 0;
    DateTime out;
    if (ToMilliseconds(timestamp, ms) && DateTime::TryFromUnixMilliseconds(ms, DateTimeKind::Utc, out)) return out;
    engine::Log::Warning(engine::Format("TimeHelper : The timestamp {0} is outside years 1 to 9999", timestamp));
    // NaN is not greater than 0 and so takes the lower limit.
    ms = timestamp > 0 ? DateTime::kMaxUnixMilliseconds : DateTime::kMinUnixMilliseconds;
    DateTime::TryFromUnixMilliseconds(ms, DateTimeKind::Utc, out);
    return out;
}

double TimeHelper::ConvertToUnixTimestamp(const DateTime& date) {
    int64_t ms = date.ToUniversalTime().unixMilliseconds();
    // Division cuts towards zero, so a negative time with a fraction needs one less: -1500 ms
    // gives -1 - 1 = -2, while -2000 ms stays -2.
    int64_t whole = ms / 1000 - ((ms % 1000 != 0 && ms < 0) ? 1 : 0);
    return static_cast<double>(whole);
}

}  // namespace Kestrova::Runtime::Utils
