/*
 * Runs the complete start-up from loading the splash scene until StartupManager reports that it is
 * initialized, then checks the events, the log, the cloud calls and the stored files. Boot swaps
 * in a fake cloud SDK, registers the scene from `options` and listens to the static events, so
 * options are set before Boot and Boot comes before RunToEnd. Restarting the host plays a second
 * launch on the same stored data, while a new host begins without the data of the earlier one. The
 * game data tests go on from the finished start-up and change or break what is saved.
 */
#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/cloud/desktop_cloud_sdk.h"
#include "core/cloud/firebase_manager.h"
#include "engine/platform/files.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"
#include "engine/platform/application.h"
#include "shell/core/analytics_helper.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/local_notifications.h"
#include "shell/core/safe_file.h"
#include "shell/core/startup_manager.h"
#include "tests/core/cloud_test_support.h"
#include "tests/shell/support/startup_scene.h"

using namespace Shell;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;
using Rezuvoro::Managers::ZubFirebase::FirebaseManager;
using Kestrova::Runtime::Services::AgePopupVC;
using Shell::UtilityScripts::SaveSystem::SaveData;
using Shell::UtilityScripts::SaveSystem::SaveSystem;

namespace {

// A cloud SDK whose dependency check never answers.
class SilentCloudSdk : public cloud_test::FakeCloudSdk {
public:
    Kestrova::Task<Rezuvoro::Managers::ZubFirebase::DependencyStatus> CheckAndFixDependenciesAsync() override {
        // Nothing holds this task to complete it, so whoever waits for it depends on a time-out of
        // its own.
        return {};
    }
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }
    // The events are static and the handlers capture this fixture, so they have to go before it is
    // destroyed.
    void TearDown() override {
        StartupManager::InitializationStepIndexDidDone.Remove(stepToken);
        StartupManager::InitializationDidFinished.Remove(finishToken);
    }

    // Registers the scene and a fresh cloud SDK, and listens to the start-up's events.
    void Boot(std::shared_ptr<cloud_test::FakeCloudSdk> cloud = std::make_shared<cloud_test::FakeCloudSdk>()) {
        sdk = std::move(cloud);
        FirebaseManager::Instance().UseSdk(sdk);
        shell_test::RegisterStartupScene(options);
        events.clear();
        // A test may call Boot again after a restart or a change of options; without removing the
        // old handlers each event would be recorded twice.
        StartupManager::InitializationStepIndexDidDone.Remove(stepToken);
        StartupManager::InitializationDidFinished.Remove(finishToken);
        stepToken = StartupManager::InitializationStepIndexDidDone.Add(
            [this](int i) { events.push_back("step " + std::to_string(i)); });
        finishToken = StartupManager::InitializationDidFinished.Add([this] { events.push_back("finished"); });
    }

    // Gives false when the sequence is not through within `maxFrames`. The manager comes into
    // being with the scene, so the condition must allow for a null instance.
    bool RunToEnd(int maxFrames = 600) {
        host->LoadScene("SplashScene");
        return host->StepUntil([] { return StartupManager::Instance() && StartupManager::Instance()->IsInitialized(); },
                               maxFrames);
    }

    // The full record of a good run: step 0 to step 10, then the finish.
    static std::vector<std::string> AllSteps() {
        std::vector<std::string> out;
        for (int i = 0; i < 11; ++i) out.push_back("step " + std::to_string(i));
        out.push_back("finished");
        return out;
    }

    // Index of the first captured line containing `fragment`, or -1.
    long LineOf(const std::string& fragment) const {
        auto lines = host->LogLines();
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
        return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
    }

    // Keeps its values between calls of Boot, so a loop over cases sets again what its cases
    // differ in.
    shell_test::StartupSceneOptions options;
    // Preferences go to a file in the host's data folder, which is what a second launch reads them
    // from.
    std::unique_ptr<TestHost> host = std::make_unique<TestHost>(TestHostOptions{.file_prefs = true});
    std::shared_ptr<cloud_test::FakeCloudSdk> sdk;
    std::vector<std::string> events;
    int stepToken = 0;
    int finishToken = 0;
};

