// The screens' rules: completion, loads that fail or never come, the back key with and without
// popups, the splash bar, skip, restart, the double reward, the rank-up and the interstitial's
// remote threshold.

#include <cmath>
#include <fstream>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/quendle_sticks_scene.h"
#include "app_flow_support.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "contract/game_events.h"
#include "core/events/game_event.h"
#include "core/analytics/metrics_sdk.h"
#include "core/popups/popup_animators.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "shell/core/local_notifications.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/notifications.h"
#include "shell/core/settings_manager.h"
#include "shell/screens/game_texts.h"
#include "shell/core/startup_manager.h"
#include "shell/screens/splash_sc.h"
#include "shell/ui/line_progress_vc.h"
#include "shell/ui/base_ac.h"
#include "shell/ui/logic_game_rules_popup_vc.h"
#include "shell/ui/move_obj_ac.h"
#include "shell/ui/rank_vc.h"
#include "shell/ui/pause_popup_vc.h"
#include "shell/core/localization_manager.h"

namespace {

using namespace app_flow;
using Kestrova::Runtime::Managers::Ads::AdType;
using Kestrova::Runtime::Managers::Events::BoolGameEvent;

// Fires the event object shared under its key, so whatever listens to that resource hears it and
// no level has to be solved. True reports a win; false must leave the level open.
void FireCompletion(bool value) {
    engine::Resources::Shared<BoolGameEvent>(Kestrova::kGameCompleteEventKey)->FireEvent(value);
}

// Ground for the screen tests. A test picks its adverts before StartAnswered, since the provider
// is handed over for start-up. The helpers that play on to a screen return null when a step on the
// way fails, so their callers assert on the result.
class ScreenRules : public AppFlowFixture {
protected:
    // Held by the fixture and shared with the recording providers, so the counts survive a host
    // restart and add up over the rounds of one test.
    std::shared_ptr<RecordingAdsProvider::Shows> shows = std::make_shared<RecordingAdsProvider::Shows>();

    void UseInstantAdverts() { app::SetAdsProviderForStartup(std::make_shared<RecordingAdsProvider>(shows)); }
    // This provider gets no share in `shows`, so the recorded counts stand still while it is in
    // use.
    void UseFailingAdverts() { app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>()); }

    Shell::LevelCompleteSC* WaitLevelComplete() {
        if (!WaitReady("LevelCompleteScene")) return nullptr;
        return FindComponent<Shell::LevelCompleteSC>();
    }
    // With instant adverts, the menu's first level won at once; its level-complete screen.
    Shell::LevelCompleteSC* WinTheFirstLevel() {
        UseInstantAdverts();
        StartAnswered();
        Shell::GameSC* game = Play();
        if (!game) return nullptr;
        // The win goes through the button's handler and leaves the board untouched; RankUpScreen
        // takes the long way and solves the level by touches.
        game->WinLevelBtnTapped();
        return WaitLevelComplete();
    }
    // The first level played by touches with two points before it, so its point reaches the second
    // rank (it opens at 3); the level-complete screen once it has read that result. With
    // `thirdRankOpensAt`, the third rank opens at that score in place of the shipped one.
    Shell::LevelCompleteSC* RankUpScreen(std::optional<int> thirdRankOpensAt = std::nullopt) {
        UseInstantAdverts();
        StartAnswered();
        if (thirdRankOpensAt) {
            auto* settings = Shell::SettingsManager::Instance();
            // `shipped` refers into the configuration in force, so it is read to the end before
            // `configData` is replaced. The ranks are held const, which is why the changed
            // thresholds go into new ranks inside a copy of the whole configuration.
            const Shell::RanksConfig& shipped = *settings->GetAppConfigData().GetRanksConfig();
            std::vector<int> thresholds = shipped.scoreForOpenRankList();
            // Index 2 is the third rank, as index 1 is the second, which opens at 3. `at` throws
            // if the list holds fewer than three ranks, rather than writing past its end.
            thresholds.at(2) = *thirdRankOpensAt;
            auto config = std::make_shared<Shell::AppConfigData>(settings->GetAppConfigData());
            config->SetRanksConfig(std::make_shared<const Shell::RanksConfig>(thresholds, shipped.ranksList()));
            settings->configData = config;
        }
        // Two points here and one for the level make 3, exactly the second rank's threshold. This
        // comes after start-up, when the data manager has its data.
        Shell::GameDataManager::Instance()->IncreaseRankScore(2);
        Shell::GameSC* game = Play();
        if (!game) return nullptr;
        Solve(game);
        // Waits for the scene to become active and not for it to be ready, so the callers get the
        // screen early enough to watch the fill and the celebration from their beginning.
        if (!host.StepUntil([] { return ActiveScene() == "LevelCompleteScene"; }, 300)) return nullptr;
        // Continue is hidden once the screen has read its result.
        Shell::LevelCompleteSC* screen = nullptr;
        // The predicate also stores the screen it found. The wait can run out with just half of
        // the condition met, so the return line tests both halves again.
        host.StepUntil([&] { return (screen = FindComponent<Shell::LevelCompleteSC>()) && !Find("ContinueButton"); }, 60);
        return screen && !Find("ContinueButton") ? screen : nullptr;
    }
    static int Completed() { return Shell::GameDataManager::Instance()->GetTotalCompletedLevelsCount(); }
    // Zero-based: 0 is the rank a new player holds and 1 the rank that opens at 3 points.
    static int RankIndex() { return Shell::GameDataManager::Instance()->playerData().rankIndex(); }
};

TEST_F(ScreenRules, AFalseFiringIsNoWinAndOnlyTheFirstWinOfAScreenCounts) {
    UseInstantAdverts();
    StartAnswered();
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    // A false result is followed by a step, so a reaction that comes a frame late would show in
    // the checks as well.
    FireCompletion(false);
    host.Step();
    EXPECT_FALSE(game->completed());
    EXPECT_EQ(RankScore(), 0);
    EXPECT_EQ(Completed(), 0);

    // Two events and the button's handler arrive with no frame between them. The first one
    // completes the level; the others must find it completed and add neither a point nor a second
    // scene change.
    FireCompletion(true);
    FireCompletion(true);
    game->WinLevelBtnTapped();
    EXPECT_EQ(RankScore(), 1);
    EXPECT_EQ(Completed(), 1);
    ASSERT_TRUE(WaitLevelComplete());
    // Thirty more steps give a second scene load time to show itself. The screen logs this line
    // when it sets up its bar, so a count of 1 means that it was set up once.
    host.Step(30);
    EXPECT_EQ(host.LogCount("LevelCompleteSC : NextRankIsExist"), 1u) << "one level-complete screen";
    EXPECT_EQ(RankScore(), 1);
}

TEST_F(ScreenRules, ALevelOutsideTheListPlaysAndALoadThatFailsReturnsToTheMenu) {
    StartAnswered();
    // In the kind's file but past the plan's loops: played, counted, without a number.
    Shell::GameSC::Load({LogicGameType::Puzzle, 30}, false);
    Shell::GameSC* game = WaitGame();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->levelData()->indexInTheListOfThisTypeOfGame(), 30);
    // The label's number comes from the level's place in the plan and not from its index. Level 30
    // has no place there, so the label reads 0 and not 31.
    EXPECT_EQ(game->_levelNameLabel->text(), Shell::LocalizedText::T("kLevel") + " 0");
    game->WinLevelBtnTapped();
    EXPECT_EQ(RankScore(), 1);
    ASSERT_TRUE(WaitLevelComplete());

    // Index 999 is in no list at all, unlike 30 above, so the load fails instead of playing
    // without a number. The screen must find its own way back, as nothing is tapped here.
    Shell::GameSC::Load({LogicGameType::Puzzle, 999}, false);
    ASSERT_TRUE(WaitReady("MainMenuScene", 120));
    EXPECT_TRUE(host.LogContains("GameSC : level Puzzle 999 is not in the level list"));
    EXPECT_TRUE(host.LogContains("back to the main menu"));
}

