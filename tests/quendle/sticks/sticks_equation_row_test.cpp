// The matchstick equation's row: one cell a token, sized to the safe area's width and the row's
// share of the game area, on phones and tablets; the digits' start sticks laid from their
// patterns one physics step after the row is built; and what a missing pattern or segment does.

#include <gtest/gtest.h>

#include "app/scenes.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/physics/collider2d.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/sticks_equation/sticks_equation.h"

namespace {

using namespace GameScripts::Sticks;

// The first half opens levels 1 to 4 in the game's scene on three screen shapes and measures the
// built row against the camera calculator's safe area and game area. The second half needs no
// scene: its fixture joins one digit to a validator and lays start sticks from patterns, complete
// or damaged. In both, sticks land only when physics steps, so a digit can be read after the host
// has stepped and not straight after the set-up call.
struct Screen {
    int width, height;
    const char* name;
    friend void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }
};

class SticksEquationRowTest : public ::testing::TestWithParam<Screen> {};

bool OpenScene(int level) {
    // Level tracking is static and outlives a scene, so it is reset before the level is chosen.
    // The choice has to come before `LoadScene`, which opens the scene for it.
    GameScripts::LevelTracker::Reset();
    GameScripts::LevelRotationManager::Reset();
    app::RegisterAll();
    GameScripts::LevelTracker::SetLevelToLoad(level);
    GameScripts::Abstractions::AbstractGameController::SceneParameters parameters;
    parameters.sceneLoadedName = "GameSticks";
    return GameScripts::Abstractions::AbstractGameController::LoadScene(parameters, false);
}

TEST_P(SticksEquationRowTest, EveryCellFitsTheSafeAreaAndTheRowsShareOfTheGameArea) {
    engine::testing::TestHost host{{.screen_width = GetParam().width, .screen_height = GetParam().height}};
    Kestrova::testing::ShellStandIn shell;
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(OpenScene(level));
        // Enough steps for the row to be built and the start sticks to land; the digits are asked
        // for their numbers below.
        host.Step(30);
        engine::GameObject* go = engine::GameObject::Find("SticksGame");
        ASSERT_NE(go, nullptr);
        auto* c = go->GetComponent<SticksGameController>();
        SticksInteractiveRowSpawner* row = c->_interactiveRowSpawner.get();
        ASSERT_NE(row, nullptr);
        GameScripts::CameraCalculator* calculator = row->_cameraCalculator.get();
        ASSERT_NE(calculator, nullptr);
        // Signs and the equals sign are tokens too, so the row has more cells than digits.
        const size_t tokens = c->level().Base.size();
        ASSERT_EQ(static_cast<size_t>(row->Row()->transform()->childCount()), tokens);
        EXPECT_TRUE(host.LogContains(std::to_string(tokens) + "children"));
        EXPECT_GT(row->ItemPlaceWidth(), 0.0f);
        EXPECT_EQ(row->ItemPlaceWidth(), row->ItemPlaceHeight()) << "square cells";
        // The pitch is the distance from one cell to the next, so this product covers the gaps as
        // well as the cells.
        EXPECT_LE(row->Pitch() * static_cast<float>(tokens), calculator->SafeAreaWidth + 1e-3f) << "the row fits across";
        EXPECT_LE(row->ItemPlaceHeight(), 0.25f * calculator->GameAreaHeight + 1e-3f) << "within its share of the height";
        // each digit's cell is the place size: its collider's world size
        for (const auto* list : {&c->operands(), &c->results()})
            for (const auto& digit : *list) {
                auto* box = digit->GetComponent<engine::BoxCollider2D>();
                ASSERT_NE(box, nullptr);
                // The collider's size is in local units, so it is multiplied by the digit's scale
                // in the world before it is compared with the cell.
                const engine::Vector3 s = digit->transform()->lossyScale();
                EXPECT_NEAR(box->size().x * s.x, row->ItemPlaceWidth(), 1e-3f);
                EXPECT_NEAR(box->size().y * s.y, row->ItemPlaceHeight(), 1e-3f);
                EXPECT_TRUE(digit->IsNumber()) << "its start sticks have landed";
            }
        // neighbouring cells one pitch apart, the row centred on its origin
        engine::Transform* t = row->Row()->transform();
        // In a centred row the first and last cells mirror each other and their positions add up
        // to 0: five cells of pitch 1 run from -2 to 2.
        EXPECT_NEAR(t->GetChild(0)->localPosition().x + t->GetChild(t->childCount() - 1)->localPosition().x, 0, 1e-4f);
        EXPECT_NEAR(t->GetChild(1)->localPosition().x - t->GetChild(0)->localPosition().x, row->Pitch(), 1e-4f);
    }
}

