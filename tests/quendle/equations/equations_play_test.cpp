// The equations kind played by touches only beside the shell's stand-in: routed by the kind's
// loader asset, the scene "GameEquations" fitted by the shell's camera, digit tiles dragged from
// the panel into the grid, every row and column checked, one completion; generated levels kept
// under their own keys; bad levels loaded as the fallback level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/quendle_equations_scene.h"
#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/render/texture.h"
#include "engine/platform/prefs.h"
#include "equations_play_support.h"
#include "equations_support.h"
#include "quendle/framework/level_routing.h"
#include "tests/quendle/test_kind.h"
#include "quendle/games/equations/equations_rules.h"
#include "quendle/games/equations/equations_solver.h"

namespace {

using namespace equations_test;
using GameScripts::GameType;
using GameScripts::LevelRotationManager;
using GameScripts::LevelTracker;

class EquationsPlayFixture : public ::testing::Test {
protected:
    // The screen size matters to tests that use pixel positions, such as the tutorial tap and the
    // bounds check on screenshots.
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    // Declared after the host, so it is destroyed first, while the host still exists.
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    // The tracker and the rotation manager are static and outlive a test, so state from an earlier
    // one is cleared before anything loads.
    void SetUp() override {
        LevelTracker::Reset();
        LevelRotationManager::Reset();
        app::RegisterAll();
    }

    // Takes the level number as players count it and passes the loader an index, so level 1 goes
    // in as 0. The random rotation must be in place before loading. A failed ASSERT here ends only
    // Load, not the test.
    void Load(int levelNumber, bool random = false) {
        if (random) LevelRotationManager::SetAssetForTests(RotationWithRandomEquations());
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameType::Equations;
        ASSERT_TRUE(shell->LoadAndWait(host, loader, levelNumber - 1, 60));
        ASSERT_TRUE(shell->FitCamera());
        host.Step(40);
        ASSERT_NE(EquationsController(), nullptr);
    }
    // The unload is asynchronous, so a few steps are needed before the scene is gone. Controller
    // and tile pointers from before must not be used afterwards.
    void Unload() {
        engine::SceneManager::UnloadSceneAsync(app::kEquationsScene);
        host.Step(3);
    }
};

TEST_F(EquationsPlayFixture, TheFirstLevelPlayedByTouchIsWonOnce) {
    Load(1);
    EquationsGameController* c = EquationsController();
    EXPECT_EQ(shell->loadCallbacks(), 1);
    auto solution = SolveEquationsLevel(c->level());
    ASSERT_TRUE(solution);
    PlaySolution(host, c, *solution);
    // The extra time lets the completion arrive and would also let a second one show, since the
    // list must hold exactly one true.
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("EquationsGameController : Match!"), 0u) << "the framework's own line";
    EXPECT_EQ(host.LogCount("AbstractGameController : Match!"), 1u);
    for (const auto& equation : c->equations()) {
        EXPECT_TRUE(equation->IsCorrect());
        // The constant's channels run from 0 to 255 and the text's from 0 to 1, hence the
        // division.
        EXPECT_EQ(equation->ResultText()->color().g, Equation::c_green.g / 255.0f);
    }
}