// A loader that takes the request and never answers.
class SilentLoader : public Kestrova::ILogicGameLoader {
public:
    void LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData>, Kestrova::LoadingFinishCallback) override {}
};

TEST_F(ScreenRules, ALoadThatNeverCallsBackEndsAfterTheTimeOutInTheMenu) {
    // Takes the place of the puzzle's loader under the same name, and has to be there before Play
    // asks for the level.
    Shell::LogicGameAssets::Register("PuzzleLoader", std::make_shared<SilentLoader>());
    StartAnswered();
    ASSERT_TRUE(TapNamed(host, "PlayButton"));
    // Five seconds is half of the 10 s limit, so the screen must still be waiting with touches
    // blocked. The 600 steps after that cover the other half and the return to the menu.
    host.StepSeconds(5);
    EXPECT_EQ(ActiveScene(), "GameScene");
    EXPECT_TRUE(Find("BlockTouches")) << "nothing to touch while loading";
    ASSERT_TRUE(WaitReady("MainMenuScene", 600));
    EXPECT_TRUE(host.LogContains("GameSC : the game did not load within 10 s; back to the main menu"));
}

// The least a popup needs here: a root with a canvas group, a background picture and a body for
// the scale animator. The references are wired by hand, since this popup is built entirely in
// code. The root is returned, as the template registry expects from its builder.
engine::GameObject* BuildTestPopup(engine::Transform* parent) {
    using namespace engine;
    auto* root = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("TestPopup", parent)->transform());
    // Anchors at 0 and 1 with a zero size delta stretch the root over its whole parent, whatever
    // the screen's size.
    root->SetAnchorMin({0, 0});
    root->SetAnchorMax({1, 1});
    root->SetSizeDelta({0, 0});
    root->gameObject()->AddComponent<CanvasGroup>();
    auto* popup = root->gameObject()->AddComponent<Kestrova::BasePopupVC>();
    auto* bg = GameObject::CreateWith<RectTransform>("Bg", root)->AddComponent<Image>();
    popup->popupBg = bg;
    auto* body = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("Body", root)->transform());
    root->gameObject()->AddComponent<Kestrova::PopupScaleAnimator>()->popupBody = body;
    return root->gameObject();
}

TEST_F(ScreenRules, TheBackKeyClosesOnePopupAtATimeAndPausesOnlyWithoutOne) {
    engine::Templates::Register("Popups/Test", BuildTestPopup);
    UseInstantAdverts();
    StartAnswered();
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    std::vector<Kestrova::UIButtonType> fired;
    // Listens on the shared button event and notes what is fired. An empty list later proves that
    // a back press was used up by the popups and did not reach pause.
    auto* listener = engine::GameObject::Create("ButtonListener")->AddComponent<Kestrova::UIBtnTappedGameEventListener>();
    listener->SetEvent(engine::Resources::Shared<Kestrova::UIBtnTappedGameEvent>(Kestrova::kUIBtnTappedGameEventKey));
    listener->response.AddListener([&fired](Kestrova::UIButtonType t) { fired.push_back(t); });

    Kestrova::PopupsController* popups = game->_popupsController.get();
    // Create is given just a type, so the template must be in the controller's list first. Its
    // path is the one registered at the top of the test.
    popups->sceneSpecificPopups.push_back(Kestrova::PopupTemplate::Of<Kestrova::BasePopupVC>("Popups/Test"));
    // Opens one more popup and waits half a second for it to settle. It hands back a Ref and not
    // the raw pointer, because the popup may be gone while the test still holds it, and a Ref can
    // be tested for that.
    auto open = [&] {
        auto* popup = popups->Create<Kestrova::BasePopupVC>();
        popup->SetupPopup(nullptr);
        popup->Show(nullptr);
        popup->SetHideOnBgTapEnabled(true);
        host.StepSeconds(0.5f);
        return engine::Ref<Kestrova::BasePopupVC>(popup);
    };
    auto first = open();
    auto second = open();
    // Three presses follow with no frame between them, so both popups are still hiding at the
    // third. That press must be swallowed: neither a popup is left to close nor is the screen free
    // to pause. After 0.6 s both are gone and the fourth press pauses.
    PressBackKey(host);
    EXPECT_TRUE(second && second->IsHiding()) << "the front popup closes";
    EXPECT_TRUE(first && !first->IsHiding()) << "and only it";
    PressBackKey(host);
    EXPECT_TRUE(first && first->IsHiding()) << "the next press closes the next popup";
    PressBackKey(host);
    EXPECT_TRUE(fired.empty()) << "no pause while a popup is still hiding";
    host.StepSeconds(0.6f);
    EXPECT_FALSE(popups->HasActivePopup());
    PressBackKey(host);
    // The whole list is compared, so a second pause or a stray button type would fail as well.
    EXPECT_EQ(fired, std::vector<Kestrova::UIButtonType>{Kestrova::UIButtonType::Pause});
    EXPECT_TRUE(host.LogContains("GameSC : PauseBtnTapped"));
}

TEST_F(ScreenRules, TheBackKeyAfterAWinOpensNoPause) {
    UseInstantAdverts();
    StartAnswered();
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    game->WinLevelBtnTapped();
    // The case under test is the short time after the win in which the game scene is still active.
    // If the scene had already changed, the back press would go to another screen and prove
    // nothing.
    ASSERT_EQ(ActiveScene(), "GameScene");
    PressBackKey(host);
    EXPECT_FALSE(host.LogContains("GameSC : PauseBtnTapped"));
    EXPECT_EQ(FindComponent<Shell::PausePopupVC>(), nullptr);
    EXPECT_TRUE(WaitLevelComplete()) << "the win goes on to its screen";
}

