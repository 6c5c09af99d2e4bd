#include <gtest/gtest.h>

#include <memory>

#include "contract/contract.h"
#include "engine/assets/resources.h"
#include "engine/testing/test_host.h"

using namespace Kestrova;
using engine::Vector2;
using engine::testing::TestHost;

namespace {

// Every side answers a different number, and none equals a debug value, so a swapped side or a
// wrong source shows in the result.
class FixedOffsets : public IOffsetContainer {
public:
    float GetTopOffsetPix(bool turns) override { return turns ? 77 : 7; }
    float GetBottomOffsetPix() override { return 8; }
    float GetLeftOffsetPix() override { return 9; }
    float GetRightOffsetPix() override { return 10; }
};

// The container may be null, which makes the getters fall back on the debug fields set here. The
// turns value is an extra on top of the normal one: 100 + 30 = 130.
CommonInputLogicGameData WithDebugOffsets(std::shared_ptr<IOffsetContainer> container) {
    CommonInputLogicGameData data(4, std::move(container));
    data._debugTopOffset = 100;
    data._debugTurnsTopOffset = 30;
    data._debugBottomOffset = 40;
    data._debugLeftOffset = 50;
    data._debugRightOffset = 60;
    return data;
}

// A getter holding whatever record a test gives it.
class HeldTutorial : public ITutorialParametersGetter {
public:
    explicit HeldTutorial(std::shared_ptr<TutorialParameters> held) : _held(std::move(held)) {}
    // Hands out the base type; the typed getter inherited from the interface does the narrowing,
    // and a null record is allowed.
    std::shared_ptr<TutorialParameters> GetTutorialParametersRecord() override { return _held; }

private:
    std::shared_ptr<TutorialParameters> _held;
};

}  // namespace

TEST(ShellGameContract, OffsetsComeFromTheContainerOrElseTheDebugFields) {
    struct Case {
        const char* name;
        bool container;
        float topNoTurns, topTurns, bottom, left, right;
    };
    const Case cases[] = {
        {"debug fields", false, 100, 130, 40, 50, 60},
        {"container", true, 7, 77, 8, 9, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both branches become a shared pointer, a null one in the debug row. In the container row
        // the debug fields are still filled, which shows that the container wins and nothing is
        // added to its 77.
        CommonInputLogicGameData data = WithDebugOffsets(c.container ? std::make_shared<FixedOffsets>() : nullptr);
        EXPECT_EQ(data.Index(), 4);
        EXPECT_FLOAT_EQ(data.GetTopOffsetPix(false), c.topNoTurns);
        EXPECT_FLOAT_EQ(data.GetTopOffsetPix(true), c.topTurns);
        EXPECT_FLOAT_EQ(data.GetBottomOffsetPix(), c.bottom);
        EXPECT_FLOAT_EQ(data.GetLeftOffsetPix(), c.left);
        EXPECT_FLOAT_EQ(data.GetRightOffsetPix(), c.right);
    }
}

TEST(ShellGameContract, SetDelayBeforeStartChainsOnTheSameRecord) {
    PipesTutorialParameters pipes({1, 2});
    PipesTutorialParameters& same = pipes.SetDelayBeforeStart(1.5f);
    // The setter returns the record itself under its derived type. A base reference would not let
    // the expression below build a ropes record from its result.
    EXPECT_EQ(&same, &pipes);
    EXPECT_FLOAT_EQ(pipes.DelayBeforeStart(), 1.5f);

    // Built and configured in one expression, keeping its own type.
    auto ropes = std::make_shared<RopesTutorialParameters>(
        RopesTutorialParameters({1, 1}, {2, 1}, {2, 2}, {1, 2}).SetDelayBeforeStart(0.25f));
    EXPECT_FLOAT_EQ(ropes->DelayBeforeStart(), 0.25f);
    EXPECT_EQ(ropes->ThirdDotPosition(), (Vector2{2, 2}));
    EXPECT_EQ(ropes->FourthDotPosition(), (Vector2{1, 2}));
    // A record whose delay was never set starts without one.
    EXPECT_FLOAT_EQ(LaserTutorialParameters({0, 0}, {1, 1}).DelayBeforeStart(), 0);
}

TEST(ShellGameContract, TutorialRecordOfTheAskedTypeOnly) {
    TestHost host;
    HeldTutorial none(nullptr);
    EXPECT_EQ(none.GetTutorialParameters<PipesTutorialParameters>(), nullptr);
    // Holding no record is a normal state, so it gives null in silence; only a record of the wrong
    // type is logged.
    EXPECT_FALSE(host.LogContains("ITutorialParametersGetter"));

    HeldTutorial memory(std::make_shared<MemoryTutorialParameters>(Vector2{1, 2}, Vector2{3, 4}));
    auto record = memory.GetTutorialParameters<MemoryTutorialParameters>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->SecondCardPosition(), (Vector2{3, 4}));
    // Asking for the base type matches whatever record is held.
    EXPECT_NE(memory.GetTutorialParameters<TutorialParameters>(), nullptr);
    EXPECT_FALSE(host.LogContains("ITutorialParametersGetter"));

    EXPECT_EQ(memory.GetTutorialParameters<PuzzleTutorialParameters>(), nullptr);
    // The earlier requests logged nothing, so the single entry belongs to the mismatched one.
    EXPECT_EQ(host.LogCount("ITutorialParametersGetter : The game holds tutorial parameters of another type"), 1u);
}

