/*
 * Fills designer-set records from JSON and resolves those whose value depends on the moment or the
 * device. Loading only copies members into fields; the date is checked when GetDate is called, and
 * the identifiers are chosen by platform at each call.
 */
#include "core/utils/data_records.h"

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/json.h"

namespace Kestrova::Runtime::Data {

std::string Coord::ToString() const { return "{" + std::to_string(row) + ", " + std::to_string(col) + "}"; }

std::optional<DateTime> SerializableDate::GetDate() const {
    // The year is worked out anew at each call, so an offset of 1 gives 2025 during 2024 and 2026
    // a year later. February 29 with an offset therefore exists only when the resulting year is a
    // leap year.
    int year = yearIsDeltaFromCurrent_ ? DateTime::Now().year() + year_ : year_;
    DateTime date;
    // A default record, all zeros, is refused here too.
    if (!DateTime::TryCreate(year, month_, day_, 0, 0, 0, 0, DateTimeKind::Unspecified, date)) {
        engine::Log::Error(engine::Format("SerializableDate : {0}-{1}-{2} is not a date; set an existing day",
                                          year, month_, day_));
        return std::nullopt;
    }
    return date;
}

const std::string& AchievementData::achievementId() const {
    // The result refers to the record's own string and must not outlive the record.
    return engine::Application::Platform() == engine::RuntimePlatform::IPhonePlayer ? iosAchievementId_
                                                                                   : androidAchievementId_;
}

const std::string& LeaderboardData::leaderboardId() const {
    return engine::Application::Platform() == engine::RuntimePlatform::IPhonePlayer ? iosLeaderboardId_
                                                                                   : androidLeaderboardId_;
}

void from_json(const nlohmann::json& j, Coord& c) {
    engine::json::Read(j, "row", c.row);
    engine::json::Read(j, "col", c.col);
}

// The order of the two bounds is not checked; a min above max is stored as read.
void from_json(const nlohmann::json& j, IntRange& r) {
    engine::json::Read(j, "min", r.min);
    engine::json::Read(j, "max", r.max);
}

void from_json(const nlohmann::json& j, FloatRange& r) {
    engine::json::Read(j, "min", r.min);
    engine::json::Read(j, "max", r.max);
}

void from_json(const nlohmann::json& j, Margin& m) {
    engine::json::Read(j, "top", m.top);
    engine::json::Read(j, "bottom", m.bottom);
    engine::json::Read(j, "left", m.left);
    engine::json::Read(j, "right", m.right);
}

// Private fields are reachable because the class names this function a friend. An impossible day
// or month is stored without complaint and shows up in GetDate.
void from_json(const nlohmann::json& j, SerializableDate& d) {
    engine::json::Read(j, "_day", d.day_);
    engine::json::Read(j, "_month", d.month_);
    engine::json::Read(j, "_year", d.year_);
    engine::json::Read(j, "_yearIsDeltaFromCurrent", d.yearIsDeltaFromCurrent_);
}

void from_json(const nlohmann::json& j, AchievementData& d) {
    engine::json::Read(j, "_iosAchievementId", d.iosAchievementId_);
    engine::json::Read(j, "_androidAchievementId", d.androidAchievementId_);
}

void from_json(const nlohmann::json& j, LeaderboardData& d) {
    engine::json::Read(j, "_iosLeaderboardId", d.iosLeaderboardId_);
    engine::json::Read(j, "_androidLeaderboardId", d.androidLeaderboardId_);
}

}  // namespace Kestrova::Runtime::Data
