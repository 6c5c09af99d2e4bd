// The differences kind's rules apart from the scene: reading the level asset strictly, and the
// point manager's pairing by number, its count and its all-found event, on pictures made from
// records by the game's own picture template.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/quendle_differences_scene.h"
#include "app/scenes.h"
#include "engine/testing/test_host.h"
#include "quendle/games/differences/differences_game.h"

namespace {

using namespace GameScripts::Differences;

// Covers two rules without the game scene: which level records are accepted, and how the point
// manager turns presses into found pairs. The reading cases feed JSON to the reader and expect a
// level or a logged reason. The manager tests build pictures from lists of target numbers, set the
// manager over them, and press targets directly with no touch input involved. Equal numbers belong
// together, across pictures and within one.
struct ReadCase {
    const char* name;
    const char* text;
    const char* error;  // a part of the logged error; null when the asset reads
};

class DifferencesReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DifferencesReadTest, ReadsOrRefusesWithALogLine) {
    engine::testing::TestHost host;
    const ReadCase& c = GetParam();
    // Parsing throws on malformed text, so the cases are all valid JSON and differ in shape and
    // values alone.
    std::optional<DifferencesLevelSO> level = ReadDifferencesLevelSO(nlohmann::json::parse(c.text), "test level");
    if (!c.error) {
        // The accepted cases share one record, number 7 with radius 12.5 in the second picture, so
        // one set of checks serves them all.
        ASSERT_TRUE(level);
        ASSERT_EQ(level->images.size(), 2u);
        EXPECT_EQ(level->images[1].points.size(), 1u);
        EXPECT_EQ(level->images[1].points[0].representation, 7);
        EXPECT_FLOAT_EQ(level->images[1].points[0].radius, 12.5f);
        return;
    }
    EXPECT_FALSE(level);
    EXPECT_TRUE(host.LogContains(c.error)) << ::testing::PrintToString(host.LogLines());
}

// The second case shows two freedoms of the reader: keys match whatever their case, and a picture
// without a points list still reads.
INSTANTIATE_TEST_SUITE_P(
    Assets, DifferencesReadTest,
    ::testing::Values(
        ReadCase{"good", R"({"images": [{"picture": "a", "points": []},
                 {"picture": "b", "points": [{"representation": 7, "x": 10, "y": 20, "radius": 12.5}]}]})",
                 nullptr},
        ReadCase{"keys_in_other_case", R"({"Images": [{"Picture": "a"},
                 {"picture": "b", "POINTS": [{"Representation": 7, "x": 10, "y": 20, "radius": 12.5}]}]})",
                 nullptr},
        ReadCase{"no_images", R"({"pictures": []})", "images"},
        ReadCase{"unnamed_picture", R"({"images": [{"points": []}]})", "picture"},
        ReadCase{"fractional_number", R"({"images": [{"picture": "a", "points": [
                 {"representation": 1.5, "x": 1, "y": 1, "radius": 3}]}]})", "representation"},
        ReadCase{"zero_radius", R"({"images": [{"picture": "a", "points": [
                 {"representation": 1, "x": 1, "y": 1, "radius": 0}]}]})", "radius"},
        ReadCase{"huge_radius", R"({"images": [{"picture": "a", "points": [
                 {"representation": 1, "x": 1, "y": 1, "radius": 1e30}]}]})", "radius"},
        ReadCase{"place_off_the_picture", R"({"images": [{"picture": "a", "points": [
                 {"representation": 1, "x": -5, "y": 1, "radius": 3}]}]})", "out of range"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Pictures of the given target numbers, one target per number, and the manager over them.
