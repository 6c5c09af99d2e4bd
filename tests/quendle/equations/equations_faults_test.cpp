// What an equations level survives: levels that do not read or cannot be built, a tutorial with
// nothing to point at, a generator that gives up, and places, tiles and equations going away in
// any order while they still listen to each other.

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/testing/test_host.h"
#include "engine/ui/world_text.h"
#include "equations_play_support.h"
#include "equations_support.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/equations/equations_loader.h"
#include "tests/quendle/test_kind.h"

namespace {

using namespace equations_test;
using GameScripts::LevelRotationManager;
using GameScripts::LevelTracker;

class EquationsFaultsTest : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};

    void SetUp() override {
        // Level and rotation state is static and outlives a test; without the resets a difficulty
        // set in one test would reach the next.
        LevelTracker::Reset();
        LevelRotationManager::Reset();
        app::RegisterAll();
    }

    EquationsItemPlace* Place(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        return go->AddComponent<EquationsItemPlace>();
    }
    // Makes a tile with its text child in place before the item component is added. A null home
    // means the tile has no default place.
    EquationsItem* Tile(int value, EquationsItemPlace* home) {
        engine::GameObject* go = engine::GameObject::Create("Tile");
        engine::GameObject::Create("Label", go->transform())->AddComponent<engine::WorldText>();
        auto* tile = go->AddComponent<EquationsItem>();
        tile->SetItemData(EquationsModelBuilder().SetValue(value).SetDefaultPlace(home).Build());
        tile->SetData();
        return tile;
    }
    // A result place holding its fixed tile.
    EquationsItemPlace* Result(int value) {
        // The place serves as the tile's default as well as its current place.
        EquationsItemPlace* place = Place("Result");
        EquationsItem* tile = Tile(value, place);
        tile->transform()->SetParent(place->transform(), false);
        place->TryPlaceItem(tile);
        return place;
    }
};

TEST_F(EquationsFaultsTest, AnEquationGoneHearsNoPlaceAndAPlaceGoneIsSkipped) {
    EquationsItemPlace* a = Place("A");
    EquationsItemPlace* b = Place("B");
    auto equation = Equation::Make({a, b}, Result(5), "X+X=");
    // The template's trailing equals sign is not part of the default text.
    EXPECT_EQ(equation->DefaultText(), "X+X");
    int corrects = 0;
    equation->OnCorrect.Add([&] { ++corrects; });
    a->TryPlaceItem(Tile(2, nullptr));
    // The second tile completes 2 + 3 = 5, and correctness is reported once.
    b->TryPlaceItem(Tile(3, nullptr));
    EXPECT_TRUE(equation->IsCorrect());
    EXPECT_EQ(corrects, 1);

    // the place goes first: the equation turns grey and lets go of nothing it cannot reach
    engine::DestroyImmediate(b->gameObject());
    // With b destroyed the sum has lost a term, so the result drops from correct to not correct.
    equation->CheckIfCorrect();
    EXPECT_FALSE(equation->IsCorrect());
    // the equation goes next: a later change of the other place reaches nothing
    equation.reset();
    a->RemoveItem();
    // Emptying and refilling the place both raise its events, so either would expose a
    // subscription the equation left behind.
    a->TryPlaceItem(Tile(4, nullptr));
    EXPECT_EQ(corrects, 1);
}

TEST_F(EquationsFaultsTest, APlaceOrTileGoneLeavesTheOtherWhole) {
    EquationsItemPlace* place = Place("P");
    EquationsItem* tile = Tile(7, nullptr);
    place->TryPlaceItem(tile);
    int removed = 0;
    place->OnItemRemoved.Add([&](GameScripts::IItem*) { ++removed; });
    engine::DestroyImmediate(tile->gameObject());
    // The place must become empty although its tile is already destroyed, and must not hand
    // listeners a dead item.
    place->RemoveItem();
    EXPECT_TRUE(place->IsEmpty());
    EXPECT_EQ(removed, 0) << "a destroyed tile has nothing to report";

    EquationsItem* other = Tile(8, nullptr);
    place->TryPlaceItem(other);
    engine::DestroyImmediate(place->gameObject());
    // The reverse order: the tile outlives its place and is then dragged, with null event data.
    other->OnBeginDrag(nullptr);  // its pick would have emptied the place
    other->OnEndDrag(nullptr);
}