TEST_F(StartupTest, RunsElevenStepsInOrderAndSendsTheFirstLaunchOnceAcrossRestarts) {
    // With the answers stored the policy and age popups ask for nothing, and the sequence runs
    // through without a click.
    shell_test::StoreConsentAnswers();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(events, AllSteps());
    EXPECT_EQ(StartupManager::Instance()->StepsCount(), 11);

    const char* order[] = {"StartupManager : Initialize",
                           "LocalizationManager Initialized",
                           "GameDataManager Initialized",
                           "ShowPolicyAndAgesPopupsInitializer : TryShowPolicyAndAgesPopups",
                           "AskForAppTrackingConsentInitializer : TryAskForAppTrackingConsent",
                           "FirebaseManagerInitializer : TryInitializeFirebaseManager",
                           "StartupManager : InstantiateConsentDependentManagers",
                           "StartupManager : Instantiate Managers/Consent",
                           "AnalyticsInitializer : Initialize Analytics",
                           "StartupManager : Initialize Ads",
                           "RemoteConfigInitializer : EnableRemoteConfigOrTimeOut",
                           "StartupManager : OnInitializationFinished",
                           "AnalyticsHelper : LogFirstLaunch"};
    // LineOf gives -1 for an absent line, so starting from -1 makes a missing line fail the
    // comparison just as one out of order does.
    long previous = -1;
    for (const char* line : order) {
        long at = LineOf(line);
        EXPECT_GT(at, previous) << line;
        previous = at;
    }
    EXPECT_EQ(host->LogCount("StartupManager : Instantiate "), 1u);  // the unset entry is skipped
    EXPECT_EQ(SettingsManager::Instance()->NumberOfStarts(), 1);
    EXPECT_EQ(std::count(sdk->analytics.begin(), sdk->analytics.end(), "event FIRST_LAUNCH"), 1);
    EXPECT_EQ(std::count(sdk->analytics.begin(), sdk->analytics.end(), "event fb_remote_config_loaded"), 1);

    host->Restart();
    // Boot installs a new fake SDK with an empty record, and the log is cleared after it, so the
    // counts below belong to the second launch alone.
    Boot();
    host->ClearLog();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(events, AllSteps());
    EXPECT_EQ(SettingsManager::Instance()->NumberOfStarts(), 2);
    EXPECT_FALSE(host->LogContains("AnalyticsHelper : LogFirstLaunch"));
    EXPECT_EQ(std::count(sdk->analytics.begin(), sdk->analytics.end(), "event FIRST_LAUNCH"), 0);
}

TEST_F(StartupTest, PolicyAndAgePopupsHoldTheStepsUntilAnswered) {
    host->LoadScene("SplashScene");
    // Enough frames to reach the popups. Step 3 stays the last one reported because the step
    // showing them is not done until both are answered.
    host->Step(60);
    ASSERT_EQ(events.back(), "step 3");
    auto* popups = StartupManager::Instance()->_popupsController.get();
    auto* policy = popups->GetCurrentPopupVC<CustomPrivacyPolicyPopupVC>();
    ASSERT_NE(policy, nullptr);

    // Opening the policy text does not answer the popup; it still takes the accept button to go on
    // to the age.
    policy->_policyButton->onClick.Invoke();
    host->StepSeconds(0.3f);
    EXPECT_EQ(engine::Application::OpenedUrls().back(), "https://example.com/privacy");
    policy->_acceptButton->onClick.Invoke();
    host->Step(5);
    auto* age = popups->GetCurrentPopupVC<AgePopupVC>();
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(events.back(), "step 3");

    // The index of a button is its digit, so 2 and then 5 enter the age 25.
    age->numericBtns[2]->onClick.Invoke();
    age->numericBtns[5]->onClick.Invoke();
    age->okBtn->onClick.Invoke();
    ASSERT_TRUE(host->StepUntil([] { return StartupManager::Instance()->IsInitialized(); }));
    EXPECT_EQ(events, AllSteps());
    auto& answers = StartupManager::Instance()->appPolicyService();
    EXPECT_TRUE(answers.AppPolicyAccepted());
    EXPECT_EQ(answers.UserAge(), 25);
    EXPECT_TRUE(answers.HasTargetedAdsConsent());  // the age popup records consent as given
    // The answer is in the preferences too, not just in the service's memory.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("VTR_userAge"), 25);
}

