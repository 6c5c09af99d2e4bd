#pragma once
// A calendar date and time of day to the millisecond, years 1 to 9999, with the kind of clock it
// reads (as the platform's date-time values).

#include <compare>
#include <cstdint>

namespace Kestrova {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    // 0001-01-01 00:00:00, unspecified.
    DateTime() = default;

    // False, leaving `out` unchanged, for a date or time of day that does not exist.
    static bool TryCreate(int year, int month, int day, int hour, int minute, int second, int millisecond,
                          DateTimeKind kind, DateTime& out);
    // From milliseconds since 1970-01-01 00:00:00 of the same clock; false outside years 1 to 9999.
    static bool TryFromUnixMilliseconds(int64_t milliseconds, DateTimeKind kind, DateTime& out);
    static DateTime UtcNow();
    static DateTime Now();

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    DateTimeKind kind() const { return kind_; }
    // Milliseconds since 1970-01-01 00:00:00 of the same clock; no zone conversion.
    int64_t unixMilliseconds() const { return ms_; }

    // Midnight of the same day, same kind.
    DateTime Date() const;
    // UTC values stay; local and unspecified ones are read as local time.
    DateTime ToUniversalTime() const;

    // Compare the readings and ignore the kind, as the platform does.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ms_ == b.ms_; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ms_ <=> b.ms_; }

    static constexpr int64_t kMinUnixMilliseconds = -62135596800000LL;  // 0001-01-01
    static constexpr int64_t kMaxUnixMilliseconds = 253402300799999LL;  // 9999-12-31 23:59:59.999

private:
    DateTime(int64_t ms, DateTimeKind kind) : ms_(ms), kind_(kind) {}
    int64_t ms_ = kMinUnixMilliseconds;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Kestrova