class DifferencesManagerFixture : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the manager drops its subscriptions while the host
    // still stands.
    engine::testing::TestHost host;
    std::vector<DifferencesImage*> pictures;
    std::unique_ptr<DifferencesPointManager> manager;
    int allFound = 0;
    std::vector<int> clicked;

    void SetUp() override {
        app::RegisterAll();
        // No scene is loaded here, so the timer that spaces out the taps is created by hand.
        engine::GameObject::Create("Timer")->AddComponent<DifferencesTapTimer>();
    }

    // Takes one list of target numbers per picture. Pictures are built before the manager, which
    // receives the finished list and subscribes to their targets.
    void Make(const std::vector<std::vector<int>>& numbers) {
        for (const std::vector<int>& picture : numbers) {
            DifferencesImageRecord record{"Differences/1/a", {}};
            // Targets stand at x = 40, 100, 160 and so on; at 60 apart, circles of radius 20 never
            // touch.
            for (size_t i = 0; i < picture.size(); ++i)
                record.points.push_back({picture[i], 40.0f + 60.0f * static_cast<float>(i), 60, 20});
            auto* image = engine::InstantiateAs<DifferencesImage>(engine::Template{app::kDifferencesPicture});
            image->Build(record);
            for (const auto& p : image->DifferencesPoints) p->OnClicked.Add([this](int n) { clicked.push_back(n); });
            pictures.push_back(image);
        }
        manager = std::make_unique<DifferencesPointManager>(pictures);
        manager->OnAllFound.Add([this] { ++allFound; });
        host.Step(1);  // targets start: outlines hidden
    }

    // A press on a target once the tap timer has run out.
    void Tap(size_t picture, size_t target) {
        // Waits before the press, so calls can follow each other directly and each still counts.
        host.StepSeconds(0.6f);
        engine::PointerEventData data;
        pictures[picture]->DifferencesPoints[target]->OnPointerDown(data);
    }

    // A target counts as found here only when its flag is set and its outline shows, so a flag
    // without the visible mark fails.
    std::vector<bool> Found(size_t picture) const {
        std::vector<bool> out;
        for (const auto& p : pictures[picture]->DifferencesPoints) out.push_back(p->IsFound && p->Outline()->activeSelf());
        return out;
    }
};

TEST_F(DifferencesManagerFixture, CountsHalfTheTargetsRemainderDropped) {
    Make({{1, 2, 3, 4}, {1, 2, 3}});
    // 4 + 3 = 7 targets, and 7 / 2 gives 3.
    EXPECT_EQ(manager->DiffAmount(), 3);
}

TEST_F(DifferencesManagerFixture, ATapMarksEveryTargetOfItsNumberInBothPictures) {
    Make({{4, 5, 4}, {4, 5}});
    Tap(1, 0);
    EXPECT_EQ(Found(0), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Found(1), (std::vector<bool>{true, false}));
    EXPECT_EQ(clicked, std::vector<int>{4});
    // Three targets were marked but one number was found, so the count goes up by one. Five
    // targets make an amount of 2, so all-found stays silent.
    EXPECT_EQ(manager->CurrentClickedPoints(), 1);
    EXPECT_EQ(allFound, 0);
}

TEST_F(DifferencesManagerFixture, TheLastPairRaisesAllFoundOnceAndDisablesEveryTarget) {
    Make({{1, 2}, {1, 2}});
    Tap(0, 0);
    Tap(0, 0);  // already found: no click, no count
    EXPECT_EQ(manager->CurrentClickedPoints(), 1);
    // The second number is tapped in the other picture: the count runs over both, and 2 of 2 ends
    // the level.
    Tap(1, 1);
    EXPECT_EQ(allFound, 1);
    for (DifferencesImage* image : pictures) {
        EXPECT_TRUE(image->AllFound());
        for (const auto& p : image->DifferencesPoints) EXPECT_TRUE(p->IsDisabled);
    }
    // Unsubscribed: a click raised on a target no longer reaches the manager.
    pictures[0]->DifferencesPoints[0]->OnClicked.Invoke(1);
    EXPECT_EQ(manager->CurrentClickedPoints(), 2);
    EXPECT_EQ(allFound, 1);
}

TEST_F(DifferencesManagerFixture, ATapWithinHalfASecondOfTheLastIsIgnored) {
    Make({{1, 2}, {1, 2}});
    Tap(0, 0);
    engine::PointerEventData data;
    // Pressed directly because Tap would wait the timer out first.
    pictures[0]->DifferencesPoints[1]->OnPointerDown(data);
    EXPECT_EQ(Found(0), (std::vector<bool>{true, false}));
    host.StepSeconds(0.6f);
    // The same press now works, so it was the time and not the target that blocked it.
    pictures[0]->DifferencesPoints[1]->OnPointerDown(data);
    EXPECT_EQ(Found(0), (std::vector<bool>{true, true}));
}

}  // namespace
