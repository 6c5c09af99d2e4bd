/*
 * Checks the path of an analytics event from the service or manager through the senders to a
 * metrics or cloud SDK, and the separate path of advert revenue from the ads manager to the
 * senders. Recording fakes turn each call into a line of text, so one comparison covers content,
 * order and absence. The last test uses the desktop back ends instead and reads their files.
 * FirebaseManager, AdsManager and AnalyticsManager are reached through shared instances, so a test
 * that needs the cloud installs its own SDK before initialising.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cloud_test_support.h"
#include "core/analytics/analytics_manager.h"
#include "core/analytics/analytics_service.h"
#include "core/analytics/app_metrica_sender.h"
#include "core/analytics/firebase_analytics_sender.h"
#include "core/analytics/metrics_sdk.h"
#include "core/cloud/desktop_cloud_sdk.h"
#include "core/cloud/firebase_manager.h"
#include "core/persistence/save_service.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"

using namespace Rezuvoro::Analytics;
using cloud_test::FakeCloudSdk;
using engine::testing::TestHost;
using Kestrova::Runtime::Managers::Ads::AdRevenueData;
using Kestrova::Runtime::Managers::Ads::AdsManager;
using Kestrova::Runtime::Services::PlayerPrefsSaveService;
using Rezuvoro::Managers::ZubFirebase::FirebaseManager;
using Strings = std::vector<std::string>;

namespace {

// A null pointer gives the bare name, an empty map gives the name with {}, so the two overloads
// stay distinguishable in a log. Parameters come out in the map's own order: level and kind,
// passed in that order, are expected as {kind=pipes;level=3;}.
std::string Describe(const std::string& name, const AnalyticsParameters* parameters) {
    if (!parameters) return name;
    std::string text = name + " {";
    for (const auto& [k, v] : *parameters) text += k + "=" + v + ";";
    return text + "}";
}

// Writes "<id>: <event>" to a log shared by all senders of a test.
class RecordingSender : public IAnalyticsSender {
  public:
    RecordingSender(std::string id, Strings& log) : id_(std::move(id)), log_(log) {}
    void SendEvent(const std::string& name) override {
        log_.push_back(id_ + ": " + Describe(name, nullptr));
    }
    void SendEvent(const std::string& name, const AnalyticsParameters& p) override {
        log_.push_back(id_ + ": " + Describe(name, &p));
    }

  private:
    std::string id_;
    // Held by reference so that several senders can interleave their lines in one list, which must
    // outlive every send.
    Strings& log_;
};

// Keeps the calls in order and the activation settings apart, so tests can check fields singly.
// Revenue passes through std::to_string, which prints six decimals: 0.5 becomes 0.500000.
class RecordingMetricsSdk : public IMetricsSdk {
  public:
    Strings calls;
    MetricsActivationSettings settings;
    void Activate(const MetricsActivationSettings& s) override {
        settings = s;
        calls.push_back("activate");
    }
    void ReportEvent(const std::string& name) override { calls.push_back("event " + name); }
    void ReportEvent(const std::string& name, const std::string& json) override {
        calls.push_back("event " + name + " " + json);
    }
    void ReportRevenue(double revenue, const std::string& currency) override {
        calls.push_back("revenue " + std::to_string(revenue) + " " + currency);
    }
};

// A file that can't be opened yields an empty list, so the callers' size assertions fail before
// any line is indexed.
Strings ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    Strings lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each text field differs, so a swapped field would show in the expected output. The amount 0.5 is
// exact in binary, which makes the later equality checks reliable.
const AdRevenueData kImpression("RewardedVideo", "net", "unit", "src", "skip", 0.5, "USD", "exact");

// Makes the engine's cloud SDK manager ready over a fake SDK.
std::shared_ptr<FakeCloudSdk> ReadyCloud() {
    // The SDK has to be installed before initialisation starts. No frame is stepped, because the
    // fake is expected to be ready at once.
    auto sdk = std::make_shared<FakeCloudSdk>();
    FirebaseManager::Instance().UseSdk(sdk);
    FirebaseManager::Instance().InitializeAsync();
    EXPECT_TRUE(FirebaseManager::Instance().firebaseIsReady());
    return sdk;
}

}  // namespace

TEST(AnalyticsServiceTest, SendsToEverySenderInOrderAndOneTimeEventsOncePerInstall) {
    TestHost host;
    Strings log;
    AnalyticsService service(std::make_shared<PlayerPrefsSaveService>());
    // The null entry must be skipped, and the second Initialize must add to the senders, not
    // replace them: both a and b receive the events below.
    service.Initialize({std::make_shared<RecordingSender>("a", log), nullptr});
    service.Initialize({std::make_shared<RecordingSender>("b", log)});

    service.SendEvent("level_start", false);
    service.SendEvent("level_end", {{"level", "3"}, {"kind", "pipes"}}, false);
    service.SendEvent("empty", AnalyticsParameters{}, false);
    // An empty name is expected to send nothing, so the log holds six lines: three events for two
    // senders.
    service.SendEvent("", true);
    EXPECT_EQ(log,
              (Strings{"a: level_start", "b: level_start", "a: level_end {kind=pipes;level=3;}",
                       "b: level_end {kind=pipes;level=3;}", "a: empty {}", "b: empty {}"}));

    log.clear();
    EXPECT_FALSE(service.OneTimeEventAlreadySent("tutorial_done"));
    service.SendEvent("tutorial_done", true);
    // The mark depends on the name alone, so different parameters do not get the event through a
    // second time.
    service.SendEvent("tutorial_done", {{"step", "2"}}, true);
    EXPECT_EQ(log, (Strings{"a: tutorial_done", "b: tutorial_done"}));
    EXPECT_TRUE(service.OneTimeEventAlreadySent("tutorial_done"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("tutorial_done"), 1);

    // Not once-only: always sent, the mark neither read nor written.
    service.SendEvent("tutorial_done", false);
    service.SendEvent("repeat", false);
    // Two lines from the single one-time send, then two senders times two repeatable events: 2 + 4
    // = 6.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("repeat"));
}

TEST(AnalyticsServiceTest, WithoutSendersEveryCallLogsAndMarksNothing) {
    TestHost host;
    AnalyticsService service(std::make_shared<PlayerPrefsSaveService>());
    service.SendEvent("first_open", true);
    service.SendEvent("first_open", {{"a", "b"}}, true);
    // One message for each call. With no sender the event must stay unmarked, or it would count as
    // sent without having reached anyone.
    EXPECT_EQ(host.LogCount("Analytics service is not initialized. There are no senders."), 2u);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("first_open"));
}

TEST(AnalyticsManagerTest, AddsEachSenderOnceAndPassesEveryEvent) {
    TestHost host;
    Strings log;
    auto a = std::make_shared<RecordingSender>("a", log);
    auto b = std::make_shared<RecordingSender>("b", log);
    auto& manager = AnalyticsManager::Instance();
    manager.AddAnalyticsSender(a);
    manager.AddAnalyticsSender(b);
    // Adding the same object again must have no effect; otherwise a's lines would appear twice for
    // each event.
    manager.AddAnalyticsSender(a);
    manager.SendEvent("open");
    manager.SendEvent("win", {{"level", "1"}});
    EXPECT_EQ(log, (Strings{"a: open", "b: open", "a: win {level=1;}", "b: win {level=1;}"}));
}

TEST(AppMetricaSenderTest, ActivatesAndSendsParametersAsJsonText) {
    TestHost host;
    auto sdk = std::make_shared<RecordingMetricsSdk>();
    // Create activates the SDK itself, which is why the calls below begin with activate.
    auto sender = AppMetricaSender::Create("metrics-key", false, false, 30, true, sdk);
    EXPECT_EQ(sdk->settings.apiKey, "metrics-key");
    EXPECT_EQ(sdk->settings.sessionTimeout, 30);
    EXPECT_TRUE(sdk->settings.logs);
    EXPECT_TRUE(sdk->settings.firstActivationAsUpdate);
    EXPECT_TRUE(sdk->settings.crashReporting);
    EXPECT_FALSE(sdk->settings.locationTracking);
    EXPECT_TRUE(sdk->settings.dataSendingEnabled);

    sender->SendEvent("open");
    sender->SendEvent("win", {{"level", "2"}, {"name", "\"x\""}});
    sender->SendEvent("empty", {});
    // These bytes are not valid UTF-8, so they cannot be written as JSON. The event is logged as a
    // failure and dropped, with no call to the SDK.
    sender->SendEvent("broken", {{"name", "\xff\xfe"}});
    EXPECT_EQ(sdk->calls, (Strings{"activate", "event open",
                                   R"(event win {"level":"2","name":"\"x\""})", "event empty {}"}));
    EXPECT_TRUE(host.LogContains("Failed to serialize parameters for appMetrica"));
}

TEST(FirebaseAnalyticsSenderTest, MadeBeforeTheCloudIsReadyItLogsAndSendsOnlyOnceReady) {
    TestHost host;
    auto sdk = std::make_shared<FakeCloudSdk>();
    FirebaseManager::Instance().UseSdk(sdk);
    // Readiness is examined twice: at construction, for the user property and revenue, and again
    // at each send. Later events therefore get through, but the skipped setup is not made up.
    FirebaseAnalyticsSender sender(30, true);
    EXPECT_TRUE(
        host.LogContains("FirebaseManager is not initialized. Need to initialize it before using "
                         "any of the firebase analytics stuff."));
    sender.SendEvent("dropped");

    FirebaseManager::Instance().InitializeAsync();
    sender.SendEvent("open");
    sender.SendEvent("win", {{"level", "2"}, {"kind", "laser"}});
    sender.SendEvent("empty", {});
    AdsManager::Instance().OnAdRevenueDidReceive(kImpression);
    // Revenue is handed on a frame later, so without this step its absence would prove nothing.
    host.Step();
    // No user property and no revenue: the sender did not get that far.
    EXPECT_EQ(sdk->analytics,
              (Strings{"event open", "event win {kind=laser;level=2;}", "event empty {}"}));
}

TEST(FirebaseAnalyticsSenderTest, AgeSetsTheAdPersonalisationProperty) {
    // 13 and 14 sit on either side of the threshold, and 0 must also count as not allowed.
    for (const auto& [age, allowed] :
         {std::pair{13, "false"}, std::pair{14, "true"}, std::pair{0, "false"}}) {
        TestHost host;
        auto sdk = ReadyCloud();
        FirebaseAnalyticsSender sender(age, false);
        EXPECT_EQ(sdk->analytics,
                  Strings{std::string("property ALLOW_AD_PERSONALIZATION_SIGNALS=") + allowed})
            << age;
    }
}

TEST(AnalyticsRevenueTest, OnePaidImpressionReachesBothTrackingSendersUntilTheyGo) {
    TestHost host;
    auto cloud = ReadyCloud();
    auto metrics = std::make_shared<RecordingMetricsSdk>();
    auto metricaSender = AppMetricaSender::Create("k", true, true, 10, false, metrics);
    auto cloudSender = std::make_unique<FirebaseAnalyticsSender>(20, true);
    auto untracked = AppMetricaSender::Create("k", false, true, 10, false,
                                              std::make_shared<RecordingMetricsSdk>());
    // Drops the user property recorded by the constructor, leaving only what the impression
    // causes.
    cloud->analytics.clear();

    AdsManager::Instance().OnAdRevenueDidReceive(kImpression);
    EXPECT_EQ(metrics->calls, Strings{"activate"});  // reported on the next frame
    host.Step();
    EXPECT_EQ(metrics->calls, (Strings{"activate", "revenue 0.500000 USD"}));
    EXPECT_EQ(
        cloud->analytics,
        Strings{"event ad_impression {ad_format=RewardedVideo;ad_source=net;ad_unit_name=unit;"
                "currency=USD;value=(number)0.500000;}"});

    // The two senders stop listening in different ways: one through Cleanup, the other through its
    // destructor. The counts then stay at activate plus one revenue, and one cloud event.
    metricaSender->Cleanup();
    cloudSender.reset();
    AdsManager::Instance().OnAdRevenueDidReceive(kImpression);
    host.Step();
    EXPECT_EQ(metrics->calls.size(), 2u);
    EXPECT_EQ(cloud->analytics.size(), 1u);
}

TEST(AnalyticsDesktopBackEndsTest, EventsAreWrittenAsJsonLinesInThePersistentDirectory) {
    TestHost host;
    // With no SDK passed in, the sender writes to the desktop metrics file read below.
    auto metrica = AppMetricaSender::Create("k", false, true, 10, false);
    metrica->SendEvent("open");
    metrica->SendEvent("win", {{"level", "4"}});
    // Called directly, without the ads manager, so no frame has to pass.
    metrica->SendAdRevenueEvent(kImpression);

    FirebaseManager::Instance().UseSdk(
        std::make_shared<Rezuvoro::Managers::ZubFirebase::DesktopCloudSdk>());
    auto init = FirebaseManager::Instance().InitializeAsync();
    // Unlike the fake, this SDK may need frames to initialise. The sender must be made afterwards,
    // or its user property line would be missing.
    ASSERT_TRUE(host.StepUntil([&] { return init.IsCompleted(); }, 2));
    FirebaseAnalyticsSender cloud(20, false);
    cloud.SendEvent("win", {{"level", "4"}});
    cloud.SendAdRevenueEvent(kImpression);

    const Strings metricsLines = ReadLines(host.dataDir() / DesktopMetricsSdk::c_fileName);
    // Activation, two events and the revenue, one line each.
    ASSERT_EQ(metricsLines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(metricsLines[1]), nlohmann::json({{"event", "open"}}));
    EXPECT_EQ(nlohmann::json::parse(metricsLines[2]),
              nlohmann::json({{"event", "win"}, {"parameters", {{"level", "4"}}}}));
    EXPECT_EQ(nlohmann::json::parse(metricsLines[3]),
              nlohmann::json({{"revenue", 0.5}, {"currency", "USD"}}));
    // The search includes the quotes, since a bare k could occur inside another word.
    EXPECT_EQ(metricsLines[0].find("\"k\""), std::string::npos);  // the key stays out

    const Strings cloudLines = ReadLines(
        host.dataDir() / Rezuvoro::Managers::ZubFirebase::DesktopCloudSdk::c_analyticsFileName);
    // The user property from the constructor comes first, then the event and the impression.
    ASSERT_EQ(cloudLines.size(), 3u);
    EXPECT_EQ(
        nlohmann::json::parse(cloudLines[0]),
        nlohmann::json({{"userProperty", "ALLOW_AD_PERSONALIZATION_SIGNALS"}, {"value", "true"}}));
    EXPECT_EQ(nlohmann::json::parse(cloudLines[1]),
              nlohmann::json({{"event", "win"}, {"parameters", {{"level", "4"}}}}));
    // The amount must stay a JSON number; the text "0.5" would not compare equal.
    EXPECT_EQ(nlohmann::json::parse(cloudLines[2])["parameters"]["value"], 0.5);
}
