/*
 * Drives AnalyticsHelper with the desktop metrics SDK as its sender and checks the events that
 * reach the SDK's file. Most tests follow one path: initialize with a metrics-only input, log some
 * events, then parse the file and compare it with the expected text. What decides whether an event
 * goes again is kept in player prefs, so tests also read or plant values there. The helper is
 * static and needs Initialize before anything can be sent, and the fixture shuts it down after
 * each of its tests.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/analytics/metrics_sdk.h"
#include "core/persistence/player_prefs_helper.h"
#include "core/utils/platform_semantics.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"
#include "shell/core/analytics_helper.h"
#include "shell/core/settings_manager.h"
#include "tests/support/decimal_comma_locale.h"

using namespace Shell;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;
using Kestrova::DateTime;
using Kestrova::Runtime::Utils::PlayerPrefsHelper;
using Strings = std::vector<std::string>;

namespace {

// Events the metrics sender handed to the desktop SDK, as "NAME {json parameters}".
Strings SentEvents() {
    // The file is read from its start on each call, so the result holds all events since the file
    // was begun, in the order written. If there is no file yet, the loop ends at once and the list
    // is empty.
    std::ifstream in(engine::Application::PersistentDataPath() / Rezuvoro::Analytics::DesktopMetricsSdk::c_fileName);
    Strings events;
    for (std::string line; std::getline(in, line);) {
        const auto entry = nlohmann::json::parse(line);
        // Records that carry no event are passed over, so they never disturb the counts.
        if (!entry.contains("event")) continue;
        std::string text = entry["event"].get<std::string>();
        // The JSON library keeps object keys sorted and dumps them without spaces, which is why
        // the expected strings list N, TOTAL_COMPLETE and TYPE in that order. An event with no
        // parameters is its bare name.
        if (entry.contains("parameters")) text += " " + entry["parameters"].dump();
        events.push_back(text);
    }
    return events;
}

// Holds an input for the metrics sender only, so a test that enables the cloud sender finds its
// input absent.
AnalyticsHelper::InputData MetricsOnly() {
    AnalyticsHelper::InputData input;
    input.userAge = 20;
    input.senderInputDatas.push_back(std::make_shared<AppMetricaSenderInputData>(true, "metrics-key", 10, false));
    return input;
}

// TearDown runs before the host member is destroyed, so the helper is shut down while the host it
// ran on still exists.
class AnalyticsHelperTest : public ::testing::Test {
protected:
    explicit AnalyticsHelperTest(TestHostOptions options = {}) : host(options) {}
    void TearDown() override { AnalyticsHelper::Shutdown(); }
    TestHost host;
};

// Asks for file prefs because its test restarts the host and expects stored values to come back.
class AnalyticsHelperFilePrefsTest : public AnalyticsHelperTest {
protected:
    AnalyticsHelperFilePrefsTest() : AnalyticsHelperTest({.file_prefs = true}) {}
};

}  // namespace

TEST_F(AnalyticsHelperTest, PerTotalEventsGoOncePerCompletedTotal) {
    AnalyticsHelper::Initialize(MetricsOnly());
    const LevelData ropes(LogicGameType::Ropes, 0);
    struct Case {
        const char* event;
        const char* guardKey;
        std::function<void(int)> log;
        const char* parameters;
    };
    const Case cases[] = {
        {"LEVEL_START", "k_level_start_12", [&](int t) { AnalyticsHelper::TryLogLevelStart(ropes, t); },
         R"({"N":"0","TOTAL_COMPLETE":"12","TYPE":"Ropes"})"},
        {"LEVEL_COMPLETE", "k_level_complete_12", [&](int t) { AnalyticsHelper::TryLogLevelComplete(ropes, t); },
         R"({"N":"0","TOTAL_COMPLETE":"12","TYPE":"Ropes"})"},
        {"SKIP_LEVEL", "k_level_skip_12", [](int t) { AnalyticsHelper::TryLogLevelSkip(LogicGameType::Pipes, t); },
         R"({"TOTAL_COMPLETE":"12","TYPE":"Pipes"})"},
        {"LIKE_LEVEL", "LIKE_LEVEL12", [](int t) { AnalyticsHelper::TryLogLikeLevel(LogicGameType::Pipes, t); },
         R"({"TOTAL_COMPLETE":"12","TYPE":"Pipes"})"},
    };
    // The file keeps growing from case to case, so each one counts from its own start. The first
    // goes from 0 to 1 and then 2 events, the second from 2 to 3 and then 4.
    for (const Case& c : cases) {
        const size_t before = SentEvents().size();
        c.log(12);
        c.log(12);
        Strings sent = SentEvents();
        // Fatal on purpose: it also guarantees that the list is not empty before back() is read.
        ASSERT_EQ(sent.size(), before + 1) << c.event;
        EXPECT_EQ(sent.back(), std::string(c.event) + " " + c.parameters);
        // The total is part of the guard key, so 12 and 13 are guarded apart. The key texts differ
        // in form, as LIKE_LEVEL12 has no underscore before the number, and a changed key would no
        // longer match guards already stored.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.guardKey), 1) << c.event;
        // Another total is another event.
        c.log(13);
        EXPECT_EQ(SentEvents().size(), before + 2) << c.event;
    }
    EXPECT_TRUE(host.LogContains("AnalyticsHelper : LogLevelStart 12"));
    EXPECT_TRUE(host.LogContains("AnalyticsHelper : LogLikeLevel 13"));
}

// The guard is set even when no sender exists. Total 3 is logged too early, so its event is lost,
// and after Initialize the same total stays silent while total 4 goes out. Nothing sent early is
// queued either, so DROPPED never appears.
TEST_F(AnalyticsHelperTest, GuardMarkedBeforeInitializeKeepsTheEventFromGoingLater) {
    const LevelData level(LogicGameType::Puzzle, 4);
    AnalyticsHelper::TryLogLevelComplete(level, 3);
    AnalyticsHelper::SendEvent("DROPPED");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("k_level_complete_3"), 1);

    AnalyticsHelper::Initialize(MetricsOnly());
    AnalyticsHelper::TryLogLevelComplete(level, 3);
    AnalyticsHelper::TryLogLevelComplete(level, 4);
    EXPECT_EQ(SentEvents(), Strings{R"(LEVEL_COMPLETE {"N":"4","TOTAL_COMPLETE":"4","TYPE":"Puzzle"})"});
}

TEST_F(AnalyticsHelperTest, UnguardedEventsGoEveryTime) {
    AnalyticsHelper::Initialize(MetricsOnly());
    AnalyticsHelper::LogPlayerSawPuzzleRule(LogicGameType::Lasers);
    AnalyticsHelper::LogPlayerSawPuzzleRule(LogicGameType::Lasers);
    AnalyticsHelper::LogFirebaseRemoteConfigLoaded();
    AnalyticsHelper::LogFirebaseRemoteConfigLoaded();
    AnalyticsHelper::SendEventWithLocaleSuffix("SKIP_LEVEL");
    // The outer parentheses keep the commas between the list items from being taken as further
    // macro arguments.
    EXPECT_EQ(SentEvents(), (Strings{R"(PLAYER_SAW_PUZZLE_RULE {"TYPE":"Lasers"})",
                                     R"(PLAYER_SAW_PUZZLE_RULE {"TYPE":"Lasers"})", "fb_remote_config_loaded",
                                     "fb_remote_config_loaded", "SKIP_LEVEL_en"}));
    EXPECT_EQ(host.LogCount("AnalyticsHelper : LogPlayerSawPuzzleRule Lasers"), 2u);
}

TEST_F(AnalyticsHelperFilePrefsTest, FirstLaunchGoesOncePerInstallAndKeepsItsTime) {
    AnalyticsHelper::Initialize(MetricsOnly());
    AnalyticsHelper::TryLogFirstLaunch();
    EXPECT_EQ(SentEvents(), Strings{"FIRST_LAUNCH"});
    EXPECT_TRUE(host.LogContains("AnalyticsHelper : LogFirstLaunch"));
    const std::string stored = engine::PlayerPrefs::GetString(AnalyticsHelper::k_firstLaunchTime);
    DateTime parsed;
    EXPECT_TRUE(Kestrova::TryParseInvariantDateTime(stored, parsed)) << stored;
    // Written out before the restart, because the second session must find both the guard and the
    // stored time.
    engine::PlayerPrefs::Save();

    AnalyticsHelper::Shutdown();
    host.Restart();
    AnalyticsHelper::Initialize(MetricsOnly());
    AnalyticsHelper::TryLogFirstLaunch();
    // The list still shows the first session's event, so a single entry means that the second
    // launch added nothing.
    EXPECT_EQ(SentEvents(), Strings{"FIRST_LAUNCH"});
    EXPECT_EQ(engine::PlayerPrefs::GetString(AnalyticsHelper::k_firstLaunchTime), stored);
}

TEST_F(AnalyticsHelperTest, GameEndSendsDaysSinceFirstLaunchOnce) {
    AnalyticsHelper::Initialize(MetricsOnly());
    DateTime firstLaunch;
    // 36 hours are 129,600,000 ms, or 1.5 days. The few milliseconds that pass before the event is
    // sent vanish in rounding to one decimal.
    ASSERT_TRUE(DateTime::TryFromUnixMilliseconds(DateTime::Now().unixMilliseconds() - 36 * 3600 * 1000LL,
                                                  Kestrova::DateTimeKind::Local, firstLaunch));
    // The time is planted directly, since TryLogFirstLaunch would store the present moment and
    // give an age of zero.
    PlayerPrefsHelper::SetDateTime(AnalyticsHelper::k_firstLaunchTime, firstLaunch);
    AnalyticsHelper::TryLogGameEndTimeInDays(false);
    AnalyticsHelper::TryLogGameEndTimeInDays(false);
    EXPECT_EQ(SentEvents(), Strings{R"(GAME_END_TIME_IN_DAYS {"DAYS":"1.5"})"});
    // Two log lines against one event: the call writes its line even when the guard holds the
    // event back.
    EXPECT_EQ(host.LogCount("AnalyticsHelper : TryLogGameEndTimeInDays "), 2u);
}

// With no stored first launch the event still goes, with an age of zero.
TEST_F(AnalyticsHelperTest, GameEndWithoutFirstLaunchTimeSendsZero) {
    AnalyticsHelper::Initialize(MetricsOnly());
    AnalyticsHelper::TryLogGameEndTimeInDays(false);
    EXPECT_EQ(SentEvents(), Strings{R"(GAME_END_TIME_IN_DAYS {"DAYS":"0.0"})"});
}

// One decimal is kept, with rounding: 0.04 gives 0.0 and 2.96 gives 3.0. The separator follows
// LC_NUMERIC, so the DAYS value sent depends on the process locale.
TEST(AnalyticsDaysFormatTest, UsesTheCurrentNumericLocaleSeparator) {
    EXPECT_EQ(AnalyticsHelper::FormatDays(1.5), "1.5");
    EXPECT_EQ(AnalyticsHelper::FormatDays(0.04), "0.0");
    EXPECT_EQ(AnalyticsHelper::FormatDays(2.96), "3.0");
    DecimalCommaLocale comma(LC_NUMERIC);
    // Without an active comma locale the last check would mean nothing, so the test stops here.
    ASSERT_TRUE(comma.Active());
    EXPECT_EQ(AnalyticsHelper::FormatDays(1.5), "1,5");
}

TEST_F(AnalyticsHelperTest, MissingSenderInputsAreLoggedAndLeftOut) {
    // The cloud sender is only asked for when the app config enables the cloud SDK.
    auto common = std::make_shared<AppCommonConfigData>();
    from_json(nlohmann::json{{"_enableFirebaseInitialization", true}}, *common);
    auto config = std::make_shared<AppConfigData>();
    config->SetCommon(common);
    // The config has to be reachable through the settings component before Initialize runs, as
    // that is when the senders are chosen.
    engine::GameObject::Create("settings")->AddComponent<SettingsManager>()->configData = config;

    AnalyticsHelper::Initialize(MetricsOnly());
    EXPECT_TRUE(host.LogContains("FirebaseSenderInputData not exist in s_senderInputDatas list!"));
    AnalyticsHelper::SendEvent("STILL_SENT");
    EXPECT_EQ(SentEvents(), Strings{"STILL_SENT"});

    // A second Initialize with an empty input reports the metrics sender's input as missing too.
    AnalyticsHelper::Initialize(AnalyticsHelper::InputData{});
    EXPECT_TRUE(host.LogContains("AppMetricaSenderInputData not exist in s_senderInputDatas list!"));
}

// The wanted type comes from the pointer passed in. The metrics entry is skipped and the earlier
// of the two cloud entries wins, handed out as the same object. A failed search resets the pointer
// to null, so an old result cannot linger.
TEST(AnalyticsInputDataTest, FindsTheFirstSenderInputOfAType) {
    AnalyticsHelper::InputData input;
    auto first = std::make_shared<FirebaseSenderInputData>(true);
    input.senderInputDatas = {std::make_shared<AppMetricaSenderInputData>(), first,
                              std::make_shared<FirebaseSenderInputData>(false)};
    std::shared_ptr<FirebaseSenderInputData> found;
    EXPECT_TRUE(input.TryGetSenderInputData(found));
    EXPECT_EQ(found, first);
    input.senderInputDatas.clear();
    EXPECT_FALSE(input.TryGetSenderInputData(found));
    EXPECT_EQ(found, nullptr);
}