TEST(ShellGameContract, SticksGameTypeValues) {
    struct Case {
        int value;
        bool names;
        SticksGameType type;
    };
    // Only 1, 11 and 111 name a type. The other rows are neighbours of those values, plus zero and
    // a negative.
    const Case cases[] = {{1, true, SticksGameType::Move},   {11, true, SticksGameType::Add},
                          {111, true, SticksGameType::Remove}, {0, false, SticksGameType::Move},
                          {2, false, SticksGameType::Move},  {10, false, SticksGameType::Move},
                          {12, false, SticksGameType::Move}, {110, false, SticksGameType::Move},
                          {-1, false, SticksGameType::Move}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts at a value that no failing row expects, which proves that a failed lookup writes
        // Move to the output instead of leaving it alone.
        SticksGameType out = SticksGameType::Remove;
        EXPECT_EQ(TryGetSticksGameType(c.value, out), c.names);
        EXPECT_EQ(out, c.type);
        if (c.names) {
            EXPECT_EQ(static_cast<int>(out), c.value);
        }
    }
    EXPECT_EQ(engine::Format("{0}", SticksGameType::Add), "Add");
}

TEST(ShellGameContract, EnumsPrintTheirNames) {
    EXPECT_EQ(engine::Format("{0} {1}", UIButtonType::SkipLevel, UIButtonType::Back), "SkipLevel Back");
    EXPECT_EQ(engine::Format("{0}", LogicGameType::PathsSingle), "PathsSingle");
    // The numbers are fixed along with the names, so inserting an enumerator before these would
    // fail here.
    EXPECT_EQ(static_cast<int>(UIButtonType::Question), 4);
    EXPECT_EQ(static_cast<int>(LogicGameType::Weights), 15);
}

TEST(ShellGameContract, ChannelsCarryTheirEnumsBetweenSharedInstances) {
    TestHost host;
    auto* go = engine::GameObject::Create("Listener");
    auto* listener = go->AddComponent<UIBtnTappedGameEventListener>();
    listener->SetEvent(engine::Resources::Shared<UIBtnTappedGameEvent>(kUIBtnTappedGameEventKey));
    std::vector<UIButtonType> heard;
    listener->response.AddListener([&](UIButtonType t) { heard.push_back(t); });
    // The channel is looked up a second time by its key, and the listener hears it only if both
    // lookups return the same instance. No host step is needed between connecting and firing.
    engine::Resources::Shared<UIBtnTappedGameEvent>(kUIBtnTappedGameEventKey)->FireEvent(UIButtonType::Hint);
    EXPECT_EQ(heard, (std::vector<UIButtonType>{UIButtonType::Hint}));
}
