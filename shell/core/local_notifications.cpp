/*
 * Holds the notifications waiting for delivery in memory and mirrors them as JSON on disk.
 * Initialize has to run first: it takes the channels and loads the file, and scheduling is refused
 * until then. Scheduling and cancelling change _pending and then pass the whole list to Save,
 * which replaces the file rather than patching it. Loading, scheduling and saving share _nextId,
 * which is stored beside the list so that numbering continues after a restart. The dummy variant
 * answers the same calls but stores nothing and assigns no id.
 */
#include "shell/core/local_notifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/json.h"
#include "engine/platform/prefs.h"
#include "shell/core/notification_ids.h"
#include "shell/core/safe_file.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using Kestrova::DateTime;
}  // namespace

void DummyGameNotificationsManager::Initialize(const std::vector<GameNotificationChannel>&) {
    Log::Info("DummyGameNotificationsManager : Initialize");
}

std::shared_ptr<PendingNotification> DummyGameNotificationsManager::ScheduleNotification(
    std::shared_ptr<GameNotification> notification) {
    // Wraps the notification as it came, with its id untouched, so a caller cannot count on an id
    // being set here.
    return std::make_shared<PendingNotification>(PendingNotification{std::move(notification)});
}

std::filesystem::path GameNotificationsManager::FilePath() {
    return engine::Application::PersistentDataPath() / c_fileName;
}

void GameNotificationsManager::Initialize(const std::vector<GameNotificationChannel>& channels) {
    _channels = channels;
    Load();
    _initialized = true;
}

std::shared_ptr<GameNotification> GameNotificationsManager::CreateNotification() {
    return std::make_shared<GameNotification>();
}

std::shared_ptr<PendingNotification> GameNotificationsManager::ScheduleNotification(
    std::shared_ptr<GameNotification> notification) {
    // Before Initialize the stored list has not been read, so a Save at this point would replace
    // it with one holding just the new entry.
    if (!_initialized || !notification) {
        Log::Error("GameNotificationsManager : ScheduleNotification needs Initialize and a notification");
        return nullptr;
    }
    _nextId = FirstFreeNotificationId(_nextId, _pending);
    // The id goes into the caller's object before the copy is made, so both carry it. The list
    // then holds its own copy: later changes to the caller's object do not reach _pending or the
    // file.
    notification->id = _nextId;
    _nextId = NotificationIdAfter(_nextId);
    _pending.push_back(*notification);
    Save();
    return std::make_shared<PendingNotification>(PendingNotification{std::move(notification)});
}

void GameNotificationsManager::CancelNotification(int notificationId) {
    // Removes every entry with this id and writes the file only if something was removed.
    const size_t removed = std::erase_if(_pending, [&](const GameNotification& n) { return n.id == notificationId; });
    if (removed > 0) Save();
}

void GameNotificationsManager::Load() {
    // Starting from an empty list keeps a second Initialize from adding the stored entries twice.
    _pending.clear();
    const auto path = FilePath();
    const std::optional<std::string> text = engine::Files::ReadStored(path);
    if (!text) return;
    std::string error;
    const auto root = engine::json::Parse(*text, &error);
    if (!root || !root->is_object()) {
        Log::Error(Format("GameNotificationsManager : {0} is unreadable ({1}); starting empty", path.string(), error));
        // The unreadable file is set aside first because the next Save writes to the same path.
        SafeFile::KeepAside(path);
        return;
    }
    // A missing nextId is accepted silently and leaves the counter as it was; one that is present
    // but unusable is logged. Either way the entries below can still raise it.
    if (int next = 0; engine::json::Read(*root, "nextId", next) && next >= 1) {
        _nextId = next;
    } else if (engine::json::Find(*root, "nextId")) {
        Log::Error("GameNotificationsManager : nextId is not an id from 1 to 2147483647; ignored");
    }
    const DateTime now = DateTime::Now();
    const nlohmann::json* pending = engine::json::Find(*root, "pending");
    if (pending != nullptr && pending->is_array()) {
        for (const auto& entry : *pending) {
            GameNotification n;
            int id = 0;
            std::string when;
            if (!engine::json::Read(entry, "id", id) || id < 1) {
                Log::Error(Format("GameNotificationsManager : pending entry without an id from 1 to 2147483647 skipped"));
                continue;
            }
            if (!engine::json::Read(entry, "deliveryTime", when) || !Kestrova::TryParseInvariantDateTime(when, n.deliveryTime))
                continue;
            // Drops the entry from memory only; the file keeps it until the next Save.
            if (n.deliveryTime <= now) continue;  // delivered meanwhile
            n.id = id;
            engine::json::Read(entry, "title", n.title);
            engine::json::Read(entry, "body", n.body);
            engine::json::Read(entry, "group", n.group);
            engine::json::Read(entry, "smallIcon", n.smallIcon);
            engine::json::Read(entry, "badgeNumber", n.badgeNumber);
            _pending.push_back(std::move(n));
            // Keeps the counter ahead of the loaded ids: with _nextId at 3 and an entry with id 7,
            // it moves to the id that follows 7.
            if (id >= _nextId) _nextId = NotificationIdAfter(id);
        }
    }
}

void GameNotificationsManager::Save() const {
    nlohmann::ordered_json root;
    root["nextId"] = _nextId;
    root["channels"] = nlohmann::ordered_json::array();
    for (const auto& c : _channels)
        root["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}});
    root["pending"] = nlohmann::ordered_json::array();
    for (const auto& n : _pending) {
        root["pending"].push_back({{"id", n.id.value_or(0)},
                                   {"title", n.title},
                                   {"body", n.body},
                                   {"group", n.group},
                                   {"smallIcon", n.smallIcon},
                                   {"badgeNumber", n.badgeNumber},
                                   {"deliveryTime", Kestrova::FormatInvariantDateTime(n.deliveryTime)}});
    }
    std::string text;
    // If the JSON cannot be written, the function returns before the replacement is queued, so the
    // file keeps its earlier content while _pending keeps the change.
    try {
        text = engine::json::WriteIndented(root);
    } catch (const nlohmann::json::exception& e) {
        Log::Error(Format("GameNotificationsManager : pending list not written ({0})", e.what()));
        return;
    }
    // Several requests in one frame (or one start-up) become one write.
    engine::GatheredWrites::Replace(FilePath(), std::move(text));
}

}  // namespace Shell
