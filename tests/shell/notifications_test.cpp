/*
 * Checks how reminders are turned from config records into scheduled notifications, how their ids
 * are kept in preferences, and how the pending list is kept on disk. The service tests mostly run
 * it against a recorder that logs calls as strings, so an exact list of calls shows both what was
 * asked and what was not. Where numbering or persistence matters, the real manager takes the
 * recorder's place. Ids tie the parts together: the manager gives one, the service stores it under
 * a key of name and index, and a later cancel reads it back. A host is set up before the services
 * and managers that depend on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/utils/platform_semantics.h"
#include "engine/assets/resources.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"
#include "shell/core/local_notifications.h"
#include "shell/core/notification_ids.h"
#include "shell/core/notifications.h"

using namespace Shell;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;
using Kestrova::DateTime;
using Name = NotificationsConfigData::NotificationName;
using Unit = NotificationsConfigData::DeliveryTime;
using Strings = std::vector<std::string>;

namespace {

// Config sets no name on its record, so these tests count on a default-built NotificationData
// answering to this name.
constexpr Name kComeBack = Name::ComeBackToTheGame;

// Records what the service asks; gives ids 100, 101, ... unless told not to.
class RecordingManager : public INotificationManager {
public:
    // These three switches are set by a test before it calls the service, to make the manager
    // refuse in one particular way.
    bool initialized = true;
    bool givesIds = true;
    bool createsNotifications = true;
    Strings calls;
    std::vector<std::shared_ptr<PendingNotification>> pending;

    bool Initialized() const override { return initialized; }
    // Logs one line per channel, not one per call, so a call with an empty channel list would
    // leave no trace in calls.
    void Initialize(const std::vector<GameNotificationChannel>& channels) override {
        for (const auto& c : channels) calls.push_back("init " + c.id + "|" + c.name + "|" + c.description);
        initialized = true;
    }
    std::shared_ptr<GameNotification> CreateNotification() override {
        return createsNotifications ? std::make_shared<GameNotification>() : nullptr;
    }
    std::shared_ptr<PendingNotification> ScheduleNotification(std::shared_ptr<GameNotification> n) override {
        // With givesIds off the id stays as the service left it. An unset id is then logged as
        // "schedule -1".
        if (givesIds) n->id = nextId_++;
        calls.push_back("schedule " + std::to_string(n->id.value_or(-1)));
        // The pending entry shares the notification object instead of copying it, so a test
        // reading pending sees what the service put into that object, including later changes.
        pending.push_back(std::make_shared<PendingNotification>(PendingNotification{n}));
        return pending.back();
    }
    // Cancelling is logged but takes nothing out of pending. Tests that count what is left after a
    // cancel therefore use the real manager.
    void CancelNotification(int id) override { calls.push_back("cancel " + std::to_string(id)); }

private:
    int nextId_ = 100;
};

// Builds a config with one record, where the list of delivery times and the unit decide what gets
// scheduled. The titles, badge number and channel texts are fixed here and are repeated literally
// in the expectations, so a change here must be made there too.
std::shared_ptr<NotificationsConfigData> Config(std::vector<int32_t> schedule, Unit unit, bool cancelFirst,
                                                Strings bodies = {"kBodyA", "kBodyB", "kBodyC"}) {
    auto config = std::make_shared<NotificationsConfigData>();
    config->_idGameNotificationChannel = "channel";
    config->_nameGameNotificationChannel = "Reminders";
    config->_descriptionGameNotificationChannel = "Come back";
    NotificationsConfigData::NotificationData record;
    record._title = "Title";
    record._bodyTextLocalizationKeys = std::move(bodies);
    record._deliveryTime = unit;
    record._scheduleDeliveryTimesList = std::move(schedule);
    record._badgeNumber = 3;
    record._cancelIfAlreadyInSchedule = cancelFirst;
    config->_notificationDatas.push_back(record);
    return config;
}

// Reads the stored id straight from preferences, without going through the service. Answering
// "none" for a missing key keeps it apart from a stored 0, which GetInt alone might not show.
std::string StoredId(int index) {
    const std::string key = NotificationsService::ScheduledNotificationIdKey(kComeBack, index);
    return engine::PlayerPrefs::HasKey(key) ? std::to_string(engine::PlayerPrefs::GetInt(key)) : "none";
}

// Rounds a future time to the nearest second by adding half a second before the integer division.
// With 86,399,600 ms left, 86,400,100 / 1000 gives 86400, where plain division would give 86399.
int64_t SecondsFromNow(const DateTime& when) {
    return (when.unixMilliseconds() - DateTime::Now().unixMilliseconds() + 500) / 1000;
}

}  // namespace

// Entries 24, 72 and 0 in hours become two notifications. The zero falls below one second, so it
// gets neither a schedule call nor a stored id, and the ids of the other two stay under their own
// list indexes 0 and 1.
TEST(NotificationsServiceTest, SchedulesEachEntryOfAtLeastOneSecondAndStoresItsId) {
    TestHost host;
    auto manager = std::make_shared<RecordingManager>();
    NotificationsService service(manager, Config({24, 72, 0}, Unit::Hours, false));
    service.ScheduleNotifications(kComeBack);

    EXPECT_EQ(manager->calls, (Strings{"schedule 100", "schedule 101"}));
    ASSERT_EQ(manager->pending.size(), 2u);
    const GameNotification& first = *manager->pending[0]->notification;
    EXPECT_EQ(first.title, "Title");
    EXPECT_EQ(first.group, "channel");
    EXPECT_EQ(first.smallIcon, "icon_0");
    EXPECT_EQ(first.badgeNumber, 3);
    // Delivery times are computed from the clock when scheduling runs, and this line reads the
    // clock again later. The tolerance of 5 seconds absorbs that gap.
    EXPECT_NEAR(static_cast<double>(SecondsFromNow(first.deliveryTime)), 24 * 3600.0, 5.0);
    EXPECT_NEAR(static_cast<double>(SecondsFromNow(manager->pending[1]->notification->deliveryTime)), 72 * 3600.0,
                5.0);
    for (const auto& p : manager->pending) EXPECT_FALSE(p->reschedule);
    EXPECT_EQ(StoredId(0), "100");
    EXPECT_EQ(StoredId(1), "101");
    EXPECT_EQ(StoredId(2), "none");
    EXPECT_EQ(NotificationsService::ScheduledNotificationIdKey(kComeBack, 0), "ComeBackToTheGame_0");

    // Only entries with a stored id are cancelled; the ids stay.
    manager->calls.clear();
    service.CancelNotifications(kComeBack);
    EXPECT_EQ(manager->calls, (Strings{"cancel 100", "cancel 101"}));
    EXPECT_EQ(StoredId(0), "100");
}

// Schedules the same series twice. The first call uses ids 1 and 2, the second 3 and 4. With
// cancelFirst the first pair is cancelled, leaving 2 pending; without it all 4 remain. The stored
// ids are overwritten either way, so without cancelling, ids 1 and 2 can no longer be reached
// through preferences.
TEST(NotificationsServiceTest, CancelIfAlreadyInScheduleKeepsOneSeries) {
    for (bool cancelFirst : {true, false}) {
        // Both passes expect the ids 3 and 4, so nothing may carry over from one to the next. Host
        // and manager are therefore built inside the loop.
        TestHost host;
        auto manager = std::make_shared<GameNotificationsManager>();
        NotificationsService service(manager, Config({10, 20}, Unit::Minutes, cancelFirst));
        // Must come before scheduling, because the service skips its entries while the manager
        // reports that it is not initialized.
        service.Initialize();
        service.ScheduleNotifications(kComeBack);
        service.ScheduleNotifications(kComeBack);
        EXPECT_EQ(manager->pendingNotifications().size(), cancelFirst ? 2u : 4u) << cancelFirst;
        EXPECT_EQ(StoredId(0), "3") << cancelFirst;
        EXPECT_EQ(StoredId(1), "4") << cancelFirst;
    }
}

// Storing an id has a counterpart: when a new notification comes back without one, the key from
// the earlier run has to go. Otherwise the old 100 would stay in preferences and a later cancel
// would name a notification that the key no longer stands for.
TEST(NotificationsServiceTest, NotificationWithoutIdLeavesNoStaleIdToCancel) {
    TestHost host;
    auto manager = std::make_shared<RecordingManager>();
    NotificationsService service(manager, Config({30}, Unit::Seconds, true));
    service.ScheduleNotifications(kComeBack);
    EXPECT_EQ(StoredId(0), "100");

    manager->givesIds = false;
    service.ScheduleNotifications(kComeBack);
    EXPECT_EQ(StoredId(0), "none");
    // The second scheduling call ran with cancelFirst set while 100 was still stored, so the log
    // is emptied to leave just what the explicit cancel below adds.
    manager->calls.clear();
    service.CancelNotifications(kComeBack);
    EXPECT_TRUE(manager->calls.empty());
}

// Two separate reasons lead to the same result: a manager that is not ready, and one that is ready
// but returns null from CreateNotification. In the second case the null must be noticed before
// anything is written to it.
TEST(NotificationsServiceTest, ManagerThatCannotScheduleSkipsEveryEntry) {
    struct Case {
        const char* name;
        bool initialized;
        bool creates;
    };
    for (const Case& c : {Case{"not initialised", false, true}, Case{"creates none", true, false}}) {
        TestHost host;
        auto manager = std::make_shared<RecordingManager>();
        manager->initialized = c.initialized;
        manager->createsNotifications = c.creates;
        NotificationsService(manager, Config({5, 6}, Unit::Seconds, false)).ScheduleNotifications(kComeBack);
        EXPECT_TRUE(manager->calls.empty()) << c.name;
        EXPECT_EQ(StoredId(0), "none") << c.name;
    }
}

// Each case lacks one thing that scheduling needs, and the manager itself is ready, so the config
// alone is the cause. The log text must name the cause, since all three cases look the same from
// the manager's side.
TEST(NotificationsServiceTest, IncompleteAssetLogsAConfigurationErrorAndSchedulesNothing) {
    struct Case {
        const char* name;
        std::shared_ptr<NotificationsConfigData> config;
        const char* error;
    };
    auto noRecord = Config({5}, Unit::Seconds, true);
    noRecord->_notificationDatas.clear();
    const Case cases[] = {
        {"no record", noRecord, "the notifications config has no record of that name"},
        {"no body keys", Config({5}, Unit::Seconds, true, {}), "its record has no body keys"},
        {"no asset", nullptr, "no notifications manager or config"},
    };
    for (const Case& c : cases) {
        TestHost host;
        auto manager = std::make_shared<RecordingManager>();
        NotificationsService(manager, c.config).ScheduleNotifications(kComeBack);
        EXPECT_TRUE(manager->calls.empty()) << c.name;
        EXPECT_TRUE(host.LogContains(std::string("NotificationsService : ComeBackToTheGame not scheduled: ") + c.error))
            << c.name;
    }
}

// Thirty entries make a missing body very unlikely. If the picks are even and independent, one
// given key is absent with a chance of (2/3)^30, so the chance that some key is absent is about 1
// in 64,000.
TEST(NotificationsServiceTest, EachEntryTakesOneOfTheBodiesAtRandom) {
    TestHost host;
    auto manager = std::make_shared<RecordingManager>();
    NotificationsService(manager, Config(std::vector<int32_t>(30, 60), Unit::Seconds, false))
        .ScheduleNotifications(kComeBack);
    // A multiset keeps repeats, so its size checks the number of notifications while count() shows
    // how often each body was taken.
    std::multiset<std::string> bodies;
    for (const auto& p : manager->pending) bodies.insert(p->notification->body);
    ASSERT_EQ(bodies.size(), 30u);
    // Without a localization manager each key comes back as its text.
    for (const char* key : {"kBodyA", "kBodyB", "kBodyC"}) EXPECT_GT(bodies.count(key), 0u) << key;
}

TEST(NotificationsServiceTest, InitializeCreatesTheOneChannelOnce) {
    TestHost host;
    auto manager = std::make_shared<RecordingManager>();
    // The recorder starts out initialized, which would hide the first call. It switches itself
    // back on when called, and a second initialization would show up as a second "init" line.
    manager->initialized = false;
    NotificationsService service(manager, Config({5}, Unit::Seconds, false));
    service.Initialize();
    service.Initialize();
    EXPECT_EQ(manager->calls, Strings{"init channel|Reminders|Come back"});
}

// Checks the conversion to seconds per unit. A zero entry stays in the list, so positions keep
// matching the authored indexes; dropping short entries is left to scheduling. An index outside
// the list, on either side, answers -1.
TEST(NotificationDataTest, ScheduleEntriesInSeconds) {
    struct Case {
        Unit unit;
        int64_t perUnit;
    };
    for (const Case& c : {Case{Unit::Seconds, 1}, Case{Unit::Minutes, 60}, Case{Unit::Hours, 3600},
                          Case{Unit::Days, 86400}}) {
        // The entry 30000 is there for its size: in days it is 30000 * 86400 = 2,592,000,000
        // seconds, more than a 32-bit int can hold, so the multiplication has to be done in 64
        // bits.
        const auto record = Config({2, 0, 30000}, c.unit, false)->NotificationDatas().front();
        EXPECT_EQ(record.GetScheduleDeliveryTimeInSecondsList(),
                  (std::vector<int64_t>{2 * c.perUnit, 0, 30000 * c.perUnit}));
        EXPECT_EQ(record.GetScheduleDeliveryTimeByIndex(2), 30000 * c.perUnit);
        EXPECT_EQ(record.GetScheduleDeliveryTimeByIndex(3), -1);
        EXPECT_EQ(record.GetScheduleDeliveryTimeByIndex(-1), -1);
    }
}

// First checks the authored asset, then a parsed text with one bad record. A unit that is not
// known drops that record with a log line and leaves the one after it in place.
TEST(NotificationsConfigDataTest, AuthoredAssetAndSkippedRecords) {
    TestHost host;
    auto authored = engine::Resources::LoadConfig<NotificationsConfigData>(NotificationsConfigData::c_defaultPath);
    ASSERT_TRUE(authored);
    ASSERT_EQ(authored->NotificationDatas().size(), 1u);
    const auto& record = authored->NotificationDatas().front();
    EXPECT_TRUE(record.CancelIfAlreadyInSchedule());
    EXPECT_EQ(record.BodyTextLocalizationKeys().size(), 3u);
    EXPECT_EQ(record.GetDeliveryTime(), Unit::Hours);
    EXPECT_FALSE(authored->IdGameNotificationChannel().empty());

    NotificationsConfigData parsed;
    from_json(nlohmann::json::parse(R"({"_notificationDatas": [
        {"_name": "ComeBackToTheGame", "_deliveryTime": "Weeks"},
        {"_name": "ComeBackToTheGame", "_deliveryTime": "Days", "_scheduleDeliveryTimesList": [1]}]})"),
              parsed);
    ASSERT_EQ(parsed.NotificationDatas().size(), 1u);
    // The parsed record names neither an icon nor a badge number, so these are the defaults for
    // fields left out of an asset.
    EXPECT_EQ(parsed.NotificationDatas().front().SmallIcon(), "icon_0");
    EXPECT_EQ(parsed.NotificationDatas().front().BadgeNumber(), 1);
    EXPECT_TRUE(host.LogContains("NotificationsConfigData : record \"ComeBackToTheGame\" with unit \"Weeks\" skipped"));
}

// The first run leaves two pending notifications and their ids behind, and the second must pick up
// both. The inner scope ends before Restart, so the first manager and service are gone by then and
// the second run can rely just on what was saved.
TEST(GameNotificationsManagerTest, PendingListSurvivesARestartAndIdsAreNotReused) {
    TestHost host({.file_prefs = true});
    {
        GameNotificationsManager manager;
        manager.Initialize({{"channel", "Reminders", "Come back"}});
        // The manager lives on the stack, so the shared pointer gets a deleter that does nothing.
        // It is declared before the service and is therefore destroyed after it, which keeps the
        // pointer valid.
        NotificationsService service(std::shared_ptr<INotificationManager>(&manager, [](auto*) {}),
                                     Config({1, 2}, Unit::Hours, true));
        service.ScheduleNotifications(kComeBack);
        ASSERT_EQ(manager.pendingNotifications().size(), 2u);
    }
    host.Restart();
    auto manager = std::make_shared<GameNotificationsManager>();
    NotificationsService service(manager, Config({1, 2}, Unit::Hours, true));
    service.Initialize();
    // Nothing has been scheduled in this run yet, so these two entries can only have come from the
    // saved list.
    ASSERT_EQ(manager->pendingNotifications().size(), 2u);
    EXPECT_EQ(manager->pendingNotifications()[0].title, "Title");
    EXPECT_EQ(manager->channels().front().id, "channel");

    // The stored ids of the last run cancel its series; new ids continue after them.
    service.ScheduleNotifications(kComeBack);
    ASSERT_EQ(manager->pendingNotifications().size(), 2u);
    // The first run used 1 and 2. Both are cancelled through their stored ids, and the new pair
    // gets 3 and 4 because the counter is restored along with the list.
    EXPECT_EQ(manager->pendingNotifications()[0].id, 3);
    EXPECT_EQ(StoredId(1), "4");
}

// Writes the manager's file by hand to reach ids that normal use would take very long to reach. Of
// the six entries, just 2147483647 and 1 lie in range; 0, -5, 2147483648 and 3.5 are skipped on
// load.
TEST(GameNotificationsManagerTest, IdsFromTheFileStayInRangeAndWrapPastTheLargest) {
    TestHost host({.file_prefs = true});
    DateTime later;
    // A delivery time in the year 9000 keeps the entries in the future whenever the test runs.
    ASSERT_TRUE(DateTime::TryCreate(9000, 1, 1, 0, 0, 0, 0, Kestrova::DateTimeKind::Local, later));
    const std::string when = Kestrova::FormatInvariantDateTime(later);
    nlohmann::json file = {{"nextId", 2147483647}, {"pending", nlohmann::json::array()}};
    for (const nlohmann::json& id : {nlohmann::json(2147483647), nlohmann::json(1), nlohmann::json(0),
                                    nlohmann::json(-5), nlohmann::json(2147483648LL), nlohmann::json(3.5)})
        file["pending"].push_back({{"id", id}, {"deliveryTime", when}, {"title", id.dump()}});
    // An output stream does not create missing directories, so without this the file would
    // silently not be written.
    std::filesystem::create_directories(GameNotificationsManager::FilePath().parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the manager reads the file.
    std::ofstream(GameNotificationsManager::FilePath()) << file.dump();

    GameNotificationsManager manager;
    manager.Initialize({});
    std::vector<int> ids;
    for (const auto& n : manager.pendingNotifications()) ids.push_back(n.id.value_or(-1));
    EXPECT_EQ(ids, (std::vector<int>{2147483647, 1}));
    EXPECT_TRUE(host.LogContains("pending entry without an id from 1 to 2147483647 skipped"));

    // After the largest id numbering starts again at 1, passing over the ids still pending.
    auto first = manager.ScheduleNotification(manager.CreateNotification());
    auto second = manager.ScheduleNotification(manager.CreateNotification());
    ASSERT_TRUE(first && second);
    // The saved nextId 2147483647 is still pending and so is 1, which makes 2 the first free id.
    // Once scheduled, 2 is taken as well, and the next call gets 3.
    EXPECT_EQ(first->notification->id, 2);
    EXPECT_EQ(second->notification->id, 3);
}

// The pending list as the id search walks it, counting the entries read.
struct CountedPending {
    std::vector<GameNotification> entries;
    // Mutable because the search walks the list through const access and reading must still be
    // counted.
    mutable int reads = 0;
    struct Iterator {
        const CountedPending* list;
        size_t at;
        // Counting happens on dereference, not on stepping or comparing. Reading one entry twice
        // in the same pass therefore counts as two.
        const GameNotification& operator*() const {
            ++list->reads;
            return list->entries[at];
        }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        // Comparing both members is enough for a range-based for loop, as C++20 derives != from
        // this operator.
        bool operator==(const Iterator&) const = default;
    };
    // Iterators point back to this object, so it must stay in place while they are in use.
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, entries.size()}; }
};

// Ids 1..kPending and the largest pending after a wrap: the manager numbers on past them, and the
// search reads each pending entry once, not once per id it tries.
TEST(GameNotificationsManagerTest, TheIdAfterAWrapPassesOverManyPendingIdsInOnePass) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    constexpr int kPending = 200;
    {
        TestHost host({.file_prefs = true});
        DateTime later;
        ASSERT_TRUE(DateTime::TryCreate(9000, 1, 1, 0, 0, 0, 0, Kestrova::DateTimeKind::Local, later));
        const std::string when = Kestrova::FormatInvariantDateTime(later);
        nlohmann::json file = {{"nextId", kLargest}, {"pending", nlohmann::json::array()}};
        for (int id = 1; id <= kPending; ++id) file["pending"].push_back({{"id", id}, {"deliveryTime", when}});
        file["pending"].push_back({{"id", kLargest}, {"deliveryTime", when}});
        std::filesystem::create_directories(GameNotificationsManager::FilePath().parent_path());
        std::ofstream(GameNotificationsManager::FilePath()) << file.dump();

        GameNotificationsManager manager;
        manager.Initialize({});
        ASSERT_EQ(manager.pendingNotifications().size(), static_cast<size_t>(kPending) + 1);
        auto made = manager.ScheduleNotification(manager.CreateNotification());
        ASSERT_TRUE(made);
        // The counter stands at the largest id, which is taken, and after the wrap 1 to 200 are
        // taken too, so 201 is the first free one.
        EXPECT_EQ(made->notification->id, kPending + 1);
    }

    // The order is chosen to be hard on a simple search. Ids run downwards from 200, so a search
    // that raises its candidate on each match would find just one match per pass and need about
    // 200 passes. The entry without an id must be passed over without ending the search.
    CountedPending pending;
    pending.entries.push_back({.id = kLargest});
    pending.entries.push_back({.id = std::nullopt});
    for (int id = kPending; id >= 1; --id) pending.entries.push_back({.id = id});
    EXPECT_EQ(FirstFreeNotificationId(kLargest, pending), kPending + 1);
    // The list holds 200 numbered entries, the largest id and the one without an id: 202 in all.
    EXPECT_EQ(pending.reads, kPending + 2) << "each pending entry read once";
}
