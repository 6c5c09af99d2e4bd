/*
 * Turns config records into local notifications. The JSON readers drop records whose name or unit
 * is unknown, the service finds a record by name, and each entry of its delay list becomes one
 * notification whose id goes to the player prefs under the name and list position. Cancelling
 * walks the same positions, so the prefs link one run to the next, while the service itself holds
 * only the manager and the config. Initialize has to come before scheduling, because entries are
 * passed over silently while the manager is uninitialised.
 */
#include "shell/core/notifications.h"

#include <nlohmann/json.hpp>

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/json.h"
#include "engine/platform/prefs.h"
#include "shell/core/localization_manager.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using engine::json::Read;
using NotificationName = NotificationsConfigData::NotificationName;
using DeliveryTime = NotificationsConfigData::DeliveryTime;

// The match is exact, case included. On failure `out` is left untouched, so the caller's initial
// value stands.
bool TryParseName(std::string_view text, NotificationName& out) {
    if (text != "ComeBackToTheGame") return false;
    out = NotificationName::ComeBackToTheGame;
    return true;
}

// Exact match against the table; `out` is written only on success. A new unit needs a row here and
// a case in SecondsPerUnit.
bool TryParseUnit(std::string_view text, DeliveryTime& out) {
    static constexpr std::pair<std::string_view, DeliveryTime> kUnits[] = {
        {"Seconds", DeliveryTime::Seconds},
        {"Minutes", DeliveryTime::Minutes},
        {"Hours", DeliveryTime::Hours},
        {"Days", DeliveryTime::Days},
    };
    for (const auto& [name, unit] : kUnits) {
        if (name == text) {
            out = unit;
            return true;
        }
    }
    return false;
}
}  // namespace

// Besides log lines, this text forms the prefix of the stored id keys. Changing it would leave ids
// saved by earlier runs out of reach of CancelNotifications.
std::string NotificationNameText(NotificationName name) {
    if (name == NotificationName::ComeBackToTheGame) return "ComeBackToTheGame";
    return Format("NotificationName({0})", static_cast<int>(name));
}

// Returns 64 bits so that the products formed by the callers are 64-bit too: 30000 days are
// 2592000000 seconds, more than an int holds.
int64_t SecondsPerUnit(DeliveryTime unit) {
    switch (unit) {
        case DeliveryTime::Seconds: return 1;
        case DeliveryTime::Minutes: return 60;
        case DeliveryTime::Hours: return 3600;
        case DeliveryTime::Days: return 86400;
    }
    return 1;
}

std::vector<int64_t> NotificationsConfigData::NotificationData::GetScheduleDeliveryTimeInSecondsList() const {
    std::vector<int64_t> seconds;
    seconds.reserve(_scheduleDeliveryTimesList.size());
    for (int32_t entry : _scheduleDeliveryTimesList) seconds.push_back(entry * SecondsPerUnit(_deliveryTime));
    return seconds;
}

// A list of {2, 5} in Hours gives 7200 for index 0, 18000 for index 1 and -1 for index 2.
// ScheduleNotification drops that -1 by the same test that drops entries of zero or less.
int64_t NotificationsConfigData::NotificationData::GetScheduleDeliveryTimeByIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _scheduleDeliveryTimesList.size()) return -1;
    return _scheduleDeliveryTimesList[static_cast<size_t>(index)] * SecondsPerUnit(_deliveryTime);
}

std::string NotificationsConfigData::NotificationData::GetRandomText() const {
    // Without keys there is nothing to index, so the text is empty and no number is drawn.
    if (_bodyTextLocalizationKeys.empty()) return {};
    // The size is passed as the upper bound and the pick is used as an index unchecked, which
    // relies on Range leaving that bound out.
    const int pick = engine::Random::Range(0, static_cast<int>(_bodyTextLocalizationKeys.size()));
    return LocalizedText::T(_bodyTextLocalizationKeys[static_cast<size_t>(pick)]);
}

// Lenient on its own: an unknown name or unit is logged, but the record keeps the defaults,
// ComeBackToTheGame and Seconds. The config reader below therefore checks both before it converts
// a record.
void from_json(const nlohmann::json& j, NotificationsConfigData::NotificationData& data) {
    // Clears whatever a reused object held, so fields of an earlier record cannot leak into this
    // one.
    data = {};
    std::string name;
    std::string unit;
    Read(j, "_name", name);
    Read(j, "_deliveryTime", unit);
    if (!TryParseName(name, data._name))
        Log::Error(Format("NotificationsConfigData : unknown _name \"{0}\" (use ComeBackToTheGame)", name));
    if (!TryParseUnit(unit, data._deliveryTime))
        Log::Error(Format("NotificationsConfigData : unknown _deliveryTime \"{0}\" (use Seconds, Minutes, Hours or "
                          "Days)",
                          unit));
    Read(j, "_idKey", data._idKey);
    Read(j, "_title", data._title);
    Read(j, "_bodyTextLocalizationKeys", data._bodyTextLocalizationKeys);
    Read(j, "_scheduleDeliveryTimesList", data._scheduleDeliveryTimesList);
    Read(j, "_smallIcon", data._smallIcon);
    Read(j, "_badgeNumber", data._badgeNumber);
    Read(j, "_cancelIfAlreadyInSchedule", data._cancelIfAlreadyInSchedule);
}