TEST_F(ScreenRules, TheMenusBackKeyQuitsAndTheLevelCompleteScreensOnlyLogs) {
    UseInstantAdverts();
    StartAnswered();
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    game->WinLevelBtnTapped();
    ASSERT_TRUE(WaitLevelComplete());
    PressBackKey(host);
    EXPECT_TRUE(host.LogContains("LevelCompleteSC : OnHardwareBackBtnTapped"));
    EXPECT_EQ(ActiveScene(), "LevelCompleteScene");
    // Checked before the menu's turn, so that the quit request seen at the end can come from the
    // menu's back key alone.
    EXPECT_FALSE(engine::Application::QuitRequested());
    ASSERT_TRUE(TapNamed(host, "ContinueButton"));
    ASSERT_TRUE(WaitGame());
    game = FindComponent<Shell::GameSC>();
    // The handler is called directly, which leads to the menu without opening the pause popup and
    // its Quit button first.
    game->BackBtnTapped();
    ASSERT_TRUE(WaitReady("MainMenuScene"));
    PressBackKey(host);
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(ScreenRules, TheSplashBarIsFullWhenStartUpEnds) {
    StartAnswered();
    // The first start leaves the answers in the stored data, so after the restart the splash runs
    // through to the menu with no question to tap.
    host.Restart();
    app::RegisterAll();
    // The bar as last seen before the splash went; eleven steps, so not the published twelve.
    int asked = -1, shown = -1;
    host.LoadScene(app::kSplashSceneName);
    // The splash and its bar are gone once the menu is active, so they cannot be read afterwards.
    // The predicate runs at each step and overwrites both numbers; what remains are the last ones
    // seen.
    ASSERT_TRUE(host.StepUntil(
        [&] {
            if (auto* splash = FindComponent<Shell::SplashSC>()) {
                asked = splash->progressPercents();
                if (splash->_lineProgressVC) shown = splash->_lineProgressVC->Percents();
            }
            return ActiveScene() == "MainMenuScene";
        },
        1800));
    EXPECT_EQ(Shell::StartupManager::Instance()->StepsCount(), 11);
    EXPECT_EQ(asked, 100);
    EXPECT_EQ(shown, 100);
}

TEST_F(ScreenRules, SkipMarksTheLevelDoneWithoutAPointWhetherOrNotAnAdvertShows) {
    // The second round starts on the data of the first: one level is done by then, so it plays
    // Memory, where the first round plays Puzzle.
    for (bool advertReady : {true, false}) {
        SCOPED_TRACE(advertReady);
        if (advertReady) UseInstantAdverts(); else UseFailingAdverts();
        StartAnswered();
        Shell::GameSC* game = Play();
        ASSERT_TRUE(game);
        // The screen goes with the skip and its address may come back: it is told by its id.
        const uint64_t first = game->InstanceId();
        const int before = Completed();
        // Nothing is ready when the first screen starts, so Skip waits out its delay.
        host.Step(2);
        EXPECT_EQ(Find("SkipButton"), nullptr);
        // Together with the two steps above this passes the delay after which Skip must be out,
        // whether or not an advert is ready.
        host.StepSeconds(5.1f);
        ASSERT_TRUE(TapNamed(host, "SkipButton"));
        if (!advertReady) {
            // Without an advert the screen asks whether to go on; yes skips.
            ASSERT_TRUE(host.StepUntil([] { return Find("YesButton") != nullptr; }, 60));
            host.StepSeconds(0.6f);
            ASSERT_TRUE(TapNamed(host, "YesButton"));
        }
        Shell::GameSC* next = nullptr;
        // The old screen can still be found for a few frames after the skip. Another id proves
        // that this is a new screen, and `gameLoaded` that its level data can be read.
        ASSERT_TRUE(host.StepUntil([&] {
            next = FindComponent<Shell::GameSC>();
            return next && next->InstanceId() != first && next->gameLoaded();
        }));
        EXPECT_EQ(Completed(), before + 1);
        EXPECT_EQ(RankScore(), 0);
        // The kinds come in the order Puzzle, Memory, Pipes. With nothing done before, the skip
        // leads from Puzzle to Memory; with one level done, from Memory to Pipes.
        EXPECT_EQ(next->levelData()->logicGameType(), before == 0 ? LogicGameType::Memory : LogicGameType::Pipes);
        // The counts carry over from round to round, so 1 is right both times: the first round
        // adds one show and the second adds none.
        EXPECT_EQ(shows->Count(AdType::Rewarded), 1) << "one rewarded advert, in the run that had one";
        host.Restart();
        app::RegisterAll();
    }
}

TEST_F(ScreenRules, RestartReloadsTheSameLevelAndHidesTheBannerOnAFirstLevel) {
    UseInstantAdverts();
    StartAnswered();
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    // Switched on by hand, so that finding it off at the end can be put down to the reload of the
    // first level.
    Shell::GameAdsManager::SetEnableAutoShowBannerWhenReady(true);
    const uint64_t first = game->InstanceId();
    ASSERT_TRUE(TapNamed(host, "RestartButton"));
    Shell::GameSC* again = nullptr;
    // The reloaded screen has the same type and the same level as the old one; the id is what
    // tells them apart.
    ASSERT_TRUE(host.StepUntil([&] {
        again = FindComponent<Shell::GameSC>();
        return again && again->InstanceId() != first && again->gameLoaded();
    }));
    EXPECT_EQ(again->levelData()->logicGameType(), LogicGameType::Puzzle);
    EXPECT_EQ(again->levelData()->indexInTheListOfThisTypeOfGame(), 0);
    EXPECT_FALSE(Shell::GameAdsManager::AutoShowBannerWhenReady());
    EXPECT_EQ(Completed(), 0);
}

TEST_F(ScreenRules, TheDoubleRewardAddsOnePointOnce) {
    Shell::LevelCompleteSC* screen = WinTheFirstLevel();
    ASSERT_TRUE(screen);
    EXPECT_EQ(RankScore(), 1);
    ASSERT_TRUE(host.StepUntil([] { return Find("DoubleButton") != nullptr; }, 120));
    ASSERT_TRUE(TapNamed(host, "DoubleButton"));
    host.Step(2);
    EXPECT_EQ(RankScore(), 2);
    EXPECT_EQ(shows->Count(AdType::Rewarded), 1);
    // The button is used up by now, so the handler is called directly. The screen itself must
    // refuse a second reward: the score stays at 2 instead of going to 3.
    screen->DoubleAscendry();
    EXPECT_EQ(RankScore(), 2) << "one double reward per screen";
    EXPECT_TRUE(host.StepUntil([] { return Find("ContinueButton") != nullptr; }, 120));
}

// With the screen settled, a later point and a refresh of the bar: it fills from where the
// progress stood before that point to where it stands now.
TEST_F(ScreenRules, TheRankBarRefreshedFromTheProgressFillsFromTheLastPointToNow) {
    Shell::LevelCompleteSC* screen = WinTheFirstLevel();
    ASSERT_TRUE(screen);
    // Continue comes after the screen's own fill, so from here on nothing else moves the bar.
    ASSERT_TRUE(host.StepUntil([] { return Find("ContinueButton") != nullptr; }, 300));
    // The score goes from 1 to 2 of the 3 points the second rank asks, so the bar has to run from
    // about 33 to 67 percent.
    Shell::GameDataManager::Instance()->IncreaseRankScore(1);
    int from = 0, to = 0;
    Shell::GameDataManager::Instance()->TryGetCompletedPercentsInProgressRank(from, to);
    // The two conditions the rest needs: the bar has a way to go, and it does not get full, which
    // would be a rank-up with its celebration.
    ASSERT_LT(from, to);
    ASSERT_LT(to, 100);
    screen->UpdateRankVCView();
    EXPECT_TRUE(host.LogContains("LevelCompleteSC : UpdateRankVCView"));
    Shell::RankVC* bar = screen->_inProgressRankVC.get();
    ASSERT_TRUE(bar);
    // The refresh just sets the bar to its start. The label must still show `from` here; the move
    // to `to` begins with PlayAnimation.
    EXPECT_EQ(bar->_nameLabel->text(), engine::Format("{0}%", from));
    bar->PlayAnimation();
    EXPECT_TRUE(host.StepUntil([&] { return bar->_nameLabel->text() == engine::Format("{0}%", to); }, 300));
}

// Two points of the three the second rank asks: the menu names the rank held and shows the share
// of the next one.
TEST_F(ScreenRules, TheMenuShowsTheRankHeldAndTheShareOfTheNext) {
    StartAnswered();
    Shell::GameDataManager::Instance()->IncreaseRankScore(2);
    // The restart makes the menu build its rank pictures from the stored score, and shows at the
    // same time that the two points were kept.
    host.Restart();
    app::RegisterAll();
    StartToMenu(false);
    auto* menu = FindComponent<Shell::MainMenuSC>();
    ASSERT_TRUE(menu && menu->_currentRankVC && menu->_inProgressRankVC);
    Shell::RanksConfig::Rank held, next;
    ASSERT_TRUE(Shell::SettingsManager::Instance()->TryGetRankByIndex(0, held));
    ASSERT_TRUE(Shell::SettingsManager::Instance()->TryGetRankByIndex(1, next));
    EXPECT_EQ(menu->_currentRankVC->_nameLabel->text(), held.Name());
    // Two of three points are 66.67 percent, shown rounded as 67.
    EXPECT_EQ(menu->_inProgressRankVC->_nameLabel->text(), next.Name() + " 67%");
    // The tolerance of 0.005 takes both a fill of exactly 0.67 and the unrounded 0.6667.
    EXPECT_NEAR(menu->_inProgressRankVC->FillAmount(), 0.67f, 0.005f);
}

TEST_F(ScreenRules, TheLabelNamesHowManyLevelsAreComplete) {
    UseInstantAdverts();
    StartAnswered();
    auto* data = Shell::GameDataManager::Instance();
    const auto& levels = data->levelDatas();
    // Starts at 1, so the first level stays open for Play. Eleven levels are marked here and the
    // win adds the twelfth.
    for (size_t i = 1; i <= 11; ++i)
        data->SetLogicGameComplete(levels[i]->logicGameType(), levels[i]->indexInTheListOfThisTypeOfGame());
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    game->WinLevelBtnTapped();
    Shell::LevelCompleteSC* screen = WaitLevelComplete();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->_levelNumCompleteLabel);
    EXPECT_EQ(screen->_levelNumCompleteLabel->text(), "Levels completed: 12");
}