// Width over height is about 0.56, 0.75 and 0.45, so both a wide and a very tall screen are
// covered.
INSTANTIATE_TEST_SUITE_P(Screens, SticksEquationRowTest,
                         ::testing::Values(Screen{1080, 1920, "phone"}, Screen{1536, 2048, "tablet"},
                                           Screen{720, 1600, "narrowPhone"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A single digit and its validator, built without the scene. The patterns are a plain member, so a
// test can remove or replace them before it asks for a number.
class SticksNumberValidatorTest : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    SticksNumberValidator* validator = nullptr;
    SticksNumber* digit = nullptr;

    void SetUp() override {
        app::RegisterAll();
        validator = engine::GameObject::Create("Validator")->AddComponent<SticksNumberValidator>();
        validator->_numberPatterns = LoadNumberPatterns();
        validator->_stick = engine::Template{"SticksItem"};
        digit = engine::Instantiate(engine::Template{"SticksDigit"})->GetComponent<SticksNumber>();
        ASSERT_NE(digit, nullptr);
        digit->Initialize();
        digit->NumberValidator = validator;
    }
    // Segments holding a stick.
    int Filled() const {
        int n = 0;
        // The place must both report itself filled and really hold an item, so a segment with just
        // one of the two is not counted.
        for (SticksPlace* s : digit->Segments()) n += !s->IsEmpty() && s->ItemInPlace() ? 1 : 0;
        return n;
    }
};

TEST_F(SticksNumberValidatorTest, TheStartSticksLandOnePhysicsStepLaterAndCannotBeMoved) {
    ASSERT_EQ(validator->_numberPatterns.size(), 10u) << "one pattern asset a digit";
    digit->SetNumberOnStart(4);
    // The word before `pNull` tells whether the pattern lookup came back empty: False here, True
    // in the next test, where the pattern is gone.
    EXPECT_TRUE(host.LogContains("FalsepNull"));
    EXPECT_EQ(Filled(), 0) << "nothing lands before the physics step";
    host.Step(3);
    // The shape of a 4 has four sticks.
    EXPECT_EQ(Filled(), 4);
    EXPECT_TRUE(digit->IsNumber());
    EXPECT_EQ(digit->CurrentNumber(), 4);
    for (SticksPlace* s : digit->Segments()) {
        EXPECT_TRUE(s->IsActive()) << "filled and open segments alike take a stick";
        // An open segment gives no `SticksItem`, so the cast yields null and the check is skipped
        // for it.
        if (auto* stick = dynamic_cast<SticksItem*>(s->ItemInPlace())) {
            EXPECT_TRUE(stick->IsDisabled());
        }
    }
}

TEST_F(SticksNumberValidatorTest, ADigitWithoutAPatternOrASegmentThePatternNamesIsNotBuilt) {
    // The patterns lie in the order of their digits, so index 5 is the pattern of the 5.
    validator->_numberPatterns.erase(validator->_numberPatterns.begin() + 5);
    digit->SetNumberOnStart(5);
    EXPECT_TRUE(host.LogContains("TruepNull"));
    host.Step(3);
    EXPECT_EQ(Filled(), 0);
    EXPECT_FALSE(digit->IsNumber());

    // Segment 12 does not exist on the digit. Sticks go to 0 and 1, the set-up stops at 12, and
    // segment 2 is never reached, which gives the count of 2 below.
    SticksNumberPatternSO odd{7, {0, 1, 12, 2}, {3}};
    validator->_numberPatterns = {odd};
    // The same digit is used again. That works because the failed attempt above left no stick on
    // it, so the two found below come from this call.
    digit->SetNumberOnStart(7);
    host.Step(3);
    EXPECT_TRUE(host.LogContains("PlaceNull"));
    EXPECT_EQ(Filled(), 2) << "the set-up stops at the missing segment";
    EXPECT_FALSE(digit->IsNumber());
}

// Built with a null argument, the loader still answers both getters, with an empty folder and a
// level without tokens.
TEST(SticksLevelLoaderTest, TheOneArgumentLoaderLoadsNothing) {
    SticksLevelLoader loader(nullptr);
    EXPECT_TRUE(loader.LevelFolder().empty());
    EXPECT_TRUE(loader.LevelJSON().Base.empty());
}

}  // namespace
