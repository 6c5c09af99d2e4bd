/*
 * Drives the FirebaseManager singleton through initialisation, enabling of remote config and typed
 * reads, mostly against a scripted fake SDK that records its calls. The order matters: a fake is
 * installed first, its behaviour is set next, and InitializeAsync must succeed before enabling can
 * reach the SDK. Enabling then passes through defaults, fetch, activate and info, and the outcome
 * is reported once the TestHost steps the main thread. One test runs the desktop SDK on a real
 * file instead, and the last one runs the routine that waits for all this with a time limit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud_test_support.h"
#include "core/cloud/desktop_cloud_sdk.h"
#include "core/cloud/firebase_manager.h"
#include "core/cloud/remote_config_initializer.h"
#include "engine/testing/test_host.h"

using namespace Rezuvoro::Managers::ZubFirebase;
using cloud_test::FakeCloudSdk;
using engine::testing::TestHost;
using Strings = std::vector<std::string>;

namespace {

// Records the activation event while it exists.
struct ActivationLog {
    // The handler captures this and is registered on a static event that outlives the test, so the
    // destructor has to remove it by token. A copy would remove the same token again while the
    // handler still pointed at the first object, hence the deleted copy operations.
    ActivationLog() {
        token = FirebaseManager::RemoteConfigActivationDidFinish.Add(
            [this](bool ready) { order.push_back(ready ? "event true" : "event false"); });
    }
    ~ActivationLog() { FirebaseManager::RemoteConfigActivationDidFinish.Remove(token); }
    ActivationLog(const ActivationLog&) = delete;
    ActivationLog& operator=(const ActivationLog&) = delete;
    // Writes into the same list as the event handler, which makes the relative order of event and
    // callback testable. The returned function holds this, so the log must outlive the enabling
    // call's report.
    std::function<void(bool)> Callback() {
        return [this](bool ready) { order.push_back(ready ? "callback true" : "callback false"); };
    }
    int token = 0;
    Strings order;
};

// Returns the same object the manager now uses, so a test can change its behaviour between calls
// and read back what was called.
std::shared_ptr<FakeCloudSdk> UseFake() {
    auto sdk = std::make_shared<FakeCloudSdk>();
    FirebaseManager::Instance().UseSdk(sdk);
    return sdk;
}

}  // namespace

TEST(FirebaseManagerTest, InitialisationEndsDoneAndReadyOnlyWhenDependenciesAreAvailable) {
    struct Case {
        std::optional<DependencyStatus> dependencies;
        bool ready;
        const char* log;
    };
    // An empty status makes the dependency check itself fail, unlike UnavailableMissing, which is
    // a normal negative answer. In all three cases the task still completes successfully, so
    // callers learn the outcome from firebaseIsReady and not from a faulted task.
    const Case cases[] = {
        {DependencyStatus::Available, true, "Firebase is initialized. Name: fake-app"},
        {DependencyStatus::UnavailableMissing, false,
         "Could not resolve all Firebase dependencies: UnavailableMissing"},
        {std::nullopt, false,
         "FirebaseManager : The dependency check failed: dependency check crashed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        TestHost host;
        UseFake()->dependencies = c.dependencies;
        Task<> init = FirebaseManager::Instance().InitializeAsync();
        EXPECT_TRUE(init.IsCompletedSuccessfully());
        EXPECT_EQ(FirebaseManager::Instance().firebaseIsReady(), c.ready);
        EXPECT_TRUE(host.LogContains("Will initialize firebase"));
        EXPECT_TRUE(host.LogContains(c.log));
    }
}

TEST(FirebaseManagerTest, EnablingBeforeReadinessAnswersFalseAtOnce) {
    TestHost host;
    auto sdk = UseFake();
    ActivationLog log;
    FirebaseManager::Instance().EnableRemoteConfig(false, log.Callback(), {{"a", int64_t{1}}});
    // Both reports arrive without a host step, since this refusal is made inside the call. The SDK
    // is never reached, so the default for "a" is not stored either.
    EXPECT_EQ(log.order, (Strings{"event false", "callback false"}));
    EXPECT_TRUE(host.LogContains(
        "FirebaseManager is not initialized. Need to initialize it before using any of the "
        "firebase remote config stuff."));
    EXPECT_TRUE(sdk->calls.empty());
    EXPECT_EQ(FirebaseManager::Instance().remoteConfigWrapper().GetConfigString("a"), "");
}

TEST(FirebaseManagerTest, EnablingSetsDefaultsFetchesActivatesAndReportsOnTheMainThread) {
    struct Case {
        bool developerMode;
        RemoteConfigDefaults defaults;
        LastFetchStatus status;
        Strings calls;
        bool ready;
    };
    // An empty defaults map skips the defaults call, and developer mode changes the fetch argument
    // from 43200 to 0. Activation succeeds in all four cases, yet readiness follows the last fetch
    // status: Failure and Pending both end as not ready.
    const Case cases[] = {
        {true,
         {{"level", int64_t{3}}, {"name", std::string("x")}},
         LastFetchStatus::Success,
         {"defaults level,name", "fetch 0", "activate", "info"},
         true},
        {false, {}, LastFetchStatus::Success, {"fetch 43200", "activate", "info"}, true},
        {false, {}, LastFetchStatus::Failure, {"fetch 43200", "activate", "info"}, false},
        {false, {}, LastFetchStatus::Pending, {"fetch 43200", "activate", "info"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToText(c.status));
        TestHost host;
        auto sdk = UseFake();
        sdk->fetchStatus = c.status;
        auto& cloud = FirebaseManager::Instance();
        cloud.InitializeAsync();
        ActivationLog log;
        cloud.EnableRemoteConfig(c.developerMode, log.Callback(), c.defaults);
        EXPECT_EQ(sdk->calls, c.calls);
        // The fake has already run through its calls here, but the reports are queued for the main
        // thread and need the step below.
        EXPECT_TRUE(log.order.empty());

        host.Step();
        const std::string flag = c.ready ? "true" : "false";
        EXPECT_EQ(log.order, (Strings{"event " + flag, "callback " + flag}));
        EXPECT_EQ(cloud.remoteConfigWrapper().isReady(), c.ready);
        EXPECT_TRUE(host.LogContains("Remote config activation result : success"));
        EXPECT_TRUE(host.LogContains("Remote config last fetch status: " + ToText(c.status)));
        EXPECT_TRUE(host.LogContains(std::string("Remote config activation finished. Result: ") +
                                     (c.ready ? "Is Ready" : "Is not ready")));
    }
}

TEST(FirebaseManagerTest, AFailingStepLeavesReadinessAsItWas) {
    TestHost host;
    auto sdk = UseFake();
    auto& cloud = FirebaseManager::Instance();
    cloud.InitializeAsync();
    Task<bool> first = cloud.EnableRemoteConfigAsync(false, {});
    host.Step();
    ASSERT_TRUE(first.Result());

    // The fetch faults, so activate and info are not called and the Failure status set here is
    // never looked at. Had it been read, the result would be false; true shows that the readiness
    // from the first run was kept. The fault is logged and does not surface through the task.
    sdk->faultingStep = "fetch";
    sdk->fetchStatus = LastFetchStatus::Failure;
    sdk->calls.clear();
    Task<bool> second = cloud.EnableRemoteConfigAsync(false, {});
    host.Step();
    EXPECT_EQ(sdk->calls, Strings{"fetch 43200"});
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_TRUE(second.Result());
    EXPECT_TRUE(
        host.LogContains("FirebaseManager : Remote config activation failed: fetch failed"));
}

TEST(RemoteConfigWrapperTest, TypedReadsParseTheTextOrGiveTheirFallback) {
    TestHost host;
    auto sdk = UseFake();
    sdk->values = {{"int", " 42 "},  {"neg", "-7"},    {"dec", "4.2"},
                   {"exp", "1.5e2"}, {"comma", "1,5"}, {"cap", "True"},
                   {"one", "1"},     {"true", "true"}, {"zero", "0"}};
    sdk->readErrors = {{"broken", "store unavailable"}};
    auto& cloud = FirebaseManager::Instance();
    auto& config = cloud.remoteConfigWrapper();

    // Nothing is read before enabling started.
    EXPECT_EQ(config.GetConfigString("int"), "");
    EXPECT_EQ(config.GetConfigInt("int"), std::pair(0, false));

    cloud.InitializeAsync();
    // No host step follows: reads work as soon as enabling has gone through the SDK, before its
    // result is reported.
    cloud.EnableRemoteConfig(false, {}, {});
    using IntRead = std::pair<int, bool>;
    // The second member tells whether the text could be parsed. Surrounding blanks are accepted,
    // so " 42 " gives 42, while "4.2" is rejected as a whole rather than cut to 4.
    EXPECT_EQ(config.GetConfigInt("int"), IntRead(42, true));
    EXPECT_EQ(config.GetConfigInt("neg"), IntRead(-7, true));
    EXPECT_EQ(config.GetConfigInt("dec"), IntRead(0, false));
    EXPECT_EQ(config.GetConfigInt("missing"), IntRead(0, false));

    using FloatRead = std::pair<float, bool>;
    // The decimal separator is a point: "1,5" fails instead of reading as 1 or 15, and "1.5e2"
    // gives 150.
    EXPECT_EQ(config.GetConfigFloat("dec"), FloatRead(4.2f, true));
    EXPECT_EQ(config.GetConfigFloat("exp"), FloatRead(150.0f, true));
    EXPECT_EQ(config.GetConfigFloat("comma"), FloatRead(0.0f, false));
    EXPECT_EQ(config.GetConfigFloat("missing"), FloatRead(0.0f, false));

    using BoolRead = std::pair<bool, bool>;
    // For booleans the second member means that a value exists, not that it was recognised. The
    // match is case-sensitive, so "True" reads as false with the flag set, just like "0"; a
    // missing key clears the flag.
    EXPECT_EQ(config.GetConfigBool("cap"), BoolRead(false, true));
    EXPECT_EQ(config.GetConfigBool("one"), BoolRead(true, true));
    EXPECT_EQ(config.GetConfigBool("true"), BoolRead(true, true));
    EXPECT_EQ(config.GetConfigBool("zero"), BoolRead(false, true));
    EXPECT_EQ(config.GetConfigBool("missing"), BoolRead(false, false));

    EXPECT_EQ(config.GetConfigString("broken"), "");
    EXPECT_TRUE(
        host.LogContains("Remote config failed to get string value. Exception: store unavailable"));
}

TEST(DesktopCloudSdkTest, FetchedFileOverridesDefaultsAndAMissingFileKeepsThem) {
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        TestHost host;
        if (withFile) {
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the SDK fetches it.
            std::ofstream(host.dataDir() / DesktopCloudSdk::c_remoteConfigFileName)
                << R"({"first_level_to_show_interstitial": 4, "sound": true, "name": "remote"})";
        }
        auto& cloud = FirebaseManager::Instance();
        Task<> init = cloud.InitializeAsync();
        // The desktop SDK may need several frames, so the test steps until the task completes or
        // the limit passes; Result is read after that.
        ASSERT_TRUE(host.StepUntil([&] { return init.IsCompleted(); }, 2));
        ASSERT_TRUE(cloud.firebaseIsReady());
        EXPECT_TRUE(host.LogContains("Firebase is initialized. Name: default"));

        Task<bool> enabled =
            cloud.EnableRemoteConfigAsync(false, {{"first_level_to_show_interstitial", int64_t{2}},
                                                  {"only_default", 0.5},
                                                  {"sound", false}});
        ASSERT_TRUE(host.StepUntil([&] { return enabled.IsCompleted(); }, 5));
        // Without the file enabling ends as false, yet defaults stay readable: the first key gives
        // 2 instead of 4, and "name", which has no default, gives empty text. With the file,
        // "only_default" still comes from the defaults.
        EXPECT_EQ(enabled.Result(), withFile);

        auto& config = cloud.remoteConfigWrapper();
        EXPECT_EQ(config.GetConfigInt("first_level_to_show_interstitial"),
                  std::pair(withFile ? 4 : 2, true));
        EXPECT_EQ(config.GetConfigFloat("only_default"), std::pair(0.5f, true));
        EXPECT_EQ(config.GetConfigBool("sound"), std::pair(withFile, true));
        EXPECT_EQ(config.GetConfigString("name"), withFile ? "remote" : "");
    }
}

TEST(RemoteConfigInitializerTest, EndsWhenAnsweredOrAfterItsTimeout) {
    struct Case {
        bool ready;    // the cloud SDK manager was initialised
        bool answers;  // the SDK completes its tasks
        bool timesOut;
    };
    // Without initialisation enabling is refused at once, so the routine ends as quickly as with
    // an answering SDK. Just the initialised manager with a silent SDK keeps it waiting.
    for (const Case c :
         {Case{false, true, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "ready " << c.ready << " answers " << c.answers);
        TestHost host;
        auto sdk = UseFake();
        sdk->answers = c.answers;
        if (c.ready) FirebaseManager::Instance().InitializeAsync();

        // Declared before the routine is started and kept to the end of the round, so it outlives
        // the coroutine made by its member function.
        RemoteConfigInitializer initializer;
        engine::RoutineHandle run = engine::Routines::Start(initializer.Initialize());
        host.Step(2);
        EXPECT_EQ(run.IsRunning(), c.timesOut);
        // Brackets the timeout: the silent case is still waiting after 2.5 seconds and has given
        // up after one more.
        host.StepSeconds(2.5f);
        EXPECT_EQ(run.IsRunning(), c.timesOut);
        host.StepSeconds(1.0f);
        EXPECT_FALSE(run.IsRunning());
        EXPECT_EQ(
            host.LogContains("Remote config load timeout. Will stop waiting for it and continue"),
            c.timesOut);
    }
}