// The level that fills the last rank: no rank follows, so there is no celebration to bring Continue
// back; it shows in the first pass, without Double, and leads on.
TEST_F(ScreenRules, TheLevelThatFillsTheLastRankShowsContinueAtOnce) {
    UseInstantAdverts();
    StartAnswered();
    auto* settings = Shell::SettingsManager::Instance();
    const std::vector<int>& thresholds = settings->GetAppConfigData().GetRanksConfig()->scoreForOpenRankList();
    // The index of the last rank. The player is put on the rank before it, one point short of the
    // last threshold, so that the single point of the win fills it.
    const int last = static_cast<int>(thresholds.size()) - 1;
    Shell::PlayerData& player = Shell::GameDataManager::Instance()->playerData();
    player.SetRank(last - 1);
    player.SetRankScore(thresholds.back() - 1);
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    game->WinLevelBtnTapped();
    // The rank rises in the stored data with the win itself, before the level-complete screen
    // exists.
    EXPECT_EQ(RankIndex(), last);
    Shell::LevelCompleteSC* screen = WaitLevelComplete();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(host.LogContains("LevelCompleteSC : SetCurrentRankToRankVCView"));
    // Tappable and not just present: a Continue that is shown but takes no touch would leave the
    // player stuck here.
    ASSERT_TRUE(host.StepUntil([] { return Tappable("ContinueButton"); }, 300)) << "no way on";
    EXPECT_EQ(Find("DoubleButton"), nullptr);
    EXPECT_EQ(screen->celebrations(), 0);
    EXPECT_EQ(screen->_inProgressRankVC->_nameLabel->text(), "100%");
    ASSERT_TRUE(TapNamed(host, "ContinueButton"));
    Shell::GameSC* next = WaitGame();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->levelData()->logicGameType(), LogicGameType::Memory);
}

TEST_F(ScreenRules, WithoutARewardedAdvertReadyNoDoubleIsOffered) {
    UseFailingAdverts();
    StartAnswered();
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    game->WinLevelBtnTapped();
    ASSERT_TRUE(WaitLevelComplete());
    ASSERT_TRUE(host.StepUntil([] { return Tappable("ContinueButton"); }, 300));
    // Another second after Continue is out, so a Double that came late would be caught too.
    host.StepSeconds(1);
    EXPECT_EQ(Find("DoubleButton"), nullptr);
}

TEST_F(ScreenRules, APointThatFillsTheRankRaisesItAndContinueWaitsForTheCelebration) {
    UseInstantAdverts();
    StartAnswered();
    Shell::GameDataManager::Instance()->IncreaseRankScore(2);  // the second rank opens at 3
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    game->WinLevelBtnTapped();
    EXPECT_EQ(RankIndex(), 1);
    Shell::LevelCompleteSC* screen = WaitLevelComplete();
    ASSERT_TRUE(screen);
    // The screen gets the result through its parameters. The rank index is already the new one,
    // while the bar still has to fill the old share up to 100.
    EXPECT_EQ(screen->sceneParameters().toPercents, 100);
    EXPECT_EQ(screen->sceneParameters().currentInProgressRankIndex, 1) << "the rank just reached";
    // A full bar means that a celebration follows, and both buttons stay away until it is over.
    // Elsewhere Continue would come without that wait.
    EXPECT_EQ(Find("ContinueButton"), nullptr);
    EXPECT_EQ(Find("DoubleButton"), nullptr);
    ASSERT_TRUE(host.StepUntil([] { return Find("ContinueButton") != nullptr; }, 180));
    EXPECT_EQ(screen->celebrations(), 1);
}

TEST_F(ScreenRules, TheRankLabelStartsWhereTheBarStartsAndFollowsItsFill) {
    // A first point of the first rank, and the point that fills the second rank.
    for (int scoreBefore : {0, 2}) {
        SCOPED_TRACE(scoreBefore);
        UseInstantAdverts();
        StartAnswered();
        // The restart keeps the data of the round before.
        Shell::GameDataManager::Instance()->IncreaseRankScore(scoreBefore - RankScore());
        Shell::GameSC* game = Play();
        ASSERT_TRUE(game);
        // The log may still hold the line from the round before, so the wait below looks for more
        // than this count and not for the line itself.
        const size_t setUps = host.LogCount("LevelCompleteSC : NextRankIsExist");
        game->WinLevelBtnTapped();
        // From the frame the screen has set its bar up.
        Shell::LevelCompleteSC* screen = nullptr;
        // Starts watching at the frame of the set-up. Waiting for the screen to be ready would
        // miss the first percents, and the check on `from` would fail.
        ASSERT_TRUE(host.StepUntil([&] {
            screen = FindComponent<Shell::LevelCompleteSC>();
            return screen && host.LogCount("LevelCompleteSC : NextRankIsExist") > setUps;
        }, 300));
        const Shell::RankVC* bar = screen->_inProgressRankVC.get();
        ASSERT_TRUE(bar);
        const int from = screen->sceneParameters().fromPercents, to = screen->sceneParameters().toPercents;
        ASSERT_LT(from, to);
        std::vector<int> shown;
        // Ends when Continue appears, and after 400 frames at the latest, so a stuck bar fails the
        // checks below instead of hanging the test.
        for (int frame = 0; frame < 400 && !Find("ContinueButton"); ++frame) {
            // Rounded and not cut off: a fill of 0.67 stored as a float can come out just under 67
            // after the multiplication, and a cast alone would make it 66.
            const int fill = static_cast<int>(std::lround(bar->FillAmount() * 100));
            ASSERT_EQ(bar->_nameLabel->text(), engine::Format("{0}%", fill)) << "frame " << frame;
            // Notes a percent once, however many frames it stays, so the list holds the steps of
            // the fill and not its frames.
            if (shown.empty() || shown.back() != fill) shown.push_back(fill);
            host.Step();
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), from);
        EXPECT_EQ(shown.back(), to);
        // Both ends count: from 0 to 33 the list must hold 34 values. A fill that jumps a percent
        // gives fewer, one that runs back gives more.
        EXPECT_EQ(shown.size(), static_cast<size_t>(to - from + 1)) << "one percent at a time";
        host.Restart();
        app::RegisterAll();
    }
}

