#pragma once
// The come-back notifications: a series of local notifications, read from a JSON asset, that
// invite the player back after set delays.
//
//   NotificationsService service(std::make_shared<GameNotificationsManager>(),
//                                engine::Resources::LoadConfig<NotificationsConfigData>(
//                                    NotificationsConfigData::c_defaultPath));
//   service.Initialize();
//   service.ScheduleNotifications(NotificationsConfigData::NotificationName::ComeBackToTheGame);
//
// The id of each scheduled entry is stored under "<name>_<index>" (ComeBackToTheGame_0) so a
// later run can cancel it. A series whose asset is incomplete (no record, no body keys) logs a
// configuration error and schedules nothing. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "shell/core/local_notifications.h"

namespace Shell {

class NotificationsConfigData {
public:
    static constexpr const char* c_defaultPath = "Configs/NotificationsConfigData";

    enum class NotificationName { ComeBackToTheGame = 0 };
    enum class DeliveryTime { Seconds = 0, Minutes = 1, Hours = 2, Days = 3 };

    class NotificationData {
    public:
        // Each entry times its unit's seconds, in list order.
        std::vector<int64_t> GetScheduleDeliveryTimeInSecondsList() const;
        // -1 outside the list.
        int64_t GetScheduleDeliveryTimeByIndex(int index) const;
        // One of the body keys, chosen uniformly, looked up in the string table.
        std::string GetRandomText() const;

        NotificationName Name() const { return _name; }
        const std::string& IdKey() const { return _idKey; }
        const std::string& Title() const { return _title; }
        const std::vector<std::string>& BodyTextLocalizationKeys() const { return _bodyTextLocalizationKeys; }
        DeliveryTime GetDeliveryTime() const { return _deliveryTime; }
        const std::vector<int32_t>& ScheduleDeliveryTimesList() const { return _scheduleDeliveryTimesList; }
        const std::string& SmallIcon() const { return _smallIcon; }
        int BadgeNumber() const { return _badgeNumber; }
        bool CancelIfAlreadyInSchedule() const { return _cancelIfAlreadyInSchedule; }

        NotificationName _name = NotificationName::ComeBackToTheGame;
        std::string _idKey;
        std::string _title;
        std::vector<std::string> _bodyTextLocalizationKeys;
        DeliveryTime _deliveryTime = DeliveryTime::Seconds;
        std::vector<int32_t> _scheduleDeliveryTimesList;
        std::string _smallIcon = "icon_0";
        int32_t _badgeNumber = 1;
        bool _cancelIfAlreadyInSchedule = false;
    };

    const std::vector<NotificationData>& NotificationDatas() const { return _notificationDatas; }
    const std::string& IdGameNotificationChannel() const { return _idGameNotificationChannel; }
    const std::string& NameGameNotificationChannel() const { return _nameGameNotificationChannel; }
    const std::string& DescriptionGameNotificationChannel() const { return _descriptionGameNotificationChannel; }

    std::string _idGameNotificationChannel;
    std::string _nameGameNotificationChannel;
    std::string _descriptionGameNotificationChannel;
    std::vector<NotificationData> _notificationDatas;
};

// "ComeBackToTheGame"; "NotificationName(<n>)" outside the enum.
std::string NotificationNameText(NotificationsConfigData::NotificationName name);
// Seconds per unit; 1 outside the enum.
int64_t SecondsPerUnit(NotificationsConfigData::DeliveryTime unit);

// Members named as the fields ("_title", ...); enums by member name. Records with an unknown
// name or unit are logged and skipped.
void from_json(const nlohmann::json& j, NotificationsConfigData::NotificationData& data);
void from_json(const nlohmann::json& j, NotificationsConfigData& config);

class NotificationsService {
public:
    using NotificationName = NotificationsConfigData::NotificationName;
    using NotificationData = NotificationsConfigData::NotificationData;

    NotificationsService() = default;
    NotificationsService(std::shared_ptr<INotificationManager> gameNotificationsManager,
                         std::shared_ptr<const NotificationsConfigData> notificationsConfigData)
        : _gameNotificationsManager(std::move(gameNotificationsManager)),
          _notificationsConfigData(std::move(notificationsConfigData)) {}

    void SetGameNotificationsManager(std::shared_ptr<INotificationManager> manager) {
        _gameNotificationsManager = std::move(manager);
    }
    void SetNotificationsConfigData(std::shared_ptr<const NotificationsConfigData> config) {
        _notificationsConfigData = std::move(config);
    }

    // Initialises the manager with the asset's one channel, unless it already is.
    void Initialize();
    // Cancels the earlier series first when the record asks so.
    void ScheduleNotifications(NotificationName notificationName);
    // Cancels each entry that has a stored id; the ids stay stored.
    void CancelNotifications(NotificationName notificationName);
    // The first record of that name; null without one.
    const NotificationData* GetNotificationData(NotificationName notificationName) const;
    // Skips entries under one second, an uninitialised manager and one that makes no notification.
    void ScheduleNotification(const NotificationData& notificationData, int indexInScheduleList);

    static std::string ScheduledNotificationIdKey(NotificationName name, int index);
    // 0 when none is stored.
    static int GetScheduledNotificationId(NotificationName name, int index);
    static bool HasScheduledNotificationId(NotificationName name, int index);
    // Writes and flushes.
    static void SetScheduledNotificationId(NotificationName name, int index, int value);

private:
    // The record to schedule, or null after logging what the asset lacks.
    const NotificationData* UsableRecord(NotificationName notificationName) const;

    std::shared_ptr<INotificationManager> _gameNotificationsManager;
    std::shared_ptr<const NotificationsConfigData> _notificationsConfigData;
};

}  // namespace Shell
