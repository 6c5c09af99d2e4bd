// Spot the differences played by touches only: from the game screen (routed by the shell's
// registry) and beside the shell's stand-in. The tap rules (a hit, a repeat, a miss, the timer,
// the count), one completion per level, the counter sent once, and levels short of pictures or
// targets starting without the arrow.

#include "tests/app/app_flow_support.h"
#include "tests/quendle/kind_screen_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "quendle/framework/audio.h"
#include "core/events/game_event.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/screen_metrics.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "differences_support.h"

namespace {

using namespace differences_test;

class DifferencesGameScreenFixture : public kind_test::FreshGameScreenFixture {};

TEST_F(DifferencesGameScreenFixture, TheFirstLevelPlaysThroughTheGameScreenByTouchesAndCompletesOnce) {
    StartAnswered();
    Shell::GameSC::Load({Kestrova::LogicGameType::Differences, 0}, false);
    Shell::GameSC* screen = WaitGame();
    ASSERT_NE(screen, nullptr);
    DifferencesGameController* c = Controller();
    ASSERT_NE(c, nullptr);
    // The screen has to talk to this very controller; the cast picks its adapter base for the
    // comparison.
    EXPECT_EQ(screen->adapter(), static_cast<Kestrova::ILogicGameAdapter*>(c));
    host.StepSeconds(1);
    // Gathered before any target is found and asserted at the end. The scan covers every object
    // because the text belongs to the screen's toolbar and not to the game; null entries are
    // skipped.
    bool shownDescription = false;
    for (const auto& go : engine::Engine::Current().objects())
        if (auto* text = go ? go->GetComponent<engine::Text>() : nullptr)
            shownDescription |= go->activeInHierarchy() && text->text() == "Find 3 differences between the two pictures";
    FindAll(host, c);
    // The wait also ends when this reference turns empty, so a screen that goes away fails the
    // assert below instead of being read through the raw pointer.
    engine::Ref<Shell::GameSC> screenRef(screen);
    host.StepUntil([&] { return !screenRef || screenRef->completed(); }, 240);
    ASSERT_TRUE(screenRef && screenRef->completed());
    // Exact counts, not mere presence: a second completion or a second counter event would make
    // these lines appear twice and fail.
    EXPECT_EQ(host.LogCount("GameSC : OnGameCompleted True"), 1u);
    EXPECT_EQ(host.LogCount("[Quendle] GameSceneController : FireDifferencesCountOnChangedEvent 3"), 1u);
    EXPECT_EQ(host.LogCount("GameSC : DifferencesCountOnChanged 3"), 1u);
    EXPECT_TRUE(shownDescription) << "the toolbar names the number of differences";
}

struct TapCase {
    const char* name;
    // Targets of the lower picture tapped in turn (-1: the picture's background), with the wait
    // after each.
    std::vector<std::pair<int, float>> taps;
    // Summed over both pictures, so one hit gives 2 and a level with three pairs ends at 6.
    int found;
    // Tap sound events raised. A hit, a repeat and a miss give one each; the find that ends the
    // level gives none, and neither does a tap after it.
    int sounds;
};

class DifferencesTapTest : public DifferencesFixture, public ::testing::WithParamInterface<TapCase> {};

// Listens to the shared tap sound event, plays the case's taps on the lower picture, then reads
// the found flags of both pictures. Tapping one picture and reading two is what shows that a hit
// marks its twin.
TEST_P(DifferencesTapTest, FollowsTheTapRules) {
    Load(1);
    DifferencesGameController* c = Controller();
    int sounds = 0;
    // Fetched by the key the game uses, so the listener sits on the same shared event that the
    // game raises.
    auto tap = engine::Resources::Shared<Kestrova::Runtime::Managers::Events::BoolGameEvent>(GameScripts::kQuendleTapSoundKey);
    auto* listener = engine::GameObject::Create("TapListener")->AddComponent<Kestrova::Runtime::Managers::Events::BoolGameEventListener>();
    listener->SetEvent(tap);
    listener->response.AddListener([&](bool) { ++sounds; });
    DifferencesImage* lower = Picture(c, 1);
    for (const auto& [target, wait] : GetParam().taps) {
        // A miss is aimed 0.45 of the height above the lower picture's centre, just inside its top
        // edge at 0.5. The spot must stay clear of level 1's targets, or the miss cases would turn
        // into hits.
        const engine::Vector2 at = target >= 0 ? ScreenOf(lower->DifferencesPoints[static_cast<size_t>(target)].get())
                                               : engine::testing::WorldToScreen(lower->transform()->position() +
                                                                                engine::Vector3{0.05f, c->Height() * 0.45f, 0});
        engine::testing::Tap(host, at);
        // This wait decides whether the next tap counts: 0.6 outlasts the half second, 0.1 does
        // not. In the case {0, 0.1}, {1, 0.6} the second tap is dropped, which leaves 2 found and
        // 1 sound.
        host.StepSeconds(wait);
    }
    int found = 0;
    for (size_t i = 0; i < 2; ++i)
        for (const auto& p : Picture(c, i)->DifferencesPoints) found += p->IsFound;
    EXPECT_EQ(found, GetParam().found) << GetParam().name;
    EXPECT_EQ(sounds, GetParam().sounds) << GetParam().name;
    // A found target's twin in the other picture shows its outline too.
    for (size_t i = 0; i < lower->DifferencesPoints.size(); ++i)
        EXPECT_EQ(Picture(c, 0)->DifferencesPoints[i]->Outline()->activeSelf(), lower->DifferencesPoints[i]->IsFound);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, DifferencesTapTest,
    ::testing::Values(TapCase{"a hit marks the pair", {{0, 0.6f}}, 2, 1},
                      TapCase{"a repeat hit only sounds", {{0, 0.6f}, {0, 0.6f}}, 2, 2},
                      TapCase{"a miss only sounds", {{-1, 0.6f}}, 0, 1},
                      TapCase{"a second tap within half a second does nothing", {{0, 0.1f}, {1, 0.6f}}, 2, 1},
                      TapCase{"two hits count two pairs", {{0, 0.6f}, {1, 0.6f}}, 4, 2},
                      TapCase{"the last find plays no sound", {{0, 0.6f}, {1, 0.6f}, {2, 0.6f}}, 6, 2},
                      TapCase{"after the last find the picture is silent", {{0, 0.6f}, {1, 0.6f}, {2, 0.6f}, {-1, 0.6f}}, 6, 2}),
    [](const ::testing::TestParamInfo<TapCase>& info) {
        // gtest does not accept spaces in a parameter's name, so the readable case names get
        // underscores.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The kind unloaded and loaded again: the second level's pictures are its own, and a tap on a
// target reaches the live game only.
TEST_F(DifferencesFixture, ATapAfterAnUnloadAndAReloadReachesTheNewGame) {
    Load(1);
    (void)engine::SceneManager::UnloadSceneAsync("GameDifferences");
    // The unload needs a few steps to finish. The assert then proves the old controller is gone;
    // otherwise Controller(), which looks the object up by name, could return it after the second
    // load.
    host.Step(3);
    ASSERT_EQ(Controller(), nullptr);
    Load(1);
    DifferencesGameController* c = Controller();
    engine::testing::Tap(host, ScreenOf(Picture(c, 1)->DifferencesPoints[0].get()));
    host.StepSeconds(0.6f);
    // The tap was on the lower picture and the check is on the upper one, so the new game's
    // pairing has to work as well as its touch handling.
    EXPECT_TRUE(Picture(c, 0)->DifferencesPoints[0]->IsFound);
    // Counts over all live objects: a picture that survived the unload would push this above 2.
    int pictures = 0;
    for (const auto& go : engine::Engine::Current().objects()) pictures += go && go->GetComponent<DifferencesImage>();
    EXPECT_EQ(pictures, 2);
}

// A point manager's subscriptions end with it: a target that outlives it calls nobody.
TEST_F(DifferencesFixture, APointManagerLeavesNoSubscriptionBehind) {
    engine::GameObject* picture = engine::GameObject::Create("Picture");
    // The target has to be a child before the picture component is added, because the picture
    // collects its points at that moment. Created later, it would be missed and the size check
    // would fail.
    auto* point = engine::GameObject::Create("Point", picture->transform())->AddComponent<DifferencesPoint>();
    auto* image = picture->AddComponent<DifferencesImage>();  // collects its points
    ASSERT_EQ(image->DifferencesPoints.size(), 1u);
    {
        // The inner scope ends the manager while the target lives on, which is the order under
        // test.
        DifferencesPointManager manager({image});
        EXPECT_EQ(point->OnClicked.size(), 1u);
    }
    EXPECT_EQ(point->OnClicked.size(), 0u);
    // With the subscription gone the click has no listener, so nothing marks the target as found.
    point->OnClicked.Invoke(0);
    EXPECT_FALSE(point->IsFound);
}

TEST_F(DifferencesFixture, AllFoundShrinksTheUpperPictureAndCompletesOnceWithTheArrowOnTheFirstLevel) {
    Load(1);
    DifferencesGameController* c = Controller();
    EXPECT_EQ(c->TargetAmount(), 3);
    bool ended = false;
    // The callback copies its argument, so ended becomes true only if the tutorial reports that it
    // ran.
    c->StartTutorialIfExist([&](bool ran) { ended = ran; });
    ASSERT_TRUE(c->tutorial());
    // The arrow begins at index 2, the lower picture's third target. A level with fewer targets
    // there has nothing for it to point at.
    EXPECT_EQ(c->tutorial()->waypoints()[0], Picture(c, 1)->DifferencesPoints[2]->transform()->position());
    FindAll(host, c);
    // Leaves time for the shrinking and the completion that follow the last find. The list
    // compared below holds a single true, so a second completion would fail as well.
    host.StepSeconds(2);
    EXPECT_TRUE(ended);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(c->Images()[0]->transform()->localScale().x, 0.0f);
    EXPECT_GT(c->Images()[1]->transform()->localScale().x, 0.0f);
    const engine::Vector2 size = c->GetGameFieldSize();
    // The field still spans two picture heights and the 0.2 gap, although the upper picture has
    // been scaled down to zero.
    EXPECT_NEAR(size.y, 2 * c->Height() + 0.2f, 1e-4f);
}

// One level and whether it should have the arrow. The two cases used are level 4, which has it,
// and level 44, which does not.
struct LayoutCase {
    int level;
    bool tutorial;  // below the levels' cycle only
};

class DifferencesLayoutTest : public DifferencesFixture, public ::testing::WithParamInterface<LayoutCase> {};

// The level's own asset, its count, and the two pictures one above the other around the game
// area's centre, the field rectangle around both.
TEST_P(DifferencesLayoutTest, LoadsItsOwnAssetAndStacksThePicturesAroundTheCentre) {
    const int level = GetParam().level;
    Load(level);
    DifferencesGameController* c = Controller();
    EXPECT_TRUE(host.LogContains(std::to_string(level) + " difficulty"));
    std::optional<DifferencesLevelSO> so = LoadDifferencesLevelSO(DifferencesLevelPath(level));
    ASSERT_TRUE(so);
    // Both pictures carry the same differences, so the amount is half of all targets: 3 + 3 gives
    // 3.
    EXPECT_EQ(c->TargetAmount(), static_cast<int>(so->images[0].points.size() + so->images[1].points.size()) / 2);
    EXPECT_EQ(host.LogCount(engine::Format("FireDifferencesCountOnChangedEvent {0}", c->TargetAmount())), 1u);
    const auto* calculator = kind_test::KindStage::FindComponent<GameScripts::CameraCalculator>();
    ASSERT_NE(calculator, nullptr);
    const float yC = calculator->yPosCenter, h = c->Height(), gap = c->DistanceBetweenImages();
    // Centre offsets of the upper and the lower picture. With h = 4 and gap = 0.2 they are 2.1 and
    // -2.1: the upper picture spans 0.1 to 4.1 above the centre, which leaves 0.2 between the two.
    const float offsets[] = {(h + gap) / 2, -(h + gap) / 2};
    for (size_t i = 0; i < 2; ++i) {
        const engine::Vector3 p = c->Images()[i]->transform()->position();
        EXPECT_NEAR(p.x, 0, 1e-4f);
        EXPECT_NEAR(p.y, yC + offsets[i], 1e-4f);
        const engine::Bounds b = c->Images()[i]->GetComponent<engine::SpriteRenderer>()->bounds();
        EXPECT_NEAR(b.size().x, c->Width(), 1e-3f) << "the wider side reaches the fit";
        EXPECT_NEAR(b.size().y, h, 1e-3f);
    }
    // The pictures must also stay within the room the calculator grants: the safe width for one,
    // the game area's height for both with their gap.
    EXPECT_LE(c->Width(), calculator->SafeAreaWidth);
    EXPECT_LE(2 * h + gap, calculator->GameAreaHeight);
    const engine::Vector2 size = c->GetGameFieldSize(), at = c->GetGameFieldPosition();
    EXPECT_NEAR(size.x, c->Width(), 1e-4f);
    EXPECT_NEAR(size.y, 2 * h + gap, 1e-4f);
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.y, yC, 1e-4f);
    // Started for both cases; on a level without a tutorial the call has to leave tutorial() null.
    c->StartTutorialIfExist([](bool) {});
    EXPECT_EQ(c->tutorial() != nullptr, GetParam().tutorial);
}

INSTANTIATE_TEST_SUITE_P(Levels, DifferencesLayoutTest,
                         ::testing::Values(LayoutCase{4, true}, LayoutCase{44, false}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return "level" + std::to_string(info.param.level);
                         });

struct ShortCase {
    const char* name;
    // The level file's content; null leaves the level's folder without a file.
    const char* text;
};

class DifferencesShortLevelTest : public DifferencesFixture, public ::testing::WithParamInterface<ShortCase> {};

// A level short of pictures or targets starts without the arrow; a missing one loads empty.
TEST_P(DifferencesShortLevelTest, StartsWithoutTheTutorialAndStillReachesTheShell) {
    namespace fs = std::filesystem;
    // The bad level goes into a copy under the host's data folder, so the real assets stay
    // untouched and everything else the kind loads is still found.
    const fs::path real = engine::Application::AssetsPath(), mine = host.dataDir() / "assets";
    fs::copy(real, mine, fs::copy_options::recursive);
    fs::create_directories(mine / "Levels/Differences/99");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Load reads it.
    if (GetParam().text) std::ofstream(mine / "Levels/Differences/99/DiffLevelSO.json") << GetParam().text;
    // The assets path is shared state, so it is put back straight after the load. An assert that
    // fails inside Load returns from Load alone, and the restoring line still runs.
    engine::Application::SetAssetsPath(mine);
    Load(99, false);
    engine::Application::SetAssetsPath(real);
    DifferencesGameController* c = Controller();
    EXPECT_EQ(shell->loadCallbacks(), 1);
    // The fullest case, two_targets, gives the lower picture indices 0 and 1, one short of the
    // index where the arrow begins.
    c->StartTutorialIfExist([](bool) {});
    EXPECT_FALSE(c->tutorial()) << GetParam().name;
    host.StepSeconds(1);
    // A level with nothing to find must not pass for one where everything was found.
    EXPECT_TRUE(shell->completions().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Levels, DifferencesShortLevelTest,
    ::testing::Values(ShortCase{"missing", nullptr},
                      ShortCase{"one_picture", R"({"images": [{"picture": "Differences/1/a", "points": []}]})"},
                      ShortCase{"two_targets", R"({"images": [{"picture": "Differences/1/a", "points": [)"
                                               R"({"representation": 1, "x": 50, "y": 50, "radius": 20}]},)"
                                               R"({"picture": "Differences/1/b", "points": [)"
                                               R"({"representation": 1, "x": 50, "y": 50, "radius": 20},)"
                                               R"({"representation": 2, "x": 150, "y": 50, "radius": 20}]}]})"}),
    [](const ::testing::TestParamInfo<ShortCase>& info) { return std::string(info.param.name); });

struct ShotCase {
    int level;
    const char* file;
    // gtest prints this in place of the struct's raw bytes, which would hold pointer values that
    // change between runs.
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

class DifferencesScreenshotTest : public DifferencesFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(DifferencesScreenshotTest, DrawsBothPicturesAndAFoundOutlineAtPhoneSize) {
    Load(GetParam().level);
    DifferencesGameController* c = Controller();
    // Only the lower target is tapped; the ring is looked for in both pictures.
    engine::testing::Tap(host, ScreenOf(Picture(c, 1)->DifferencesPoints[0].get()));
    host.StepSeconds(0.3f);
    auto shot = kind_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    // The found pair's yellow ring is drawn over both pictures.
    for (size_t i = 0; i < 2; ++i) {
        const engine::GameObject* outline = Picture(c, i)->DifferencesPoints[0]->Outline();
        const engine::Bounds b = outline->GetComponent<engine::SpriteRenderer>()->bounds();
        // A ring is hollow, so its centre would show the picture underneath. The sample is taken
        // 0.84 of the half width to the right, where the yellow band runs.
        const engine::Vector2 ring = engine::testing::WorldToScreen(b.center() + engine::Vector3{0.84f * b.extents().x, 0, 0});
        // Screen points count from the bottom and picture rows from the top, hence the flip: in a
        // shot 1920 high, y = 100 is read from row 1819.
        const engine::Color32 px = shot->GetPixel(static_cast<int>(ring.x), shot->height - 1 - static_cast<int>(ring.y));
        EXPECT_TRUE(px.r > 200 && px.g > 180 && px.b < 100) << "picture " << i << ": " << int(px.r) << "," << int(px.g) << "," << int(px.b);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DifferencesScreenshotTest,
                         ::testing::Values(ShotCase{1, "quendle_differences_level1_phone.png"},
                                           ShotCase{44, "quendle_differences_hard_phone.png"}));

}  // namespace