TEST_F(ScreenRules, ARankUpPlaysTheNewRankListAndFliesTheBarsPicturesPastTheSafeAreasTopLeftCorner) {
    Shell::LevelCompleteSC* screen = RankUpScreen();
    ASSERT_TRUE(screen);
    // The loop below runs for up to 2000 frames and the screen could go in that time. The Ref in
    // the loop's condition turns false then and the raw pointer is not touched again.
    engine::Ref<Shell::LevelCompleteSC> screenRef(screen);
    Shell::UniversalEffectsAC* celebration = screen->_newRankReceivingAC.get();
    ASSERT_TRUE(celebration);

    // The flights' target: the safe area's top-left corner, 20 units further out from the origin.
    engine::Vector3 corners[4];
    screen->_safeAreaPanel->GetWorldCorners(corners);
    // The corner's own direction from the origin, 20 units longer. A corner at (-30, 40) has
    // length 50 and direction (-0.6, 0.8), so the target is (-42, 56).
    const engine::Vector3 target = corners[1] + corners[1].Normalized() * 20;
    const engine::Vector3 barPicture = screen->_inProgressRankVC->GetFullImgRt()->position();

    // Frame by frame: the celebration comes after the fill and with Continue still hidden; the
    // two clones start at the bar's pictures and end at the target.
    engine::Transform* flights = screen->_moveObjAC->transform();
    bool celebrated = false, continueHiddenThen = false;
    std::vector<engine::Vector3> first, last;
    for (int frame = 0; frame < 2000 && screenRef && !Find("ContinueButton"); ++frame) {
        // Short frames while the clones fly, so the last one seen is close to where they land.
        if (flights->childCount() > 0)
            host.engine().Step(0.002f);
        else
            host.Step();
        // Taken at the first frame of the celebration alone. What the buttons and the bar show at
        // that moment is the rule; later frames may differ.
        if (celebration->IsPlaying() && !celebrated) {
            celebrated = true;
            continueHiddenThen = Find("ContinueButton") == nullptr && Find("DoubleButton") == nullptr;
            EXPECT_EQ(screen->_inProgressRankVC->_nameLabel->text(), "100%") << "the fill has ended";
        }
        // Just frames with both clones are used, as the first and the last positions are compared
        // as pairs. `first` is filled once, `last` is overwritten in each such frame and ends as
        // the final pair seen.
        if (flights->childCount() == 2) {
            if (first.empty())
                for (int i = 0; i < 2; ++i) first.push_back(flights->GetChild(i)->position());
            last.clear();
            for (int i = 0; i < 2; ++i) last.push_back(flights->GetChild(i)->position());
        }
    }
    ASSERT_TRUE(celebrated) << "no new-rank list";
    EXPECT_TRUE(continueHiddenThen);
    ASSERT_EQ(first.size(), 2u) << "no flights";
    // The first sighting is close to the start, hence a tolerance of 1. At the end it is 6,
    // because the clones vanish on landing and the last frame seen lies shortly before that.
    EXPECT_NEAR(first[0].x, barPicture.x, 1);
    EXPECT_NEAR(first[0].y, barPicture.y, 1);
    for (const auto& end : last) {
        EXPECT_NEAR(end.x, target.x, 6);
        EXPECT_NEAR(end.y, target.y, 6);
    }
    host.Step(2);
    // Clones left behind would stay on the screen as loose pictures in its corner.
    EXPECT_EQ(flights->childCount(), 0) << "the clones go at the end of their flight";
    // The second pass brings Double (its advert is ready) and Continue, and the screen takes taps.
    ASSERT_TRUE(host.StepUntil([] { return Find("ContinueButton") && Find("DoubleButton") && Ready("LevelCompleteScene"); }, 120));
    EXPECT_EQ(screen->celebrations(), 1);
    EXPECT_TRUE(host.LogContains("LevelCompleteSC : Show NewRankReceivingAC"));
}

// A Double tapped as soon as it is back after a rank-up adds its point; each rank reached is
// celebrated once, its end followed once, and the Double does not come back.
struct RankUpThenDoubleCase {
    const char* what;
    // Empty keeps the shipped thresholds. A value takes the place of the third one before the
    // level is played.
    std::optional<int> thirdRankOpensAt;
    int rankAfterDouble;
    int celebrations;
};

// The parameter comes in through the interface class, since ScreenRules already brings the gtest
// fixture and TestWithParam would add a second one.
class RankUpThenDouble : public ScreenRules, public ::testing::WithParamInterface<RankUpThenDoubleCase> {};

TEST_P(RankUpThenDouble, ADoubleTappedAtOnceAddsItsPointAndEachRankIsCelebratedOnce) {
    const RankUpThenDoubleCase& c = GetParam();
    Shell::LevelCompleteSC* screen = RankUpScreen(c.thirdRankOpensAt);
    ASSERT_TRUE(screen);
    Shell::UniversalEffectsAC* celebration = screen->_newRankReceivingAC.get();
    ASSERT_TRUE(celebration);
    int plays = 0;
    bool wasPlaying = false;
    // Counts the moments the celebration starts, not the frames it runs. It returns false, so it
    // also serves as a predicate that lets a wait run its full length. The waits below call it at
    // each step; one without it could miss a start.
    auto countPlays = [&] {
        if (celebration->IsPlaying() && !wasPlaying) ++plays;
        wasPlaying = celebration->IsPlaying();
        return false;
    };
    // The Double is tapped on the first frame both buttons are out, Continue's show-up just begun
    // at scale zero.
    ASSERT_TRUE(host.StepUntil([&] {
        countPlays();
        return Find("DoubleButton") && Find("ContinueButton") && Ready("LevelCompleteScene");
    }, 600));
    EXPECT_EQ(plays, 1);
    // Two points given before and one for the level. The Double makes it 4, which is the number
    // the next wait looks for.
    EXPECT_EQ(RankScore(), 3);
    ASSERT_TRUE(TapNamed(host, "DoubleButton"));
    EXPECT_TRUE(host.StepUntil([&] {
        countPlays();
        return RankScore() == 4;
    }, 120)) << "the Double after a rank-up adds no point";
    EXPECT_EQ(shows->Count(AdType::Rewarded), 1);
    EXPECT_EQ(RankIndex(), c.rankAfterDouble);
    ASSERT_TRUE(host.StepUntil([&] {
        countPlays();
        return Tappable("ContinueButton");
    }, 600));
    // Runs out its 300 steps on purpose, to catch a celebration that starts late or is played
    // again after Continue is back.
    host.StepUntil(countPlays, 300);
    EXPECT_EQ(plays, c.celebrations);
    // The same number from three sides: the plays seen from outside, the screen's own counter and
    // the log. A play without its follow-up, or a follow-up run twice, would set them apart.
    EXPECT_EQ(screen->celebrations(), c.celebrations);
    EXPECT_EQ(host.LogCount("LevelCompleteSC : Show NewRankReceivingAC"), static_cast<size_t>(c.celebrations));
    EXPECT_TRUE(Find("ContinueButton"));
    EXPECT_FALSE(Find("DoubleButton")) << "one double reward per screen";
}