class EquationsLevelFileFaultsTest : public EquationsFaultsTest {
protected:
    quendle_test::TestKindAssets assets;
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    // Replaces the file of level 1, then loads the kind as the shell would. Even a faulty level
    // has to call back exactly once.
    void LoadWithLevel(const std::string& json) {
        assets.WriteFile("Levels/Equations/1/levelJSON.json", json);
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        GameScripts::LogicGameSceneLoader loader;
        loader._logicGameType = GameScripts::GameType::Equations;
        ASSERT_TRUE(shell->LoadAndWait(host, loader, 0, 60));
        host.Step(10);
        ASSERT_NE(EquationsController(), nullptr);
        EXPECT_EQ(shell->loadCallbacks(), 1);
    }
};

TEST_F(EquationsLevelFileFaultsTest, BadLevelsLoadAsTheFallbackLevelWithALogLine) {
    // In turn: an unknown operator, a second row holding nothing but an equals sign, and a claim
    // of 4 places where the template has 2.
    const char* levels[] = {
        R"({"AmountOfPlaces": 2, "Template": [["X", "?", "X", "=", "5"]], "Digits": [2, 3]})",
        R"({"AmountOfPlaces": 2, "Template": [["X", "+", "X", "=", "5"], ["="]], "Digits": [2, 3]})",
        R"({"AmountOfPlaces": 4, "Template": [["X", "+", "X", "=", "5"]], "Digits": [2, 3]})",
    };
    for (const char* level : levels) {
        SCOPED_TRACE(level);
        LoadWithLevel(level);
        EXPECT_TRUE(host.LogContains("shape error(s); the kind's fallback level is used"));
        EXPECT_EQ(EquationsController()->level().templ, DefaultEquationsLevel().templ);
        EXPECT_EQ(EquationsController()->Tiles().size(), 2u);
        // The old scene must be gone before the next pass, or the controller found there could be
        // this one.
        engine::SceneManager::UnloadSceneAsync("GameEquations");
        host.Step(3);
        // Puts the progress back, so each pass loads level 1, the one whose file is rewritten.
        LevelTracker::Reset();
        LevelRotationManager::Reset();
    }
}

TEST_F(EquationsLevelFileFaultsTest, ATutorialWithNoTileOfTheTopLeftNumberIsLeftOutWithALogLine) {
    LoadWithLevel(R"({"AmountOfPlaces": 2, "Template": [["X", "+", "X", "=", "3"]], "Digits": [1, 2],
                      "TopLeftNumber": 7})");
    // Starts as true, so the false below proves that the callback was called. The tiles show 1 and
    // 2, and neither matches 7.
    bool ran = true;
    EquationsController()->StartTutorialIfExist([&](bool r) { ran = r; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(host.LogContains("no tutorial: no tile shows the top-left number 7"));
}

TEST_F(EquationsFaultsTest, AGeneratorThatGivesUpFallsBackToTheStoredLevelOfItsDifficulty) {
    auto settings = std::make_shared<EquationsRandomLevelSO>();
    // With nothing but -5 and -4 to draw from, the generator finds no level.
    settings->minNumber = -5;
    settings->maxNumber = -4;
    // The entry's last field names the stored level to fall back to; difficulty 1, set below,
    // selects this entry.
    settings->difficultyLevels = {{1, 1, 0, "Levels/Equations/2/levelJSON"}};
    LevelTracker::SetDifficulty(1);
    EquationsRandomLevelLoader loader;
    loader.Load(nullptr, settings, nullptr, nullptr);
    // No generated level is reported, which tells the fallback apart from a success; the template
    // and the places must then equal those of shipped level 2.
    EXPECT_FALSE(loader.generatedLevel());
    EXPECT_TRUE(host.LogContains("the generator gave up; the stored level Levels/Equations/2/levelJSON is used"));
    auto shipped = ShippedLevel(2);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(loader.LevelJSON().templ, shipped->templ);
    EXPECT_EQ(loader.AmountOfPlaces(), shipped->amountOfPlaces);
}

}  // namespace
