/*
 * Plays the loaded memory scene through screen touches and stepped time, and checks what the
 * scene, the board and the shell each report. LoadLevel comes first in every test, because
 * Board(), Scene() and GroupOf() look up objects that the load creates. Tests that select cards
 * then wait out the opening show, since earlier taps select nothing. Cards are picked by group and
 * not by cell, so the expectations hold for whatever shuffle the seed gives.
 */
#include "engine/assets/resources.h"
#include "tests/pollund/memory_support.h"

using namespace memory_test;

namespace {

// Level 1 is 2 × 2 in pairs, level 2 is 2 × 3 in pairs.
constexpr int kFirstLevel = 0;
// Indexes start at 0, so this is level 2: six cards in groups 0, 1 and 2.
constexpr int kPairsOfThree = 1;

TEST_F(MemorySceneFixture, TheOpeningShowIgnoresTapsButReportsTouches) {
    LoadLevel(kFirstLevel);
    int touches = 0;
    // The input object reports a touch on a card before the scene decides whether it counts, which
    // is why the touch count can rise while the card stays unselected.
    engine::GameObject::Find("MemoryInput")->GetComponent<Kestrova::MemoryTilesSelectionController>()
        ->CardDidTapped.AddListener([&] { ++touches; });
    host.Step(3);
    for (MemoryBoardTile* t : Board()->Tiles()) EXPECT_TRUE(FaceUp(t));
    MemoryBoardTile* first = Board()->Tiles().front();
    TapCard(first);
    EXPECT_EQ(touches, 1);
    EXPECT_FALSE(first->Selected());
    EXPECT_TRUE(Scene()->selectedTiles().empty());

    // The grid starts at (0, 0) and grows to positive x and y, so this point is off every card.
    TapAt({-3, -3, 0});
    EXPECT_EQ(touches, 1) << "no card under the touch";

    WaitOpeningShow();
    EXPECT_TRUE(Scene()->cardSelectionsEnabled());
    for (MemoryBoardTile* t : Board()->Tiles()) EXPECT_FALSE(FaceUp(t));
}

TEST_F(MemorySceneFixture, AWrongGroupHoldsTheBoardThenTurnsBack) {
    LoadLevel(kPairsOfThree);
    WaitOpeningShow();
    int wrongs = 0;
    Scene()->PairDidWrong.AddListener([&] { ++wrongs; });
    // The scene's sound cues: one per touch on a card, one per wrong group.
    int tapCues = 0, wrongCues = 0;
    using Kestrova::Runtime::Managers::Events::BoolGameEvent;
    using Kestrova::Runtime::Managers::Events::BoolGameEventListener;
    // The cues are shared events found by key, so listeners on an unrelated object can count them.
    engine::GameObject* ears = engine::GameObject::Create("Ears");
    auto* tapEar = ears->AddComponent<BoolGameEventListener>();
    tapEar->SetEvent(engine::Resources::Shared<BoolGameEvent>(app::kPollundMemoryTapSoundKey));
    tapEar->response.AddListener([&](bool) { ++tapCues; });
    auto* wrongEar = ears->AddComponent<BoolGameEventListener>();
    wrongEar->SetEvent(engine::Resources::Shared<BoolGameEvent>(app::kPollundMemoryWrongSoundKey));
    wrongEar->response.AddListener([&](bool) { ++wrongCues; });
    // One card from each group: a and b can never match, and c is left to try during the hold.
    MemoryBoardTile* a = GroupOf(0)[0];
    MemoryBoardTile* b = GroupOf(1)[0];
    MemoryBoardTile* c = GroupOf(2)[0];

    TapCard(a);
    TapCard(a);
    EXPECT_EQ(Scene()->selectedTiles().size(), 1u) << "the same card twice counts once";
    TapCard(b);
    TapCard(c);
    EXPECT_FALSE(c->Selected()) << "taps during the hold are ignored";
    // Long enough for both cards to turn past 90 degrees, yet still inside the hold, so the wrong
    // group is not reported yet. A hold configured shorter than this would break the test.
    host.StepSeconds(0.3f);
    EXPECT_TRUE(FaceUp(a));
    EXPECT_TRUE(FaceUp(b));
    EXPECT_EQ(wrongs, 0);

    WaitWrongGroup();
    EXPECT_EQ(wrongs, 1);
    EXPECT_EQ(wrongCues, 1);
    // The taps on a, a, b and c give four cues, because the cue follows the touch even when the
    // selection ignores it.
    EXPECT_EQ(tapCues, 4);
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(b->Selected());
    EXPECT_FALSE(FaceUp(a));
    EXPECT_FALSE(FaceUp(b));
    EXPECT_FALSE(FaceUp(c));
    EXPECT_FALSE(Scene()->selecting());
    EXPECT_EQ(Board()->Tiles().size(), 6u);
}

TEST_F(MemorySceneFixture, MatchedGroupsLeavePlayFaceUpAndTheLastOneWinsOnce) {
    LoadLevel(kPairsOfThree);
    WaitOpeningShow();
    int wins = 0;
    Scene()->SubscribeGameDidComplete([&] { ++wins; });
    std::vector<MemoryBoardTile*> first = GroupOf(0);
    // Keep the object and its position now: a match removes the tile component, so first[0] must
    // not be used after the taps.
    engine::GameObject* matched = first[0]->gameObject();
    engine::Vector3 matchedAt = matched->transform()->position();
    TapCard(first[0]);
    TapCard(first[1]);
    host.StepSeconds(0.5f);
    EXPECT_EQ(Board()->Tiles().size(), 4u);
    EXPECT_EQ(matched->GetComponent<MemoryBoardTile>(), nullptr);
    EXPECT_TRUE(FaceUp(matched));

    TapAt(matchedAt);
    EXPECT_TRUE(Scene()->selectedTiles().empty()) << "a matched card takes no taps";

    // GroupOf returns a list of its own, so cards leaving the board in mid-loop do not disturb it.
    // No wait is needed between groups, as a match does not hold the board.
    for (int group : {1, 2})
        for (MemoryBoardTile* t : GroupOf(group)) TapCard(t);
    host.Step(2);
    EXPECT_TRUE(Board()->Tiles().empty());
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(host.LogCount("game complete"), 1u);
    EXPECT_EQ(shell->completions(), (std::vector<bool>{true}));
    // The win arrives within two frames, before this wait for the last cards to turn. They remain
    // children of the container although Tiles() is empty.
    host.StepSeconds(0.5f);
    for (engine::Transform* card : Board()->_tilesContainer->children()) EXPECT_TRUE(FaceUp(card->gameObject()));
}

TEST_F(MemorySceneFixture, TheTutorialPointsAtTheFirstTwoCardsOfGroupZeroAfterTheShuffle) {
    // Seeds whose shuffle moves group 0 away from the first two cells.
    int moved = 0;
    for (uint32_t seed : {3u, 5u, 8u, 13u}) {
        SCOPED_TRACE(seed);
        LoadLevel(kPairsOfThree, seed);
        auto record = shell->adapter()->GetTutorialParameters<Kestrova::MemoryTutorialParameters>();
        ASSERT_TRUE(record);
        std::vector<MemoryBoardTile*> group = GroupOf(0);
        engine::Vector3 p0 = group[0]->transform()->position(), p1 = group[1]->transform()->position();
        EXPECT_EQ(record->FirstCardPosition(), (engine::Vector2{p0.x, p0.y}));
        EXPECT_EQ(record->SecondCardPosition(), (engine::Vector2{p1.x, p1.y}));
        // The tutorial waits exactly as long as the opening show, so it does not point at cards
        // that still ignore taps.
        EXPECT_FLOAT_EQ(record->DelayBeforeStart(), Scene()->StartUpShowUpDuration());
        // Counts the seeds that really displaced the pair. If none did, positions recorded before
        // the shuffle would pass as well.
        if (group[0]->ParentCell()->Id() != 0 || group[1]->ParentCell()->Id() != 1) ++moved;
        (void)engine::SceneManager::UnloadSceneAsync(app::kPollundMemorySceneName);
        // The old scene has to be gone before the next load, or the lookup by name could find the
        // previous board.
        host.Step(2);
    }
    EXPECT_GT(moved, 0);
}

TEST_F(MemorySceneFixture, TheFieldIsTheGridOfCards) {
    LoadLevel(kPairsOfThree);
    auto adapter = shell->adapter();
    // Compared without a tolerance, because the shell should get the board's own values and not a
    // second calculation of them.
    EXPECT_EQ(adapter->GetGameFieldSize(), Board()->BoardSize());
    EXPECT_EQ(adapter->GetGameFieldPosition(), Board()->CentrPosition());
    EXPECT_FALSE(adapter->GameHaveTurns());
}

}  // namespace