// After the Double the score is 4. The shipped ranks open nothing new there, so rank index 1 and
// one celebration remain; with the third rank at 4 the player reaches index 2 and a second
// celebration.
INSTANTIATE_TEST_SUITE_P(ScreenRules, RankUpThenDouble,
                         ::testing::Values(RankUpThenDoubleCase{"ShippedRanks", std::nullopt, 1, 1},
                                           RankUpThenDoubleCase{"NextRankOneLater", 4, 2, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ScreenRules, ContinueShowsNoInterstitialBelowTheRemoteThreshold) {
    {
        std::ofstream remote(host.dataDir() / "remote_config.json");
        remote << R"({"first_level_to_show_interstitial": 3})";
    }
    UseInstantAdverts();
    StartAnswered();
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        // In the first round the menu is up and no level comes, so the wait ends in null and Play
        // starts one. In later rounds Continue has already led to the next level.
        Shell::GameSC* game = WaitGame();
        if (!game) game = Play();
        ASSERT_TRUE(game);
        game->WinLevelBtnTapped();
        ASSERT_TRUE(WaitLevelComplete());
        ASSERT_TRUE(host.StepUntil([] { return Tappable("ContinueButton"); }, 120));
        ASSERT_TRUE(TapNamed(host, "ContinueButton"));
        ASSERT_TRUE(WaitGame());
        // The count is a running total: 0 after the first and the second level, and 1 once the
        // third is done, the first for which the threshold of 3 allows an interstitial.
        EXPECT_EQ(shows->Count(AdType::Interstitial), level >= 3 ? 1 : 0);
    }
}

// A stick carried over the turns line is drawn over it: every picture of the game's scene comes after
// the line in the frame's draw list.
TEST_F(ScreenRules, TheTurnsLineLiesUnderACarriedStick) {
    using namespace GameScripts::SticksFigures;
    StartAnswered();
    ASSERT_TRUE(OpenLevel(LogicGameType::SticksFigures, 0));
    engine::GameObject* go = Find("SticksFiguresGame");
    ASSERT_TRUE(go);
    auto* c = go->GetComponent<SticksFigureGameController>();
    // The solver's first move names a stick that can really be picked up in this level, which a
    // fixed position would not promise.
    auto moves = SolveSticksLevel(c->level());
    ASSERT_TRUE(moves && !moves->empty());
    const StickSpot& spot = moves->front().from;
    // A spot in the panel is found by its column alone, one on the board by row and column; the
    // two kinds live in different spawners.
    auto* from = spot.IsPanel() ? c->_placeSpawnerW->Places()[static_cast<size_t>(spot.col)]
                                : c->_interactivePlaceSpawner->PlaceAt(spot.row, spot.col);
    engine::GameObject* turns = Find("Turns");
    ASSERT_TRUE(turns) << "no turns line";
    const engine::Vector3 at = from->GetPosition();
    const engine::Vector2 start = ScreenOf({at.x, at.y}), over = ScreenRectOf(turns->transform()).center();
    // Pressed and moved but not let go until the end, since the stick is in the carried state just
    // while the touch is down.
    engine::testing::Press(host, start);
    // Ten equal parts of the way, so the game sees a drag and not one leap; at i = 10 the touch is
    // exactly on the middle of the turns line.
    for (int i = 1; i <= 10; ++i) engine::testing::MoveTo(host, start + (over - start) * (static_cast<float>(i) / 10));
    host.Step(2);

    // Draw commands carry the id of the renderer they come from, so the scene's pictures are
    // gathered by id to tell them from those of the shell.
    std::set<uint64_t> gamePictures;
    engine::Scene* scene = engine::SceneManager::GetSceneByName(app::kSticksFiguresScene);
    ASSERT_TRUE(scene);
    for (engine::GameObject* root : scene->GetRootGameObjects())
        for (auto* renderer : root->GetComponentsInChildren<engine::Renderer>()) gamePictures.insert(renderer->InstanceId());
    // The list is built here by hand, after the drag, so that it holds the stick where it is now.
    engine::RenderSystem::Get().Build();
    const auto& commands = engine::RenderSystem::Get().drawList().commands;
    // A command further back in the list is drawn over those before it. Comparing the line with
    // the first game picture is enough, since the other game pictures come later still. Both stay
    // empty when nothing matches, which the assertion catches.
    std::optional<size_t> line, firstGamePicture;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (!line && commands[i].label == "Turns") line = i;
        if (!firstGamePicture && gamePictures.count(commands[i].source_id)) firstGamePicture = i;
    }
    ASSERT_TRUE(line && firstGamePicture);
    EXPECT_LT(*line, *firstGamePicture);
    // Ends the touch, so the pointer is not left down when the test is over.
    engine::testing::Release(host);
}

TEST_F(ScreenRules, TheLikeBubbleShowsOnceFromTheSecondLevelAndATapOnTheHeartThanks) {
    StartAnswered();
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    host.StepSeconds(2);
    // The controller belongs to one game screen. After Continue it has to be fetched again from
    // the new one.
    auto* tutorial = game->_firstLevelTutorialControler.get();
    EXPECT_EQ(tutorial->LikeBtnTutorialBubble(), nullptr) << "the toolbar bubbles have the first level";
    Solve(game);
    ASSERT_TRUE(WaitLevelComplete());
    ASSERT_TRUE(host.StepUntil([] { return Tappable("ContinueButton"); }, 180));
    ASSERT_TRUE(TapNamed(host, "ContinueButton"));
    game = WaitGame();
    ASSERT_TRUE(game);
    tutorial = game->_firstLevelTutorialControler.get();
    ASSERT_TRUE(host.StepUntil([&] { return tutorial->LikeBtnTutorialBubble() != nullptr; }, 120));
    Shell::TutorialBubbleVC* bubble = tutorial->LikeBtnTutorialBubble();
    EXPECT_TRUE(bubble->gameObject()->activeInHierarchy());
    EXPECT_EQ(bubble->_messageLabel->text(), "Like this puzzle? Tap the heart");
    // Under its button, reaching across below it, inside the screen.
    const engine::Rect bubbleAt = ScreenRectOf(bubble->transform()), likeAt = ScreenRectOf(Find("LikeButton")->transform());
    // Screen y grows upwards, so "under the button" means that the bubble's top edge lies at or
    // below the button's lower edge, with one unit of slack.
    EXPECT_LE(bubbleAt.yMax(), likeAt.yMin() + 1);
    EXPECT_TRUE(bubbleAt.xMin() < likeAt.center().x && likeAt.center().x < bubbleAt.xMax());
    EXPECT_GE(bubbleAt.xMin(), 0);
    EXPECT_LE(bubbleAt.xMax(), engine::Screen::width());

    engine::testing::Tap(host, {540, 1000});  // presses elsewhere leave it up
    host.Step(2);
    ASSERT_TRUE(tutorial->LikeBtnTutorialBubble());
    ASSERT_TRUE(TapNamed(host, "LikeButton"));
    host.StepSeconds(0.6f);
    EXPECT_EQ(bubble->_messageLabel->text(), "Thank you!");
    EXPECT_TRUE(host.LogContains("AnalyticsHelper : LogLikeLevel 1"));

    // The reload makes a new screen with a new controller, so a missing bubble means that the
    // showing was remembered outside the screen.
    ASSERT_TRUE(TapNamed(host, "RestartButton"));
    game = WaitGame();
    ASSERT_TRUE(game);
    host.StepSeconds(2);
    EXPECT_EQ(game->_firstLevelTutorialControler->LikeBtnTutorialBubble(), nullptr) << "once per install";
}

}  // namespace