TEST_F(StartupTest, CloudAndRemoteConfigurationStepsEndWithoutAnAnswerOnceTheirTimeOutIsStepped) {
    struct Case {
        const char* name;
        bool silentDependencies;
        bool remoteAnswers;
        const char* beginLine;
        const char* waitLine;
    };
    // Both cases shorten the same two time-outs and differ in who stays silent: the dependency
    // check of the SDK, or the remote configuration after a good check.
    const Case cases[] = {
        {"dependency check never answers", true, true, "FirebaseManagerInitializer : TryInitializeFirebaseManager",
         "FirebaseManagerInitializer : no answer within 0.5 s"},
        {"remote configuration never answers", false, false, "RemoteConfigInitializer : EnableRemoteConfigOrTimeOut",
         "RemoteConfigInitializer : no answer within 0.5 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning the new host directly would build it while the old one still lives; the reset
        // makes sure there is one at a time.
        host.reset();
        host = std::make_unique<TestHost>(TestHostOptions{.file_prefs = true});
        // Stored again in each round, since the new host starts without the answers given to the
        // previous one.
        shell_test::StoreConsentAnswers();
        auto cloud = c.silentDependencies ? std::make_shared<SilentCloudSdk>() : std::make_shared<cloud_test::FakeCloudSdk>();
        cloud->answers = c.remoteAnswers;
        options.cloudTimeOut = 0.5f;
        options.remoteConfigTimeOut = 0.5f;
        Boot(cloud);
        host->LoadScene("SplashScene");
        // The 0.5 s count from the start of the step under test, so the test first steps up to the
        // line that announces it.
        ASSERT_TRUE(host->StepUntil([&] { return host->LogContains(c.beginLine); }, 120));
        // Frames stepped as fast as they go: the wait is the host's time, not the machine's.
        host->StepSeconds(0.4f);
        EXPECT_FALSE(host->LogContains(c.waitLine));
        // Together with the 0.4 s before, this makes 0.6 s and passes the limit of 0.5 s.
        host->StepSeconds(0.2f);
        EXPECT_TRUE(host->LogContains(c.waitLine));
        ASSERT_TRUE(host->StepUntil([] { return StartupManager::Instance()->IsInitialized(); }, 10));
        // A step that timed out is reported like one that was answered, so the record is complete;
        // the missing analytics event is what tells them apart.
        EXPECT_EQ(events, AllSteps());
        EXPECT_EQ(std::count(sdk->analytics.begin(), sdk->analytics.end(), "event fb_remote_config_loaded"), 0);
    }
}

TEST_F(StartupTest, TheDesktopCloudSdkAnswersOnTheMainThreadInTheFrameAfterTheCall) {
    host.reset();
    host = std::make_unique<TestHost>(TestHostOptions{.file_prefs = true});
    auto& cloud = FirebaseManager::Instance();
    cloud.UseSdk(std::make_shared<Rezuvoro::Managers::ZubFirebase::DesktopCloudSdk>());
    // A default id equals that of no running thread, so the comparison below also fails if the
    // continuation did not run.
    std::thread::id answeredOn;
    auto init = cloud.InitializeAsync();
    init.ContinueWith([&answeredOn](const auto&) { answeredOn = std::this_thread::get_id(); });
    // The call itself must not complete the task; the answer comes with the next step of the host.
    EXPECT_FALSE(init.IsCompleted());
    host->Step();
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_TRUE(cloud.firebaseIsReady());

    // Fetch, activation, the info read and the answer: a frame each. A missing file fails the fetch.
    bool answered = false;
    cloud.EnableRemoteConfig(false, [&answered](bool) { answered = true; }, {});
    host->Step(3);
    EXPECT_FALSE(answered);
    host->Step();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(host->LogContains("Remote config last fetch status: Failure"));
}

TEST_F(StartupTest, LateStepSubscriberHearsNothingButTheEndReachesLateSubscribers) {
    shell_test::StoreConsentAnswers();
    host->LoadScene("SplashScene");
    host->Step(2);
    std::vector<int> late;
    // Added two frames into the sequence, this handler gets no index at all, while the finish
    // event still reaches a handler added at the same moment.
    int lateStep = StartupManager::InitializationStepIndexDidDone.Add([&late](int i) { late.push_back(i); });
    bool lateFinish = false;
    int lateEnd = StartupManager::InitializationDidFinished.Add([&lateFinish] { lateFinish = true; });
    EXPECT_TRUE(host->StepUntil([] { return StartupManager::Instance()->IsInitialized(); }));
    // Both handlers capture local variables by reference and the events outlive the test, so they
    // are removed here.
    StartupManager::InitializationStepIndexDidDone.Remove(lateStep);
    StartupManager::InitializationDidFinished.Remove(lateEnd);
    EXPECT_TRUE(late.empty());
    EXPECT_TRUE(lateFinish);
}

TEST_F(StartupTest, OpensTheConfiguredFirstSceneAtTheEnd) {
    shell_test::StoreConsentAnswers();
    // SetUp has booted with the default options already; the second Boot registers the scene again
    // with this one.
    options.sceneToOpen = ScenesHelper::SceneType::MainMenuScene;
    Boot();
    ASSERT_TRUE(RunToEnd());
    // The scene change needs further frames after the manager has reported that it is initialized.
    host->Step(2);
    EXPECT_EQ(ScenesHelper::CurrentScene(), ScenesHelper::SceneType::MainMenuScene);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainMenuScene");
    EXPECT_NE(StartupManager::Instance(), nullptr);  // kept across the load
    EXPECT_EQ(events.back(), "finished");
}

TEST_F(StartupTest, MissingStringTablesDoNotHoldUpStartUp) {
    shell_test::StoreConsentAnswers();
    // No table can be read from this folder. The start-up still reports its steps, and a text
    // lookup gives back the key itself.
    options.localizationFolder = "Res/noSuchFolder";
    Boot();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(events, AllSteps());
    EXPECT_TRUE(host->LogContains("LocalizationManager : no valid string table"));
    EXPECT_EQ(LocalizedText::T("kAccept"), "kAccept");
}

// The game data as the start-up leaves it: notifications, ranks from the bundle, the debug rank
// switches and saves on a disk that fails.
class GameDataStartupTest : public StartupTest {
protected:
    // The write limit and the editor flag are static, so they are put back here before the base
    // fixture cleans up, whatever the test did; -1 lifts the limit.
    void TearDown() override {
        SafeFile::StopAfterSteps(-1);
        engine::Application::SetEditor(false);
        StartupTest::TearDown();
    }
    static GameDataManager* Data() { return GameDataManager::Instance(); }
    // The desktop service's pending list, as the file keeps it.
    static size_t PendingNotifications() {
        // A second manager on the same stored data reads the list without touching the one the
        // game uses.
        GameNotificationsManager pending;
        pending.Initialize({});
        return pending.pendingNotifications().size();
    }
    // The level list here is Puzzle 0, Memory 0, Puzzle 1, Memory 1.
    static void WriteProgress(const std::string& completed) {
        // The start-up loads this file, so it has to be written before RunToEnd and after the host
        // whose data folder it goes to. `completed` is put in as raw JSON.
        shell_test::WriteTextFile(GameProgressDataProvider::FilePath(),
                                  R"({"levelsPassed": 0, "completedLogicGamesDict": )" + completed +
                                      R"(, "lastPlayedLogicGameType": null})");
    }
};

TEST_F(GameDataStartupTest, TheComeBackSeriesIsScheduledWhileLevelsRemain) {
    struct Case {
        const char* completed;
        size_t pending;
    };
    // One of the four levels done leaves some to play and the series of three is scheduled. With
    // all four done nothing is scheduled, whatever the order in the lists.
    for (const Case& c : {Case{R"({"Puzzle": [0]})", 3}, Case{R"({"Puzzle": [0, 1], "Memory": [1, 0]})", 0}}) {
        SCOPED_TRACE(c.completed);
        host.reset();
        host = std::make_unique<TestHost>(TestHostOptions{.file_prefs = true});
        shell_test::StoreConsentAnswers();
        Boot();
        WriteProgress(c.completed);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(PendingNotifications(), c.pending);
        EXPECT_EQ(NotificationsService::HasScheduledNotificationId(NotificationsService::NotificationName::ComeBackToTheGame, 0),
                  c.pending > 0);
    }
    // After a change of language the manager starts again: the series is replaced, not doubled.
    host.reset();
    host = std::make_unique<TestHost>(TestHostOptions{.file_prefs = true});
    shell_test::StoreConsentAnswers();
    Boot();
    ASSERT_TRUE(RunToEnd());
    // Kept for comparison: after the second Initialize a different id shows that the notification
    // was scheduled anew, and a count of 3 instead of 6 that the old ones were removed.
    const int firstId =
        NotificationsService::GetScheduledNotificationId(NotificationsService::NotificationName::ComeBackToTheGame, 0);
    Data()->StartRoutine(Data()->Initialize());
    ASSERT_TRUE(host->StepUntil([] { return Data()->IsInitialized(); }, 10));
    host->Step(2);
    EXPECT_EQ(PendingNotifications(), 3u);
    EXPECT_NE(NotificationsService::GetScheduledNotificationId(NotificationsService::NotificationName::ComeBackToTheGame, 0),
              firstId);
}

// The ranks live only in the settings manager's bundle; the game data manager reaches them there.
TEST_F(GameDataStartupTest, RanksComeFromTheBundleAfterARealStartUp) {
    shell_test::StoreConsentAnswers();
    ASSERT_TRUE(RunToEnd());
    int from = 0, to = 0;
    ASSERT_TRUE(Data()->TryGetCompletedPercentsInProgressRank(from, to));
    // Three points fill the first rank. The percentages go from the state before the last point to
    // the present one, 2 of 3 = 67 to 3 of 3 = 100; counted from the last read they would start at
    // 0.
    for (int point = 0; point < 3; ++point) Data()->IncreaseRankScore(1);
    ASSERT_TRUE(Data()->TryGetCompletedPercentsInProgressRank(from, to));
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(67, 100));
    EXPECT_TRUE(Data()->TryIncreaseRank());
    // The index counts from 0 while the ids here are one higher: index 1 is the rank with id 2,
    // and the next has id 3.
    EXPECT_EQ(Data()->playerData().rankIndex(), 1);
    EXPECT_EQ(Data()->GetCurrentRank().id(), 2);
    RanksConfig::Rank next;
    ASSERT_TRUE(Data()->TryGetNextRank(next));
    EXPECT_EQ(next.id(), 3);

    // An older save is imported with the bundle's ranks: rank level 5 gives score 4, rank 1.
    host->Restart();
    Boot();
    SaveData old;
    old.currentLevelNumber = 3;
    old.rankLevel = 5;
    // Written between the restart and the run, so that this start-up is the one to find and import
    // it.
    shell_test::SaveDataWriter::WriteFile(SaveSystem::PATH(), shell_test::SaveDataWriter().Write(old));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Data()->playerData().rankScore(), 4);
    EXPECT_EQ(Data()->playerData().rankIndex(), 1);
    // The message would mean that the import ran without reaching the ranks, which live with the
    // settings manager.
    EXPECT_FALSE(host->LogContains("needs the SettingsManager"));
}

