// The matchstick-equation game: digits read from their filled segments, the equation checked by
// the expression solver, the shipped levels regenerated and each one proven winnable with its
// spare sticks, and a level played in its own scene by touches.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/assets/resources.h"
#include "engine/input/touch_driver.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/sticks_equation/sticks_equation.h"
#include "sticks_support.h"

namespace {

using namespace GameScripts::Sticks;

struct Digit : ISticksDigit {
    int value;
    explicit Digit(int v) : value(v) {}
    bool IsNumber() const override { return value != kNoNumber; }
    int CurrentNumber() const override { return value; }
};

// `text` is the left side with an X for each operand digit, so `operands` fills the X's from left
// to right. `results` holds the digits of the right side, which has no text of its own.
struct EquationCase {
    const char* name;
    std::vector<int> operands;
    std::string text;
    std::vector<int> results;
    bool correct;
    friend void PrintTo(const EquationCase& c, std::ostream* os) { *os << c.name; }
};

class SticksEquationTest : public ::testing::TestWithParam<EquationCase> {};

TEST_P(SticksEquationTest, ChecksTheLeftSideAgainstTheResultDigits) {
    engine::testing::TestHost host;
    std::vector<Digit> operands, results;
    for (int v : GetParam().operands) operands.emplace_back(v);
    for (int v : GetParam().results) results.emplace_back(v);
    std::vector<ISticksDigit*> o, r;
    // The pointers are taken once both vectors are complete. Taken while they grow, they could
    // dangle after a reallocation.
    for (auto& d : operands) o.push_back(&d);
    for (auto& d : results) r.push_back(&d);
    SticksEquation equation(o, r, GetParam().text);
    // `OnCorrect` must fire exactly once for a correct equation and not at all for a wrong one.
    int raised = 0;
    equation.OnCorrect.Add([&] { ++raised; });
    EXPECT_EQ(equation.CheckIfCorrect(), GetParam().correct);
    EXPECT_EQ(raised, GetParam().correct ? 1 : 0);
}

// The first case puts 1, 2, 3 into XX+X and reads 12 + 3 = 15. A leading zero is harmless, so 0, 7
// reads as 7. In `negativeLeftSide`, 1 - 8 is -7 and must not match the 7. One digit without a
// number, on either side, makes the whole equation wrong.
INSTANTIATE_TEST_SUITE_P(
    Equations, SticksEquationTest,
    ::testing::Values(EquationCase{"twoDigitOperand", {1, 2, 3}, "XX+X", {1, 5}, true},
                      EquationCase{"leadingZeroResult", {3, 4}, "X+X", {0, 7}, true},
                      EquationCase{"product", {9, 3}, "X*X", {2, 7}, true},
                      EquationCase{"wrong", {5, 2}, "X+X", {8}, false},
                      EquationCase{"negativeLeftSide", {1, 8}, "X-X", {7}, false},
                      EquationCase{"operandNoDigit", {kNoNumber, 2}, "X+X", {2}, false},
                      EquationCase{"resultNoDigit", {1, 1}, "X+X", {kNoNumber}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SticksNumberPatternsTest, EveryDigitHasItsOwnShapeAndNoOtherSetOfSegmentsIsADigit) {
    engine::testing::TestHost host;
    const auto patterns = LoadNumberPatterns();
    ASSERT_EQ(patterns.size(), 10u);
    for (const auto& p : patterns) {
        // If two digits shared a shape, one of them would come back as the other and fail here.
        EXPECT_EQ(MatchNumber(patterns, p.filledPlaces), p.representedNumber);
        EXPECT_EQ(p.filledPlaces.size() + p.emptyPlaces.size(), 7u) << "every segment is filled or open";
    }
    EXPECT_EQ(MatchNumber(patterns, {0, 6}), kNoNumber);
    EXPECT_EQ(MatchNumber(patterns, {2, 1}), 1) << "the order of the segments does not matter";
}

const std::filesystem::path kShipped = std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / "Sticks";

TEST(SticksEquationLevelsTest, TheScriptRewritesTheShippedLevels) {
    // The script needs Python, so a machine without it skips the test and does not fail it.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    engine::testing::TestHost host;
    // The script writes into the host's data folder, and the shipped levels are just read for the
    // comparison.
    const std::filesystem::path out = host.dataDir() / "equations";
    const int levels = sticks_test::ExpectScriptRewrites("sticks_equation_levels.py", out, kShipped);
    EXPECT_GE(levels, 3);
}

// Lays the spare sticks on every choice of open segments until the equation holds.
bool Winnable(const SticksLevelJSON& level, const std::vector<SticksNumberPatternSO>& patterns) {
    // One open segment of one digit, where a spare stick could go.
    struct Slot {
        size_t token;
        int segment;
    };
    // Indexed by token, so the entries of signs stay empty and the digits keep their place in the
    // equation.
    std::vector<std::vector<int>> shapes(level.Base.size());
    std::vector<Slot> slots;
    for (size_t i = 0; i < level.Base.size(); ++i) {
        const std::string& t = level.Base[i];
        // Signs and the equals sign take no sticks and offer no slots.
        if (t.size() != 1 || t[0] < '0' || t[0] > '9') continue;
        for (const auto& p : patterns) {
            if (p.representedNumber != t[0] - '0') continue;
            shapes[i] = p.filledPlaces;
            for (int s : p.emptyPlaces) slots.push_back({i, s});
        }
    }
    std::vector<bool> pick(slots.size(), false);
    // `next_permutation` visits every choice only from sorted order, so the picked slots start at
    // the back. With 4 slots and 2 sticks it runs from 0011 to 1100, six choices. If there are
    // more sticks than slots, `min` picks every slot once.
    std::fill(pick.end() - std::min<long>(level.amountOfPlaces, static_cast<long>(pick.size())), pick.end(), true);
    do {
        // A fresh copy for each choice, so sticks from the last try do not pile up.
        auto filled = shapes;
        for (size_t k = 0; k < slots.size(); ++k) {
            if (pick[k]) filled[slots[k].token].push_back(slots[k].segment);
        }
        std::vector<Digit> operands, results;
        std::string text;
        bool equals = false;
        for (size_t i = 0; i < level.Base.size(); ++i) {
            const std::string& t = level.Base[i];
            if (t == "=") {
                equals = true;
            } else if (t == "+" || t == "-" || t == "*") {
                text += t;
            } else {
                (equals ? results : operands).emplace_back(MatchNumber(patterns, filled[i]));
                // Neighbouring digits give neighbouring X's, which the equation reads as one
                // number: the tokens 1, 2, +, 3 become XX+X.
                if (!equals) text += "X";
            }
        }
        // Again after the last `emplace_back`, so the pointers stay valid.
        std::vector<ISticksDigit*> o, r;
        for (auto& d : operands) o.push_back(&d);
        for (auto& d : results) r.push_back(&d);
        if (SticksEquation(o, r, text).CheckIfCorrect()) return true;
    } while (std::next_permutation(pick.begin(), pick.end()));
    // Reached when each choice of slots has been tried, including the single round with nothing
    // picked when there are no spare sticks.
    return false;
}

TEST(SticksEquationLevelsTest, EveryShippedLevelIsWrongAtStartAndWinnableWithItsSpareSticks) {
    engine::testing::TestHost host;
    const auto patterns = LoadNumberPatterns();
    int n = 0;
    // Levels are numbered from 1 without gaps; the loop stops at the first number that has no
    // file.
    while (std::filesystem::exists(kShipped / std::to_string(n + 1) / "levelJSON.json")) {
        ++n;
        SCOPED_TRACE(n);
        GameScripts::AbstractLevelLoader<SticksLevelJSON> loader;
        const SticksLevelJSON level = loader.ReadLevel("Levels/Sticks/" + std::to_string(n) + "/levelJSON");
        ASSERT_FALSE(level.Base.empty());
        SticksLevelJSON none = level;
        // With no spare sticks the search checks one board, the one the level starts with.
        none.amountOfPlaces = 0;
        EXPECT_FALSE(Winnable(none, patterns)) << "the level starts wrong";
        EXPECT_TRUE(Winnable(level, patterns));
    }
    // Without this the test would pass if the folder were not found and the loop never ran.
    EXPECT_GE(n, 3);
}

TEST(SticksEquationLevelsTest, ATokenThatIsNoSignAndNoDigitFallsBack) {
    engine::testing::TestHost host;
    // The slash is the bad token; the others are valid.
    const nlohmann::json json = nlohmann::json::parse(R"({"Base": ["1", "/", "2", "=", "3"]})");
    GameScripts::LevelJsonReader reader(json, "test");
    SticksLevelJSON level;
    level.ReadFrom(reader);
    EXPECT_FALSE(reader.ok());
    EXPECT_TRUE(host.LogContains("neither a sign nor a digit"));
}

// The scene on its own, as --scene opens it, with the given level.
SticksGameController* OpenSticksScene(engine::testing::TestHost& host, int level) {
    GameScripts::LevelTracker::Reset();
    GameScripts::LevelRotationManager::Reset();
    GameScripts::LevelTracker::SetLevelToLoad(level);
    app::RegisterAll();
    // no kind routes here; the shell's road is borrowed only to hand over the offsets and hear back
    GameScripts::Abstractions::AbstractGameController::SceneParameters parameters;
    parameters.sceneLoadedName = "GameSticks";
    if (!GameScripts::Abstractions::AbstractGameController::LoadScene(parameters, false)) return nullptr;
    // Gives the digits' start sticks time to land before a test reads the numbers.
    host.Step(60);
    engine::GameObject* go = engine::GameObject::Find("SticksGame");
    return go ? go->GetComponent<SticksGameController>() : nullptr;
}

// Looks a segment up by its order number, the number the patterns use, and not by its position in
// the list. Returns null if the digit has no such segment.
SticksPlace* Segment(const SticksNumber& digit, int order) {
    for (SticksPlace* s : digit.Segments())
        if (s->OrderNumber() == order) return s;
    return nullptr;
}

void DragOnto(engine::testing::TestHost& host, SticksItem* stick, SticksPlace* place) {
    // Both ends are read from the current world positions, so a stick can be dragged again from
    // wherever it came to rest. The two seconds afterwards let the drop settle before the digits
    // are read.
    engine::testing::Drag(host, engine::testing::WorldToScreen(stick->transform()->position()),
                          engine::testing::WorldToScreen(place->GetPosition()), 12);
    host.StepSeconds(2.0f);
}

// Level 1 is 1 + 1 = 8 with one spare stick.
TEST(SticksEquationSceneTest, ASpareStickOnTheFirstDigitMakesItASevenAndCompletesTheLevel) {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    Kestrova::testing::ShellStandIn shell;
    SticksGameController* c = OpenSticksScene(host, 1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->operands().size(), 2u);
    ASSERT_EQ(c->results().size(), 1u);
    EXPECT_EQ(c->operands()[0]->CurrentNumber(), 1);
    EXPECT_EQ(c->results()[0]->CurrentNumber(), 8);
    EXPECT_EQ(c->equationText(), "X+X");
    ASSERT_EQ(c->PanelSticks().size(), 1u);
    // The 1 has sticks on segments 1 and 2. One more on segment 0 makes it a 7, and 7 + 1 = 8
    // holds.
    SticksPlace* top = Segment(*c->operands()[0], 0);
    ASSERT_NE(top, nullptr);
    DragOnto(host, c->PanelSticks()[0], top);
    EXPECT_EQ(c->operands()[0]->CurrentNumber(), 7);
    EXPECT_EQ(host.LogCount("SticksGameController : Match!"), 1u);
}

// Level 4 is 6 - 1 = 1 with two spare sticks. The 6 made an 8 first (8 - 1 = 1, wrong), then the
// result's 1 made a 7: the equation on the board, 8 - 1 = 7, holds, and the last change was a
// result digit's, so that change too is checked. A stick dropped on a taken segment is refused.
TEST(SticksEquationSceneTest, AResultDigitChangedLastCompletesTheLevelWhenTheEquationHolds) {
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    Kestrova::testing::ShellStandIn shell;
    SticksGameController* c = OpenSticksScene(host, 4);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->operands().size(), 2u);
    ASSERT_EQ(c->results().size(), 1u);
    ASSERT_EQ(c->PanelSticks().size(), 2u);
    EXPECT_EQ(c->operands()[0]->CurrentNumber(), 6);
    // Segment 1 is the one a 6 lacks to be an 8.
    SticksPlace* sixGap = Segment(*c->operands()[0], 1);
    SticksPlace* oneTop = Segment(*c->results()[0], 0);
    // The second operand is a 1, which already has a stick on segment 1.
    SticksPlace* taken = Segment(*c->operands()[1], 1);
    ASSERT_TRUE(sixGap && oneTop && taken);

    DragOnto(host, c->PanelSticks()[0], sixGap);
    EXPECT_EQ(c->operands()[0]->CurrentNumber(), 8);
    EXPECT_TRUE(host.LogContains("ONDrop"));
    EXPECT_TRUE(host.LogContains("ISActive"));
    EXPECT_TRUE(host.LogContains("NotNULL"));
    EXPECT_TRUE(host.LogContains("ONItemPlacedByPlace"));
    // The check logs the text twice, first with its X's and then with the digits put in.
    EXPECT_TRUE(host.LogContains("OperandsCount: 2 Result: 1 string: X-X"));
    EXPECT_TRUE(host.LogContains("OperandsCount: 2 Result: 1 string: 8-1"));
    // The board now reads 8 - 1 = 1, so the check ran and must not have matched.
    EXPECT_EQ(host.LogCount("SticksGameController : Match!"), 0u);

    DragOnto(host, c->PanelSticks()[1], taken);
    EXPECT_TRUE(host.LogContains("NotEmpty"));
    EXPECT_EQ(c->operands()[1]->CurrentNumber(), 1);

    // The refused stick is used again, so a refusal must leave it free to be dragged.
    DragOnto(host, c->PanelSticks()[1], oneTop);
    EXPECT_EQ(c->results()[0]->CurrentNumber(), 7);
    EXPECT_TRUE(host.LogContains("OperandsCount: 2 Result: 7 string: 8-1"));
    EXPECT_EQ(host.LogCount("SticksGameController : Match!"), 1u);

    // a segment marked as a panel place takes no stick
    SticksPlace* open = Segment(*c->results()[0], 3);
    ASSERT_NE(open, nullptr);
    open->SetIsPanelPlace(true);
    // Called directly, without a drag, so the refusal comes from the place itself.
    open->TryPlaceItem(c->PanelSticks()[0]);
    EXPECT_TRUE(host.LogContains("PanelPlace"));
    EXPECT_TRUE(open->IsEmpty());
}

}  // namespace