namespace {

using namespace app_flow;

// Tests of the popups and of what they leave behind. The helpers read the stored notifications and
// events from outside the running game, so a test sees what was really kept.
class ScreenPopups : public AppFlowFixture {
protected:
    // The desktop notification service's pending list, as its file keeps it.
    static size_t PendingNotifications() {
        // A manager of its own reads the list anew, so the answer does not hang on what the
        // running game's manager holds in memory.
        Shell::GameNotificationsManager pending;
        pending.Initialize({});
        return pending.pendingNotifications().size();
    }
    // How many events of that name the metrics sender has handed on.
    static int SentEvents(const std::string& name) {
        std::ifstream in(engine::Application::PersistentDataPath() / Rezuvoro::Analytics::DesktopMetricsSdk::c_fileName);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            // With exceptions off, a line that cannot be parsed gives a discarded value. That is
            // no object, so it is passed over and the count goes on.
            const auto entry = nlohmann::json::parse(line, nullptr, false);
            // Adds 1 or 0. The object test comes first because `value` throws on anything else,
            // and a missing "event" counts as an empty name.
            n += entry.is_object() && entry.value("event", std::string()) == name;
        }
        return n;
    }
    // For controls that are known by reference and not by name. A null component or one without a
    // rect answers false, so the caller's assertion reports it.
    bool TapRect(engine::Component* c) {
        auto* rect = c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
        if (!rect) return false;
        engine::testing::Tap(host, engine::testing::CenterOf(rect));
        return true;
    }
};

TEST_F(ScreenPopups, PauseSwitchesPersistAcrossARestartAndQuitLeavesTheLevelUnsolved) {
    app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
    StartAnswered();
    ASSERT_TRUE(Play());
    ASSERT_TRUE(TapNamed(host, "PauseButton"));
    host.StepSeconds(0.6f);
    auto* pause = FindComponent<Shell::PausePopupVC>();
    ASSERT_TRUE(pause);
    ASSERT_TRUE(TapRect(pause->_soundsSwitch.get()));
    ASSERT_TRUE(TapRect(pause->_musicSwitch.get()));
    host.Step(2);
    EXPECT_FALSE(Shell::SettingsManager::Instance()->SoundsEnabled());
    EXPECT_FALSE(Shell::SettingsManager::Instance()->MusicEnabled());
    ASSERT_TRUE(TapNamed(host, "QuitButton"));
    ASSERT_TRUE(WaitReady("MainMenuScene"));
    // Leaving through Quit is no win, so the count of levels stays at 0.
    EXPECT_EQ(Shell::GameDataManager::Instance()->GetTotalCompletedLevelsCount(), 0);

    // Past this point the settings can come just from what was stored. Vibration was not touched
    // and must still be on, which shows that the two switches did not write to it.
    host.Restart();
    app::RegisterAll();
    StartToMenu(false);
    EXPECT_FALSE(Shell::SettingsManager::Instance()->SoundsEnabled());
    EXPECT_FALSE(Shell::SettingsManager::Instance()->MusicEnabled());
    EXPECT_TRUE(Shell::SettingsManager::Instance()->VibrationEnabled());
}

TEST_F(ScreenPopups, AfterTheLastLevelTheAllDonePopupLeadsToTheMenuWhosePlayOffersAReset) {
    app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
    StartAnswered();
    auto* data = Shell::GameDataManager::Instance();
    const auto& levels = data->levelDatas();
    // Leaves the first level open, so the single win below is the one that completes the list.
    for (size_t i = 1; i < levels.size(); ++i)
        data->SetLogicGameComplete(levels[i]->logicGameType(), levels[i]->indexInTheListOfThisTypeOfGame());
    // Taken while a level is still open, to give the later count of zero something to be compared
    // with.
    EXPECT_GT(PendingNotifications(), 0u) << "a level remained at the start: the come-back series is due";
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    game->WinLevelBtnTapped();
    // The hundredth level is one where the like question comes; a no goes on.
    ASSERT_TRUE(host.StepUntil([] { return Find("NoButton") != nullptr; }, 120)) << "no like question";
    host.StepSeconds(0.6f);
    ASSERT_TRUE(TapNamed(host, "NoButton"));
    ASSERT_TRUE(WaitReady("LevelCompleteScene"));
    ASSERT_TRUE(host.StepUntil([] { return Find("ContinueButton") != nullptr; }, 120));
    ASSERT_TRUE(TapNamed(host, "ContinueButton"));
    ASSERT_TRUE(host.StepUntil([] { return Find("MainMenuButton") != nullptr; }, 120)) << "no all-levels popup";
    // The popup gets time to settle before the tap on its button, as after the other popups here.
    host.StepSeconds(0.6f);
    EXPECT_EQ(Find("SafeArea"), nullptr) << "the screen makes way for the popup";
    // Nothing is left to come back to, and the game's end is counted once.
    EXPECT_EQ(PendingNotifications(), 0u);
    EXPECT_EQ(SentEvents("GAME_END_TIME_IN_DAYS"), 1);
    ASSERT_TRUE(TapNamed(host, "MainMenuButton"));
    ASSERT_TRUE(WaitReady("MainMenuScene"));

    // With nothing left to play, the button must ask about a reset instead of loading a level.
    ASSERT_TRUE(TapNamed(host, "PlayButton"));
    ASSERT_TRUE(host.StepUntil([] { return Find("YesButton") != nullptr; }, 120)) << "no reset question";
    host.StepSeconds(0.6f);
    ASSERT_TRUE(TapNamed(host, "YesButton"));
    // The menu is already the active scene here. Without these steps the wait could accept the old
    // menu, before the reset has reloaded it.
    host.Step(2);
    ASSERT_TRUE(WaitReady("MainMenuScene"));
    EXPECT_EQ(Shell::GameDataManager::Instance()->GetTotalCompletedLevelsCount(), 0);
    EXPECT_EQ(RankScore(), 0);
    game = Play();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->levelData()->logicGameType(), LogicGameType::Puzzle);
    EXPECT_EQ(game->levelData()->indexInTheListOfThisTypeOfGame(), 0);
}

}  // namespace