TEST_F(GameDataStartupTest, DebugRankSwitchesSetTheRankInADevelopmentBuild) {
    struct Case {
        const char* key;
        bool editor;
        int rankIndex;
        int score;
    };
    // In the editor the switch sets the index together with a matching score: 3 points for index 1
    // and 6 for index 2. The last case uses the same key outside the editor, where it has no
    // effect.
    const Case cases[] = {
        {"_setRankIndexToLast", true, 2, 6},
        {"_setRankIndexToPrevLast", true, 1, 3},
        {"_setRankIndexToLast", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.editor ? " editor" : ""));
        host.reset();
        host = std::make_unique<TestHost>(TestHostOptions{.file_prefs = true});
        // Set before the start-up, which is when the switches are applied, and in every round
        // because the flag is static.
        engine::Application::SetEditor(c.editor);
        shell_test::StoreConsentAnswers();
        options.debugConfig = {{c.key, true}};
        Boot();
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(Data()->playerData().rankIndex(), c.rankIndex);
        EXPECT_EQ(Data()->playerData().rankScore(), c.score);
        // A separate provider reads the file, which shows that the rank was saved and not just
        // changed in memory.
        PlayerDataProvider onDisk;
        onDisk.LoadData({});
        EXPECT_EQ(onDisk.Data().rankIndex(), c.rankIndex);
    }
}