// Uses the last shipped level. The solution is split so that the grid can be examined with one
// place still empty.
TEST_F(EquationsPlayFixture, AHardGridChecksEveryRowAndColumnAndCompletesOnlyWithTheLastTile) {
    Load(ShippedCount());
    EquationsGameController* c = EquationsController();
    ASSERT_GT(c->level().Rows(), 1);
    // A grid of n number rows has 2n + 1 template rows, so 7 gives (7 - 1) / 2 = 3. A single-row
    // template would give 0 here, which is why the check above asks for more than one row.
    const size_t rows = static_cast<size_t>((c->level().Rows() - 1) / 2);
    const size_t cols = static_cast<size_t>((c->level().Cols() - 1) / 2);
    ASSERT_EQ(c->equations().size(), rows + cols) << "one per row and one per column";
    auto solution = SolveEquationsLevel(c->level());
    ASSERT_TRUE(solution);
    std::vector<int> last(solution->end() - 1, solution->end());
    std::vector<int> head(solution->begin(), solution->end() - 1);
    PlaySolution(host, c, head);
    host.StepSeconds(1.0f);
    EXPECT_TRUE(shell->completions().empty());
    EXPECT_FALSE(c->CheckForMatch());
    // The last solution value belongs in the last digit place, as both lists are in reading order.
    PlayInto(host, c, c->DigitPlaces().size() - 1, last.front());
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(EquationsPlayFixture, ATileDroppedNearNoPlaceGoesHomeAndAWrongTileTurnsTheResultRed) {
    Load(3);
    EquationsGameController* c = EquationsController();
    EquationsItem* tile = c->Tiles().front();
    IItemPlace* home = tile->DefaultPlace();
    // Thirty units above the panel is far from any place, so the tile has nowhere to land but
    // home.
    const engine::Vector3 far = c->_interactiveSpawner->transform()->position() + engine::Vector3{0, 30, 0};
    engine::testing::Drag(host, engine::testing::WorldToScreen(tile->transform()->position()),
                          engine::testing::WorldToScreen(far), 12);
    host.StepSeconds(1.0f);
    EXPECT_EQ(tile->CurrentPlace(), home);
    EXPECT_LT((tile->transform()->position() - home->GetPosition()).Magnitude(), 0.01f);

    // every tile into the grid in an order the equation refuses
    auto solution = SolveEquationsLevel(c->level());
    ASSERT_TRUE(solution);
    std::vector<int> wrong = *solution;
    // Counts the copies of each value the solution leaves over. Tiles 2, 3 and 9 with the solution
    // 2, 3 leave 9 once and the others at zero. Counting copies matters because a value can occur
    // on several tiles.
    std::map<int, int> unused;
    for (int t : c->level().Tiles()) ++unused[t];
    for (int v : *solution) --unused[v];
    // the first place given a tile the solution leaves over, or two places swapped
    std::vector<std::vector<int>> trials;
    for (const auto& [value, n] : unused) {
        if (n <= 0) continue;
        trials.push_back(*solution);
        trials.back()[0] = value;
    }
    // The swap is tried last and uses only tiles of the solution, so there is a candidate even
    // when no tile is spare.
    trials.push_back(*solution);
    std::swap(trials.back()[0], trials.back()[1]);
    for (const auto& trial : trials) {
        // A candidate has to be proved wrong before it is used: swapping 2 + 3 into 3 + 2 still
        // holds, and a spare tile could form another valid answer.
        if (!SolutionHolds(c->level().templ, c->level().Tiles(), trial)) {
            wrong = trial;
            break;
        }
    }
    // If all candidates held, the order would still be the winning one and the checks below would
    // mean nothing, so the test stops here.
    ASSERT_NE(wrong, *solution);
    PlaySolution(host, c, wrong);
    host.StepSeconds(1.0f);
    EXPECT_TRUE(shell->completions().empty());
    const Equation& equation = *c->equations().front();
    EXPECT_FALSE(equation.IsCorrect());
    EXPECT_EQ(equation.ResultText()->color().r, Equation::c_red.r / 255.0f);
    // picking the wrong tile up turns the result grey while it is in the air
    EquationsItemPlace* first = c->DigitPlaces().front();
    const engine::Vector2 at = engine::testing::WorldToScreen(first->GetPosition());
    engine::testing::Press(host, at);
    // The press alone is followed by a small move so that a drag begins. The place is then empty
    // although the tile has not been dropped.
    engine::testing::MoveTo(host, at + engine::Vector2{40, 40});
    EXPECT_TRUE(first->IsEmpty());
    EXPECT_EQ(equation.ResultText()->color().r, Equation::c_black.r / 255.0f);
    // Where the tile ends up is not checked. The release and the wait only finish the drag before
    // the test ends.
    engine::testing::Release(host);
    host.StepSeconds(1.0f);
}

// The held tile rides a tile's height above the finger. Let go, it lands on the box it covers;
// covering none, on the box under the finger.
TEST_F(EquationsPlayFixture, ALiftedTileLandsOnTheBoxItCoversElseOnTheBoxUnderTheFinger) {
    Load(ShippedCount());
    EquationsGameController* c = EquationsController();
    const std::vector<EquationsItemPlace*> places = c->DigitPlaces();
    const std::vector<engine::Ref<EquationsItemPlace>>& boxes = c->_interactiveSpawner->Container()->ItemPlaceGOs();
    const float lift = c->Tiles().front()->transform()->localScale().y;
    const float tileWidth = c->Tiles().front()->transform()->localScale().x;
    // Returns the first box, in container order, whose centre is no farther from the point than
    // half the two widths added together. A tile and a box each 1 wide thus touch up to a distance
    // of 1. It is worked out here from positions alone, so the controller's choice is checked
    // against a separate calculation.
    auto covered = [&](engine::Vector3 at) -> EquationsItemPlace* {
        for (const auto& ref : boxes) {
            EquationsItemPlace* box = ref.get();
            const engine::Vector3 p = box->GetPosition();
            if (std::hypot(at.x - p.x, at.y - p.y) <= (tileWidth + box->transform()->localScale().x) * 0.5f) return box;
        }
        return nullptr;
    };
    // a digit box whose tile, held over it, would cover no box; and one whose tile would cover
    // another empty digit box
    EquationsItemPlace* alone = nullptr;
    std::pair<EquationsItemPlace*, EquationsItemPlace*> stacked{nullptr, nullptr};
    // Each digit box is tried as the finger's target, with the tile one lift above it, and the
    // first match of each sort is kept. A tile that would still cover the finger's own box fits
    // neither sort. The covered box must also be a digit place, since the container's boxes are
    // not assumed to be digit places.
    for (EquationsItemPlace* box : places) {
        EquationsItemPlace* over = covered(box->GetPosition() + engine::Vector3{0, lift, 0});
        if (!over && !alone) alone = box;
        if (over && over != box && !stacked.first && std::find(places.begin(), places.end(), over) != places.end())
            stacked = {box, over};
    }
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(stacked.first, nullptr);

    struct Case {
        const char* what;
        EquationsItemPlace* fingerOn;
        EquationsItemPlace* landsOn;
    };
    for (const Case& drop : {Case{"covering no box", alone, alone}, Case{"covering a box", stacked.first, stacked.second}}) {
        SCOPED_TRACE(drop.what);
        EquationsItem* tile = nullptr;
        // Takes the last tile still at home, so the second drop does not pick the tile that the
        // first one placed.
        for (EquationsItem* t : c->Tiles())
            if (t->CurrentPlace() == t->DefaultPlace()) tile = t;
        ASSERT_NE(tile, nullptr);
        const engine::Vector2 from = ScreenOf(tile->transform()->position()), to = ScreenOf(drop.fingerOn->GetPosition());
        engine::testing::Press(host, from);
        // Twelve equal moves bring the finger to the target, the last one exactly onto it. The
        // tile is still held afterwards, so its position can be read before the release.
        for (int i = 1; i <= 12; ++i) engine::testing::MoveTo(host, from + (to - from) * (static_cast<float>(i) / 12));
        host.Step(2);
        // the box the held tile is seen over
        EquationsItemPlace* seen = covered(tile->transform()->position());
        // Confirms that the held tile really hangs where the search predicted, so the case tests
        // the rule it is named for.
        EXPECT_EQ(seen == nullptr, drop.landsOn == drop.fingerOn);
        EquationsItemPlace* landsOn = seen ? seen : drop.fingerOn;
        // Read before the release, because landing fills the box. It is not assumed to be empty:
        // the first drop may have filled the very box the second one covers.
        const bool takes = landsOn->IsEmpty();
        engine::testing::Release(host);
        host.StepSeconds(0.8f);
        // a full box under the tile sends it home, though the finger is on an empty one
        IItemPlace* expected = takes ? static_cast<IItemPlace*>(landsOn) : tile->DefaultPlace();
        EXPECT_EQ(tile->CurrentPlace(), expected);
        // When the tile covers a box, the box under the finger must not receive it, whether the
        // tile landed or went home.
        if (seen) {
            EXPECT_NE(drop.fingerOn->ItemInPlace(), static_cast<GameScripts::IItem*>(tile));
        }
    }
}

TEST_F(EquationsPlayFixture, RestartSendsEveryTileHomeAndTurnsTheEquationsGrey) {
    Load(2);
    EquationsGameController* c = EquationsController();
    auto solution = SolveEquationsLevel(c->level());
    ASSERT_TRUE(solution);
    PlayInto(host, c, 0, (*solution)[0]);
    ASSERT_FALSE(c->DigitPlaces().front()->IsEmpty());
    // The level is discarded on the live controller without a scene reload, so the same pointers
    // stay in use and the same controller must be winnable afterwards.
    c->DiscardLevel();
    host.StepSeconds(1.0f);
    // One tile was moved, but all are checked, along with the emptied place and the equation's
    // grey result.
    for (EquationsItem* tile : c->Tiles()) EXPECT_EQ(tile->CurrentPlace(), tile->DefaultPlace());
    EXPECT_TRUE(c->DigitPlaces().front()->IsEmpty());
    EXPECT_FALSE(c->equations().front()->IsCorrect());
    EXPECT_EQ(c->equations().front()->ResultText()->color().r, Equation::c_black.r / 255.0f);
    PlaySolution(host, c, *solution);
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

TEST_F(EquationsPlayFixture, TheArrowShowsTheTopLeftNumberOnTheFirstLevelsOnly) {
    Load(1);
    EquationsGameController* c = EquationsController();
    bool answered = false, ran = false;
    // The callback reports whether a tutorial ran. It must stay silent while the arrow is moving
    // and answer true once a touch ends it.
    c->StartTutorialIfExist([&](bool r) {
        answered = true;
        ran = r;
    });
    ASSERT_TRUE(c->tutorial());
    // The arrow's path ends at the first digit place and starts at a panel place, which is how the
    // tile it points out is found below.
    EXPECT_EQ(c->tutorial()->waypoints().back(), c->DigitPlaces().front()->GetPosition());
    EquationsItem* shown = nullptr;
    for (EquationsItem* tile : c->Tiles())
        if (tile->DefaultPlace()->GetPosition() == c->tutorial()->waypoints().front()) shown = tile;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Value(), c->level().topLeftNumber);
    host.StepSeconds(5.0f);
    EXPECT_FALSE(answered) << "the arrow goes on until the first touch";
    engine::testing::Tap(host, {540, 1700});
    host.Step(3);
    EXPECT_TRUE(answered && ran);
    Unload();

    // The static state is cleared again so that level 11 loads as in a new test, without progress
    // left from level 1.
    LevelTracker::Reset();
    LevelRotationManager::Reset();
    Load(11);
    bool none = true;
    // An answer of true would mean that an arrow ran on level 11, and would clear the flag.
    EquationsController()->StartTutorialIfExist([&](bool r) { none = !r; });
    EXPECT_TRUE(none);
    EXPECT_FALSE(EquationsController()->tutorial());
}

TEST_F(EquationsPlayFixture, AGeneratedLevelIsStoredUnderItsKeyShownAgainAndDeletedByTheNextLevel) {
    Load(3, true);
    EquationsGameController* c = EquationsController();
    EXPECT_TRUE(c->generatedLevel());
    // The key is "e" followed by the level number, so level 3 is kept under "e3".
    const std::string stored = engine::PlayerPrefs::GetString("e3", "");
    ASSERT_FALSE(stored.empty());
    auto record = DecodeEquationsLevel(stored, nullptr);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->digits, c->level().digits);
    EXPECT_EQ(record->ToJson().dump(), stored) << "one unindented object";
    EXPECT_NE(stored.find("\"LevelType\":null"), std::string::npos);
    // Copies, not references: the controller they come from goes away with the scene in the next
    // step.
    const auto digits = c->level().digits;
    const auto templ = c->level().templ;
    Unload();

    // Nothing but the stored record ties the two loads together, so an equal grid and tile order
    // show that it was read back and not generated anew.
    Load(3, true);
    EXPECT_EQ(EquationsController()->level().templ, templ) << "the same grid again";
    EXPECT_EQ(EquationsController()->level().digits, digits) << "and the same tile order";
    std::vector<int> shownOrder;
    // The tiles are compared as built, so the order on the panel must follow the record's digits
    // and not just hold the same values.
    for (EquationsItem* tile : EquationsController()->Tiles()) shownOrder.push_back(tile->Value());
    EXPECT_EQ(shownOrder, digits);
    Unload();

    // Moving to the next level drops the earlier record, so generated levels do not pile up in the
    // preferences.
    Load(4, true);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("e3"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("e4"));
}

