#pragma once
// Small records that designers set as fields of components and configuration assets.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "core/utils/date_time.h"
#include "core/utils/platform_semantics.h"

namespace Kestrova::Runtime::Data {

// An integer board coordinate: row first, then column. Equality is by value.
struct Coord {
    int row = 0;
    int col = 0;

    Coord() = default;
    Coord(int row, int col) : row(row), col(col) {}

    Coord CloneData() const { return {row, col}; }
    bool Equals(const Coord& other) const { return row == other.row && col == other.col; }
    // False for no coordinate.
    bool Equals(const Coord* other) const { return other && Equals(*other); }
    bool operator==(const Coord& other) const { return Equals(other); }
    // (row * 397) ^ col in wrapping 32-bit arithmetic.
    int GetHashCode() const { return HashCombine(row, col); }
    // "{row, col}".
    std::string ToString() const;
};

struct IntRange {
    int min = 0;
    int max = 0;
    IntRange() = default;
    IntRange(int min, int max) : min(min), max(max) {}
};

struct FloatRange {
    float min = 0;
    float max = 0;
    FloatRange() = default;
    FloatRange(float min, float max) : min(min), max(max) {}
};

struct Margin {
    float top = 0;
    float bottom = 0;
    float left = 0;
    float right = 0;
};

// A calendar date set by the designer, whose year may count from the current one.
class SerializableDate {
public:
    SerializableDate() = default;
    SerializableDate(int day, int month, int year, bool yearIsDeltaFromCurrent)
        : day_(day), month_(month), year_(year), yearIsDeltaFromCurrent_(yearIsDeltaFromCurrent) {}

    int day() const { return day_; }
    int month() const { return month_; }
    // As stored: the offset when it counts from the current year.
    int year() const { return year_; }
    bool yearIsDeltaFromCurrent() const { return yearIsDeltaFromCurrent_; }

    // Midnight of the date (the current local year plus the offset, if so set); nullopt and an
    // error for a date that does not exist.
    std::optional<DateTime> GetDate() const;

private:
    friend void from_json(const nlohmann::json& j, SerializableDate& d);
    int day_ = 0;
    int month_ = 0;
    int year_ = 0;
    bool yearIsDeltaFromCurrent_ = false;
};

// A game-services identifier per platform: the iOS one on iOS, the Android one everywhere else.
class AchievementData {
public:
    AchievementData() = default;
    AchievementData(std::string iosAchievementId, std::string androidAchievementId)
        : iosAchievementId_(std::move(iosAchievementId)), androidAchievementId_(std::move(androidAchievementId)) {}
    const std::string& achievementId() const;

private:
    friend void from_json(const nlohmann::json& j, AchievementData& d);
    std::string iosAchievementId_;
    std::string androidAchievementId_;
};

class LeaderboardData {
public:
    LeaderboardData() = default;
    LeaderboardData(std::string iosLeaderboardId, std::string androidLeaderboardId)
        : iosLeaderboardId_(std::move(iosLeaderboardId)), androidLeaderboardId_(std::move(androidLeaderboardId)) {}
    const std::string& leaderboardId() const;

private:
    friend void from_json(const nlohmann::json& j, LeaderboardData& d);
    std::string iosLeaderboardId_;
    std::string androidLeaderboardId_;
};

// Reading from configuration files: members named as the fields ("row", "min", "top", "_day",
// "_iosAchievementId", ...); a missing or mistyped member keeps the field's value.
void from_json(const nlohmann::json& j, Coord& c);
void from_json(const nlohmann::json& j, IntRange& r);
void from_json(const nlohmann::json& j, FloatRange& r);
void from_json(const nlohmann::json& j, Margin& m);
void from_json(const nlohmann::json& j, SerializableDate& d);
void from_json(const nlohmann::json& j, AchievementData& d);
void from_json(const nlohmann::json& j, LeaderboardData& d);

}  // namespace Kestrova::Runtime::Data

template <>
struct std::hash<Kestrova::Runtime::Data::Coord> {
    size_t operator()(const Kestrova::Runtime::Data::Coord& c) const noexcept {
        return static_cast<size_t>(static_cast<uint32_t>(c.GetHashCode()));
    }
};