// A disk that takes the small player file but not the larger progress file.
TEST_F(GameDataStartupTest, AFailedSaveStaysPendingAndTheFilesAgreeAfterARestart) {
    shell_test::StoreConsentAnswers();
    ASSERT_TRUE(RunToEnd());
    SafeFile::StopAfterSteps(12, 8);
    // The completion goes to the progress file and the point to the player file. The point must
    // not reach the disk while its completion is pending, or a restart would find a score without
    // the level that earned it.
    Data()->SetLogicGameComplete(LogicGameType::Puzzle, 0);
    Data()->IncreaseRankScore(1);
    EXPECT_TRUE(Data()->HasPendingSaves());
    EXPECT_TRUE(host->LogContains("GameDataManager : The progress file could not be saved; it stays pending"));
    {
        PlayerDataProvider onDisk;
        onDisk.LoadData({});
        EXPECT_EQ(onDisk.Data().rankScore(), 0) << "no point for a completion the disk did not take";
    }

    // Still full at pause and quit: nothing is written; after the restart both files agree.
    host->engine().SetApplicationPaused(true);
    host->engine().SetApplicationPaused(false);
    EXPECT_TRUE(Data()->HasPendingSaves());
    host->Restart();
    // Lifted after the restart and not before, so that the save on quitting fails as well.
    // Completion and point are then lost together, which keeps the files in agreement.
    SafeFile::StopAfterSteps(-1);
    Boot();
    ASSERT_TRUE(RunToEnd());
    EXPECT_FALSE(Data()->IsCompleted(LogicGameType::Puzzle, 0));
    EXPECT_EQ(Data()->playerData().rankScore(), 0);

    // Once the disk takes them again, the next pause writes both.
    SafeFile::StopAfterSteps(12, 8);
    Data()->SetLogicGameComplete(LogicGameType::Puzzle, 0);
    Data()->IncreaseRankScore(1);
    // Lifting the limit saves nothing by itself; the pause below is what writes the two pending
    // files.
    SafeFile::StopAfterSteps(-1);
    host->engine().SetApplicationPaused(true);
    // Checked while still paused, which shows that the pause did the writing and not the resume.
    EXPECT_FALSE(Data()->HasPendingSaves());
    host->engine().SetApplicationPaused(false);
    host->Restart();
    Boot();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(Data()->IsCompleted(LogicGameType::Puzzle, 0));
    EXPECT_EQ(Data()->playerData().rankScore(), 1);

    // And the next change retries a pending save.
    SafeFile::StopAfterSteps(12, 8);
    Data()->SetLogicGameComplete(LogicGameType::Memory, 0);
    SafeFile::StopAfterSteps(-1);
    EXPECT_TRUE(Data()->HasPendingSaves());
    // An unrelated change is enough: saving it also writes the completion left pending.
    Data()->SetLastPlayedLogicGameType(LogicGameType::Memory);
    EXPECT_FALSE(Data()->HasPendingSaves());
}

}  // namespace

