#pragma once
// The local-notification service as the notifications service uses it: one channel, schedule,
// cancel and the pending list.
//
// GameNotificationsManager is the service of this machine: it delivers nothing, and keeps the
// pending notifications (ids, texts, delivery times) in "pending_notifications.json" in the
// persistent data directory, so a desktop run shows what a phone would deliver. Ids start at 1
// and are never reused. Entries whose delivery time has passed are dropped when the file is read.
// Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/date_time.h"

namespace Shell {

struct GameNotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

struct GameNotification {
    // Set by the service when it schedules the notification.
    std::optional<int> id;
    std::string title;
    std::string body;
    std::string group;
    std::string smallIcon;
    int badgeNumber = 0;
    Kestrova::DateTime deliveryTime;
};

struct PendingNotification {
    std::shared_ptr<GameNotification> notification;
    // Schedule the notification again after a device restart.
    bool reschedule = true;
};

class INotificationManager {
public:
    virtual ~INotificationManager() = default;
    virtual bool Initialized() const = 0;
    virtual void Initialize(const std::vector<GameNotificationChannel>& channels) = 0;
    // Null when the service cannot make one.
    virtual std::shared_ptr<GameNotification> CreateNotification() = 0;
    virtual std::shared_ptr<PendingNotification> ScheduleNotification(std::shared_ptr<GameNotification> notification) = 0;
    virtual void CancelNotification(int notificationId) = 0;
};

// Never initialised; makes no notifications and cancels nothing.
class DummyGameNotificationsManager : public INotificationManager {
public:
    bool Initialized() const override { return false; }
    void Initialize(const std::vector<GameNotificationChannel>& channels) override;
    std::shared_ptr<GameNotification> CreateNotification() override { return nullptr; }
    std::shared_ptr<PendingNotification> ScheduleNotification(std::shared_ptr<GameNotification> notification) override;
    void CancelNotification(int) override {}
};

class GameNotificationsManager : public INotificationManager {
public:
    static constexpr const char* c_fileName = "pending_notifications.json";

    bool Initialized() const override { return _initialized; }
    // Keeps the channels and reads the pending list.
    void Initialize(const std::vector<GameNotificationChannel>& channels) override;
    std::shared_ptr<GameNotification> CreateNotification() override;
    // Gives the notification the next id and writes the list; null (logged) before Initialize.
    std::shared_ptr<PendingNotification> ScheduleNotification(std::shared_ptr<GameNotification> notification) override;
    // An unknown id changes nothing.
    void CancelNotification(int notificationId) override;

    const std::vector<GameNotificationChannel>& channels() const { return _channels; }
    const std::vector<GameNotification>& pendingNotifications() const { return _pending; }
    static std::filesystem::path FilePath();

private:
    void Load();
    void Save() const;

    bool _initialized = false;
    int _nextId = 1;
    std::vector<GameNotificationChannel> _channels;
    std::vector<GameNotification> _pending;
};

}  // namespace Shell