namespace {

using namespace app_flow;

// Adds nothing to the fixture; it gives the developer-mode test a suite name of its own.
class MenuDeveloperMode : public AppFlowFixture {};

// Without the build option the logo is only a title; with it the tenth tap shows both pickers.
TEST_F(MenuDeveloperMode, TheTenthLogoTapShowsThePickersOnlyInADeveloperBuild) {
    app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
    StartAnswered();
    // Eleven taps: nine that must show nothing, the tenth that brings the pickers, and one more
    // that must not take them away again. In a build without the option nothing may appear at any
    // of them.
    for (int tap = 1; tap <= 11; ++tap) {
        SCOPED_TRACE(tap);
        ASSERT_TRUE(TapNamed(host, "Logo"));
        host.Step();
        const bool shown = Find("DebugByType") != nullptr && Find("DebugByNumber") != nullptr;
        EXPECT_EQ(shown, Shell::DeveloperModeBuilt() && tap >= 10);
    }
    EXPECT_EQ(Shell::SettingsManager::Instance()->GetDebugConfig().DebugModeEnabled(), Shell::DeveloperModeBuilt());
    if (!Shell::DeveloperModeBuilt()) return;
    auto* menu = FindComponent<Shell::MainMenuSC>();
    // One entry for each of the 16 kinds, while the number picker has one for each level of the
    // plan.
    EXPECT_EQ(menu->_gameTypeDD.options.size(), 16u);
    EXPECT_EQ(menu->_levelNumberDD.options.size(), static_cast<size_t>(Shell::GameDataManager::Instance()->GetLevelsCount()));
}

TEST_F(ScreenPopups, QuestionShowsTheKindsRulesAndPictureAndThePlayersLineReadsItsTable) {
    StartAnswered();
    Shell::GameSC* game = Play();
    ASSERT_TRUE(game);
    // Level 1: 88 % of players get past it.
    EXPECT_EQ(Find("PlayersLine")->GetComponent<engine::Text>()->text(), "You are smarter than 12.00% of players");
    // The picture arrives some frames after the level. Without this wait the comparison below
    // could hold with null on both sides.
    ASSERT_TRUE(host.StepUntil([&] { return game->preLoadedRuleImg() != nullptr; }, 30));
    ASSERT_TRUE(TapNamed(host, "QuestionButton"));
    host.StepSeconds(0.6f);
    auto* popup = FindComponent<Shell::LogicGameRulesPopupVC>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->_image->sprite(), game->preLoadedRuleImg());
    const char* lines[] = {"Tap two tiles to swap them", "Put every tile back in its place",
                           "The picture is whole when all are home"};
    for (size_t i = 0; i < popup->_textsGOs.size(); ++i) {
        engine::Text* label = popup->_textsGOs[i].get();
        SCOPED_TRACE(i);
        ASSERT_TRUE(label);
        // The popup has more text slots than this kind has rules; those from the fourth on must be
        // switched off and not left blank in view.
        EXPECT_EQ(label->gameObject()->activeSelf(), i < 3);
        if (i >= 3) continue;
        EXPECT_EQ(label->text(), lines[i]);
        // The lines stand 120 apart, from the first at -90: the second is at -210 and the third at
        // -330.
        EXPECT_EQ(label->rectTransform()->anchoredPosition().y, -90.0f - 120.0f * static_cast<float>(i));
    }
    EXPECT_TRUE(host.LogContains("AnalyticsHelper : LogPlayerSawPuzzleRule Puzzle"));
    EXPECT_FALSE(host.LogContains("is not present in dictionary"));

    // Two levels on, the line follows the table between its entries.
    Shell::GameDataManager::Instance()->SetLogicGameComplete(LogicGameType::Puzzle, 0);
    Shell::GameDataManager::Instance()->SetLogicGameComplete(LogicGameType::Memory, 0);
    ASSERT_TRUE(TapNamed(host, "OkButton"));
    host.StepSeconds(0.6f);
    ASSERT_TRUE(TapNamed(host, "RestartButton"));
    ASSERT_TRUE(WaitGame());
    // Level 3: a third of the way from 80 % at level 2 to 68 % at level 5.
    EXPECT_EQ(Find("PlayersLine")->GetComponent<engine::Text>()->text(), "You are smarter than 24.00% of players");
}

// Every kind of the registry, kinds added later included: its task line and its Question popup
// read its own texts, with its own picture and no fallback.
TEST_F(ScreenPopups, EveryKindsQuestionShowsItsOwnRulesAndPicture) {
    StartAnswered();
    auto registry = Shell::ExternalLogicGameDatasContainer::Load(Shell::ExternalLogicGameDatasContainer::c_defaultPath);
    ASSERT_TRUE(registry);
    auto rules = engine::Resources::LoadConfig<Shell::LogicGameRulesConfig>("Configs/LogicGameRulesConfig");
    ASSERT_TRUE(rules);
    ASSERT_FALSE(registry->entries().empty());
    for (const auto& entry : registry->entries()) {
        const LogicGameType kind = entry.first;
        SCOPED_TRACE(Kestrova::ToText(kind));
        // The log is emptied for each kind, so a missing text reported for one of them is not
        // counted against those that follow.
        engine::Log::ClearCaptured();
        Shell::GameSC::Load({kind, 0}, false);
        Shell::GameSC* game = WaitGame();
        ASSERT_TRUE(game);
        const std::string task = Find("Description")->GetComponent<engine::Text>()->text();
        EXPECT_FALSE(task.empty());
        // Finding "k" at position 0 with `rfind` is a test for the first letter. Together with the
        // missing space it spots a key such as kLevel shown in place of its text, while a sentence
        // beginning with k passes.
        EXPECT_FALSE(task.rfind("k", 0) == 0 && task.find(' ') == std::string::npos) << "a bare key: " << task;
        ASSERT_TRUE(host.StepUntil([&] { return game->preLoadedRuleImg() != nullptr; }, 60)) << "no rules picture";
        ASSERT_TRUE(TapNamed(host, "QuestionButton"));
        host.StepSeconds(0.6f);
        auto* popup = FindComponent<Shell::LogicGameRulesPopupVC>();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->_image->sprite(), game->preLoadedRuleImg());
        const auto& texts = rules->GetLogicGameRuleData(kind).TextsLocalizationKeys();
        EXPECT_EQ(texts.size(), 3u);
        // An assertion, because the loop indexes the popup's slots by the number of rules and
        // would run past their end.
        ASSERT_LE(texts.size(), popup->_textsGOs.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string& key = texts[i]._textLocalizationKey;
            // Rule numbers in the keys begin at 1, so the first one for Puzzle is kPuzzleRule1.
            EXPECT_EQ(key, engine::Format("k{0}Rule{1}", kind, i + 1));
            EXPECT_EQ(popup->_textsGOs[i]->text(), Shell::LocalizedText::T(key));
            // Equal to its own key would mean that the lookup had found no text; the comparison
            // above alone would not notice, as both sides would show the key.
            EXPECT_NE(popup->_textsGOs[i]->text(), key) << "no text for " << key;
        }
        EXPECT_FALSE(host.LogContains("is not present in dictionary"));
        EXPECT_FALSE(host.LogContains("Not enought _textsGOs"));
        ASSERT_TRUE(TapNamed(host, "OkButton"));
        host.StepSeconds(0.6f);
    }
}

TEST_F(ScreenPopups, TheMatchstickTaskNamesItsCountsInBothLanguages) {
    StartAnswered();
    struct Case {
        Shell::Language language;
        const char* text;
    };
    const Case cases[] = {{Shell::Language::English, "Sticks to add: 1. Squares to make: 1"},
                          {Shell::Language::Russian, "Добавьте 1 спичку, чтобы получилось 1 квадрат"}};
    for (const Case& c : cases) {
        bool switched = false;
        // The switch ends through a callback that writes to `switched`, a local of this round, so
        // the wait below has to see it through before the round goes on.
        Shell::LocalizationManager::Instance()->SwitchLanguage(c.language, [&](bool) { switched = true; });
        ASSERT_TRUE(host.StepUntil([&] { return switched; }));
        // The level is loaded again after the switch, so that its task line is made in the new
        // language.
        Shell::GameSC::Load({LogicGameType::SticksFigures, 0}, false);
        ASSERT_TRUE(WaitGame());
        EXPECT_EQ(Find("Description")->GetComponent<engine::Text>()->text(), c.text);
    }
}

}  // namespace