// Every stored file reaches the disk at most once per start-up, each write flushed with its
// folder, and what the steps stored is on disk when the sequence ends.
TEST_F(StartupTest, EachLaunchWritesEveryStoredFileAtMostOnce) {
    shell_test::StoreConsentAnswers();
    // The first launch starts from the stored answers alone, and the second finds the files the
    // first one left; the limit of one write holds for both.
    for (int launch = 1; launch <= 2; ++launch) {
        if (launch > 1) {
            host->Restart();
            Boot();
        }
        // Reset after the answers are stored and the scene is registered, so the counts cover the
        // start-up alone.
        engine::Files::ResetCounters();
        ASSERT_TRUE(RunToEnd()) << "launch " << launch;
        const engine::Files::Counters counters = engine::Files::GetCounters();
        std::uint64_t gameWrites = 0;
        for (const auto& [file, writes] : counters.writesByFile) {
            // A file appears in this map once it has been written, so the count must be exactly 1
            // here; files left alone do not show up.
            EXPECT_EQ(writes, 1) << file << ", launch " << launch;
            gameWrites += static_cast<std::uint64_t>(writes);
        }
        // Without this the loop above would also pass on an empty map, with nothing saved.
        EXPECT_GE(gameWrites, 1u) << "launch " << launch;
        // Two flushes belong to a write, one for the file and one for its folder; three writes
        // must show six.
        EXPECT_EQ(counters.fsyncs, 2 * counters.writes) << "launch " << launch;

        // A fresh store reads the file itself, so values that exist only in the running game's
        // memory would not be found. The number of starts equals the launch, 1 and then 2.
        engine::FilePrefStore onDisk(host->dataDir() / "prefs.json");
        EXPECT_EQ(onDisk.GetInt(SettingsManager::k_numberOfStarts), launch);
        EXPECT_EQ(onDisk.GetInt("VTR_userAge"), 30);
    }
}
