// Unblock under two fingers: a block is moved by the finger whose drag took it; a second finger on
// the same block neither pulls it the other way nor lets it go.

#include "unblock_support.h"

namespace {

using namespace unblock_test;

TEST_F(UnblockPlayFixture, OnlyTheFingerThatTookABlockMovesIt) {
    Load(1);
    std::vector<UnblockStep> path;
    ASSERT_GE(SolveUnblock(*Controller()->levelModel()->Matrix, &path), 1);
    const UnblockStep step = path.front();
    UnblockItemView* view = ViewAt(step.row, step.column);
    ASSERT_NE(view, nullptr);
    const engine::Vector3 start = view->BodyPosition();
    const engine::Vector2 pitch = Field()->offset(), d = Direction(step.direction);
    const engine::Vector2 from = engine::testing::WorldToScreen(start);
    const engine::Vector2 ahead = engine::testing::WorldToScreen({start.x + d.x * pitch.x, start.y + d.y * pitch.y, 0});
    const engine::Vector2 back = from + (from - ahead);

    engine::testing::Press(host, from, 0);
    engine::testing::Press(host, from, 1);
    for (int i = 1; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10.0f;
        engine::testing::MoveTo(host, from + (ahead - from) * t, 0);
        engine::testing::MoveTo(host, from + (back - from) * t, 1);
    }
    engine::testing::Release(host, 1);
    host.Step(5);
    EXPECT_EQ(host.LogCount("OnEndDrag"), 0u) << "finger 1's release lets nothing go";
    engine::testing::Release(host, 0);
    host.StepSeconds(0.5f);
    const engine::Vector3 at = view->BodyPosition();
    EXPECT_NEAR(at.x, start.x + d.x * pitch.x, 0.1f * pitch.x);
    EXPECT_NEAR(at.y, start.y + d.y * pitch.y, 0.1f * pitch.y);
    EXPECT_EQ(host.LogCount("OnEndDrag"), 1u);
}

}  // namespace