TEST_F(EquationsPlayFixture, AGeneratedLevelPlayedByTouchIsWonOnce) {
    Load(5, true);
    EquationsGameController* c = EquationsController();
    ASSERT_TRUE(c->generatedLevel());
    // Nine digit places mean a grid of three by three numbers, with its rows and columns all to be
    // solved.
    EXPECT_EQ(c->level().DigitPlaces(), 9);
    auto solution = SolveEquationsLevel(c->level());
    ASSERT_TRUE(solution);
    PlaySolution(host, c, *solution);
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// The text is an owned string because one case builds it at run time, and a plain pointer into
// that temporary would dangle.
struct StoredCase {
    const char* name;
    std::string text;
    const char* reason;
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the loading helpers from the play fixture and its stored record from the parameter.
class EquationsStoredLevelTest : public EquationsPlayFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(EquationsStoredLevelTest, AStoredLevelThatCannotBeUsedIsMadeAgainAndTheFreshOneIsWon) {
    // The record has to be written before the load, since loading is what reads it and finds it
    // unusable.
    engine::PlayerPrefs::SetString("e2", GetParam().text);
    Load(2, true);
    EXPECT_TRUE(host.LogContains("the stored level e2 cannot be used"));
    EXPECT_TRUE(host.LogContains(GetParam().reason));
    // The same key must now hold a readable record, and the checks below compare it with the level
    // on screen, so the replacement was both stored and used.
    auto record = DecodeEquationsLevel(engine::PlayerPrefs::GetString("e2", ""), nullptr);
    ASSERT_TRUE(record) << "a fresh level is stored";
    EquationsGameController* c = EquationsController();
    EXPECT_EQ(record->templ, c->level().templ);
    EXPECT_EQ(c->Tiles().size(), static_cast<size_t>(record->amountOfPlaces));
    auto solution = SolveEquationsLevel(c->level());
    ASSERT_TRUE(solution);
    PlaySolution(host, c, *solution);
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// The naming function puts each case's name into the test name, so the names must stay unique and
// free of spaces and punctuation. The second record is valid by itself and is refused only because
// of this level's panel.
INSTANTIATE_TEST_SUITE_P(
    Records, EquationsStoredLevelTest,
    ::testing::Values(StoredCase{"textThatDoesNotRead", R"({"AmountOfPlaces": 4, "Template": [["X", "?"]]})", "("},
                      // a whole level, but of two tiles where the second level's panel holds more
                      StoredCase{"levelThatDoesNotFitThePanel", DefaultEquationsLevel().ToJson().dump(),
                                 "its tiles do not fit the panel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EquationsPlayFixture, ALevelThatCannotBeReadPlaysAsTheFallbackLevel) {
    // No level text exists under number 99. The load must still succeed, log the path it tried and
    // put the fallback level on screen.
    Load(99);
    EquationsGameController* c = EquationsController();
    EXPECT_TRUE(host.LogContains("No level text at Levels/Equations/99/levelJSON"));
    EXPECT_EQ(c->level().templ, DefaultEquationsLevel().templ);
    // The fallback is played through to the end, so it has to be a working level and not merely a
    // placeholder grid.
    auto solution = SolveEquationsLevel(c->level());
    ASSERT_TRUE(solution);
    PlaySolution(host, c, *solution);
    host.StepSeconds(2.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

// Pairs a level with the picture's file name, which also labels the case in test output.
struct ShotCase {
    int level;
    const char* file;
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

class EquationsScreenshotTest : public EquationsPlayFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(EquationsScreenshotTest, DrawsTheGridAndThePanelAtPhoneSize) {
    Load(GetParam().level);
    // Further steps after those in Load, so the picture shows the scene at rest.
    host.Step(30);
    auto shot = quendle_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    // every tile is drawn in its amber, inside the screen
    for (EquationsItem* tile : EquationsController()->Tiles()) {
        // The sample is taken three tenths of the tile's width to the right of its centre: still
        // on the tile, but away from the middle.
        const engine::Vector2 p = ScreenOf(tile->transform()->position() + engine::Vector3{0.3f * tile->transform()->localScale().x, 0, 0});
        // This must come before the pixel is read, because a point off the screen would lie
        // outside the picture.
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 1080 && p.y < 1920);
        // The picture's rows run opposite to the screen's: screen row 0 is read from picture row
        // height - 1.
        const engine::Color32 c = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
        // Amber is tested loosely as red exceeding blue by more than 60: red 200 passes with blue
        // 139 but not with 140.
        EXPECT_GT(c.r, c.b + 60) << "a tile at " << p.x << ", " << p.y;
    }
}

// One easy and one hard level, so that both a small and a crowded layout are drawn.
INSTANTIATE_TEST_SUITE_P(Levels, EquationsScreenshotTest,
                         ::testing::Values(ShotCase{1, "quendle_equations_level1_phone.png"},
                                           ShotCase{45, "quendle_equations_hard_phone.png"}));

}  // namespace