void from_json(const nlohmann::json& j, NotificationsConfigData& config) {
    config = {};
    Read(j, "_idGameNotificationChannel", config._idGameNotificationChannel);
    Read(j, "_nameGameNotificationChannel", config._nameGameNotificationChannel);
    Read(j, "_descriptionGameNotificationChannel", config._descriptionGameNotificationChannel);
    const nlohmann::json* records = engine::json::Find(j, "_notificationDatas");
    // A missing or mistyped list is not an error: the channel fields read above stay and the
    // record list is empty.
    if (records == nullptr || !records->is_array()) return;
    for (const auto& record : *records) {
        std::string name;
        std::string unit;
        NotificationName parsedName{};
        DeliveryTime parsedUnit{};
        Read(record, "_name", name);
        Read(record, "_deliveryTime", unit);
        // The parsed values serve only this test; the conversion below parses them again. Without
        // the test a record of 2 "Weeks" would fall back to Seconds and fire after 2 seconds.
        if (!TryParseName(name, parsedName) || !TryParseUnit(unit, parsedUnit)) {
            Log::Error(Format("NotificationsConfigData : record \"{0}\" with unit \"{1}\" skipped (set _name to "
                              "ComeBackToTheGame and _deliveryTime to Seconds, Minutes, Hours or Days)",
                              name, unit));
            continue;
        }
        config._notificationDatas.push_back(record.get<NotificationsConfigData::NotificationData>());
    }
}

// Needs both the manager and the config. The channel texts are handed over once, so a config set
// after the manager is initialised does not change its channel.
void NotificationsService::Initialize() {
    if (!_gameNotificationsManager || !_notificationsConfigData) {
        Log::Error("NotificationsService : Initialize needs a notifications manager and a notifications config "
                   "(set both before Initialize)");
        return;
    }
    if (_gameNotificationsManager->Initialized()) return;
    _gameNotificationsManager->Initialize({GameNotificationChannel{
        _notificationsConfigData->IdGameNotificationChannel(),
        _notificationsConfigData->NameGameNotificationChannel(),
        _notificationsConfigData->DescriptionGameNotificationChannel(),
    }});
}

// The pointer leads into the config the service shares. Do not keep it past a
// SetNotificationsConfigData call, which may release that config.
const NotificationsConfigData::NotificationData* NotificationsService::GetNotificationData(
    NotificationName notificationName) const {
    if (!_notificationsConfigData) return nullptr;
    for (const auto& record : _notificationsConfigData->NotificationDatas())
        if (record.Name() == notificationName) return &record;
    return nullptr;
}

// Tests from the outside in, collaborators, then record, then body keys, so the log names the
// first thing to put right. The delay list is not tested: an empty one schedules nothing, without
// an error.
const NotificationsConfigData::NotificationData* NotificationsService::UsableRecord(
    NotificationName notificationName) const {
    const std::string name = NotificationNameText(notificationName);
    if (!_gameNotificationsManager || !_notificationsConfigData) {
        Log::Error(Format("NotificationsService : {0} not scheduled: no notifications manager or config (set both)",
                          name));
        return nullptr;
    }
    const NotificationData* record = GetNotificationData(notificationName);
    if (record == nullptr) {
        Log::Error(Format("NotificationsService : {0} not scheduled: the notifications config has no record of that "
                          "name (add one to _notificationDatas)",
                          name));
        return nullptr;
    }
    if (record->BodyTextLocalizationKeys().empty()) {
        Log::Error(Format("NotificationsService : {0} not scheduled: its record has no body keys (fill "
                          "_bodyTextLocalizationKeys)",
                          name));
        return nullptr;
    }
    return record;
}

