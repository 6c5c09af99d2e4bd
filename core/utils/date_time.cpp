/*
 * Keeps a date and time as one count of milliseconds since 1970 on the value's own clock, and
 * derives the calendar fields from it on demand. Creation checks the ranges first, so the fields
 * stay within years 1 to 9999. A local value holds the wall-clock reading, not the UTC instant, so
 * values of different kinds should pass through ToUniversalTime before they are compared.
 */
#include "core/utils/date_time.h"

#include <chrono>
#include <ctime>

namespace Kestrova {

namespace {
using namespace std::chrono;
constexpr int64_t kMsPerDay = 86400000;

// C++ division rounds toward zero, which would put times before 1970 on the wrong day. For -1 ms
// this gives day -1, December 31, 1969, and MsOfDay gives 86399999.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

year_month_day Ymd(int64_t ms) { return year_month_day(sys_days(days(FloorDiv(ms, kMsPerDay)))); }
int64_t MsOfDay(int64_t ms) { return ms - FloorDiv(ms, kMsPerDay) * kMsPerDay; }
}  // namespace

bool DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         DateTimeKind kind, DateTime& out) {
    if (year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999) {
        return false;
    }
    year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                       std::chrono::day(static_cast<unsigned>(day))};
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    if (month < 1 || day < 1 || !ymd.ok()) return false;
    int64_t days_since_epoch = sys_days(ymd).time_since_epoch().count();
    // One and a half seconds into 1970-01-02 becomes 86400000 + 1000 + 500 = 86401500.
    out = DateTime(days_since_epoch * kMsPerDay + ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond,
                   kind);
    return true;
}

bool DateTime::TryFromUnixMilliseconds(int64_t milliseconds, DateTimeKind kind, DateTime& out) {
    if (milliseconds < kMinUnixMilliseconds || milliseconds > kMaxUnixMilliseconds) return false;
    out = DateTime(milliseconds, kind);
    return true;
}

DateTime DateTime::UtcNow() {
    int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime(ms, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    int64_t utc_ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::time_t t = static_cast<std::time_t>(FloorDiv(utc_ms, 1000));
    std::tm local{};
    localtime_r(&t, &local);
    // Holds the UTC reading as a fallback, which stays if TryCreate refuses the local fields.
    DateTime out(utc_ms, DateTimeKind::Local);
    // The C library counts years from 1900 and months from 0. A leap second, reported as 60, is
    // held at 59 because TryCreate refuses it. The milliseconds come from the UTC count, as
    // std::tm has none.
    TryCreate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
              local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(utc_ms - FloorDiv(utc_ms, 1000) * 1000),
              DateTimeKind::Local, out);
    return out;
}

int DateTime::year() const { return static_cast<int>(Ymd(ms_).year()); }
int DateTime::month() const { return static_cast<int>(static_cast<unsigned>(Ymd(ms_).month())); }
int DateTime::day() const { return static_cast<int>(static_cast<unsigned>(Ymd(ms_).day())); }
int DateTime::hour() const { return static_cast<int>(MsOfDay(ms_) / 3600000); }
int DateTime::minute() const { return static_cast<int>(MsOfDay(ms_) / 60000 % 60); }
int DateTime::second() const { return static_cast<int>(MsOfDay(ms_) / 1000 % 60); }
int DateTime::millisecond() const { return static_cast<int>(MsOfDay(ms_) % 1000); }

// Since MsOfDay is never negative, this goes back to midnight before 1970 too.
DateTime DateTime::Date() const { return DateTime(ms_ - MsOfDay(ms_), kind_); }

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    std::tm local{};
    local.tm_year = year() - 1900;
    local.tm_mon = month() - 1;
    local.tm_mday = day();
    local.tm_hour = hour();
    local.tm_min = minute();
    local.tm_sec = second();
    // A negative value lets the C library decide whether daylight saving applies on that date.
    local.tm_isdst = -1;
    std::time_t t = std::mktime(&local);
    // std::tm holds whole seconds, so the milliseconds are added back afterwards.
    int64_t ms = static_cast<int64_t>(t) * 1000 + millisecond();
    // The zone shift can carry a value near year 1 or 9999 out of the supported range, so it is
    // held at the limit.
    if (ms < kMinUnixMilliseconds) ms = kMinUnixMilliseconds;
    if (ms > kMaxUnixMilliseconds) ms = kMaxUnixMilliseconds;
    return DateTime(ms, DateTimeKind::Utc);
}

}  // namespace Kestrova