void NotificationsService::ScheduleNotifications(NotificationName notificationName) {
    const NotificationData* record = UsableRecord(notificationName);
    if (record == nullptr) return;
    // Has to precede the loop: scheduling overwrites the stored ids, and the earlier series could
    // then no longer be cancelled.
    if (record->CancelIfAlreadyInSchedule()) CancelNotifications(notificationName);
    const int count = static_cast<int>(record->ScheduleDeliveryTimesList().size());
    // The position is passed rather than the delay, because it also names the key under which the
    // id is stored.
    for (int index = 0; index < count; ++index) ScheduleNotification(*record, index);
}

void NotificationsService::CancelNotifications(NotificationName notificationName) {
    const NotificationData* record = GetNotificationData(notificationName);
    if (record == nullptr || !_gameNotificationsManager) {
        Log::Error(Format("NotificationsService : {0} not cancelled: no record of that name or no manager",
                          NotificationNameText(notificationName)));
        return;
    }
    const int count = static_cast<int>(record->ScheduleDeliveryTimesList().size());
    for (int index = 0; index < count; ++index) {
        // GetScheduledNotificationId returns 0 both for a missing key and for a stored 0, so
        // presence is asked separately.
        if (!HasScheduledNotificationId(notificationName, index)) continue;
        _gameNotificationsManager->CancelNotification(GetScheduledNotificationId(notificationName, index));
    }
}

// Delivers one entry: the delay is added to the current time, the notification is filled and
// handed to the manager, and the resulting id is stored. An entry of 2 in Hours gives 7200
// seconds, so 7200000 milliseconds are added.
void NotificationsService::ScheduleNotification(const NotificationData& notificationData, int indexInScheduleList) {
    const int64_t delay = notificationData.GetScheduleDeliveryTimeByIndex(indexInScheduleList);
    if (delay < 1) return;
    if (!_gameNotificationsManager || !_gameNotificationsManager->Initialized()) return;
    std::shared_ptr<GameNotification> notification = _gameNotificationsManager->CreateNotification();
    if (!notification) return;

    Kestrova::DateTime deliveryTime;
    const Kestrova::DateTime now = Kestrova::DateTime::Now();
    // Even the largest 32-bit entry in Days stays near 1.9e17 milliseconds, well within 64 bits,
    // so the sum does not overflow. It can still pass the last date the calendar holds, which is
    // what this call detects.
    if (!Kestrova::DateTime::TryFromUnixMilliseconds(now.unixMilliseconds() + delay * 1000, now.kind(),
                                                     deliveryTime)) {
        Log::Error(Format("NotificationsService : entry {0} lies beyond the calendar; skipped", indexInScheduleList));
        return;
    }
    notification->title = notificationData.Title();
    // Drawn anew for each entry, so the notifications of one series can carry different texts.
    notification->body = notificationData.GetRandomText();
    // The same id Initialize gave the channel. The config can be null here, since this public
    // method takes its record from the caller.
    notification->group = _notificationsConfigData ? _notificationsConfigData->IdGameNotificationChannel() : "";
    notification->deliveryTime = deliveryTime;
    notification->smallIcon = notificationData.SmallIcon();
    notification->badgeNumber = notificationData.BadgeNumber();

    std::shared_ptr<PendingNotification> pending = _gameNotificationsManager->ScheduleNotification(notification);
    if (pending) pending->reschedule = false;
    // The id is read from the notification the manager reports as pending, when there is one, else
    // from the object created above.
    const auto& scheduled = pending && pending->notification ? pending->notification : notification;
    if (scheduled->id) {
        SetScheduledNotificationId(notificationData.Name(), indexInScheduleList, *scheduled->id);
    } else {
        // An id left from an earlier series would name a notification this one did not replace.
        engine::PlayerPrefs::DeleteKey(ScheduledNotificationIdKey(notificationData.Name(), indexInScheduleList));
        // Flushed here because DeleteKey is called directly; the other branch flushes inside
        // SetScheduledNotificationId.
        engine::PlayerPrefs::Save();
    }
}

std::string NotificationsService::ScheduledNotificationIdKey(NotificationName name, int index) {
    return Format("{0}_{1}", NotificationNameText(name), index);
}

int NotificationsService::GetScheduledNotificationId(NotificationName name, int index) {
    return engine::PlayerPrefs::GetInt(ScheduledNotificationIdKey(name, index), 0);
}

bool NotificationsService::HasScheduledNotificationId(NotificationName name, int index) {
    return engine::PlayerPrefs::HasKey(ScheduledNotificationIdKey(name, index));
}

// Saved at once: if the process ended before a later flush, the notification would stay scheduled
// with no stored id to cancel it by.
void NotificationsService::SetScheduledNotificationId(NotificationName name, int index, int value) {
    engine::PlayerPrefs::SetInt(ScheduledNotificationIdKey(name, index), value);
    engine::PlayerPrefs::Save();
}

}  // namespace Shell
