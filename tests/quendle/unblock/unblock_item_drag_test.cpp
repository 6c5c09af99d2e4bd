// The block template's own physics drag, which the game switches off (the view drags): switched
// on, a held block is pulled along its axis to the finger, kept at the point it was pressed at,
// stopped by walls and other blocks, and stands still when let go.

#include "unblock_support.h"

#include "engine/physics/rigidbody2d.h"

namespace {

using namespace unblock_test;
using engine::RigidbodyType2D;

class UnblockItemDragTest : public UnblockPlayFixture {
protected:
    // Level 1: a vertical block at (1, 1), the main block at (3, 2), a horizontal one at (4, 3).
    void SetUp() override {
        UnblockPlayFixture::SetUp();
        Load(1);
    }

    // The block at (row, column) dragged by its own component instead of its view.
    UnblockItem* OwnDrag(int row, int column) {
        UnblockItemView* view = ViewAt(row, column);
        if (!view) return nullptr;
        view->SetEnabled(false);
        auto* item = view->GetComponent<UnblockItem>();
        item->IsDisabled = false;
        item->SetEnabled(true);
        host.Step(1);
        return item;
    }

    engine::Vector2 Pitch() const { return Field()->offset(); }
    static engine::Vector2 At(UnblockItem* item) { return item->Rb->position(); }

    // Presses at `grip` cells from the block's centre along `d`, slides the finger `cells` cells
    // along `d` in ten moves and holds it there for half a second.
    void Slide(UnblockItem* item, engine::Vector2 d, float cells, float grip = 0) {
        const engine::Vector2 at = At(item), pitch = Pitch();
        const engine::Vector2 step{d.x * pitch.x, d.y * pitch.y};
        const engine::Vector2 from = engine::testing::WorldToScreen({at.x + step.x * grip, at.y + step.y * grip, 0});
        const engine::Vector2 to =
            engine::testing::WorldToScreen({at.x + step.x * (grip + cells), at.y + step.y * (grip + cells), 0});
        engine::testing::Press(host, from);
        for (int i = 1; i <= 10; ++i) engine::testing::MoveTo(host, from + (to - from) * (static_cast<float>(i) / 10.0f));
        host.StepSeconds(0.5f);
    }

    void ExpectMovedCells(UnblockItem* item, engine::Vector2 start, engine::Vector2 d, float cells) {
        const engine::Vector2 at = At(item), pitch = Pitch();
        EXPECT_NEAR(at.x, start.x + d.x * pitch.x * cells, 0.1f * pitch.x);
        EXPECT_NEAR(at.y, start.y + d.y * pitch.y * cells, 0.1f * pitch.y);
    }
};

struct PullCase {
    int row, column;
    engine::Vector2 direction;
    float finger, moved;
    const char* name;
    friend void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }
};

class UnblockItemPullTest : public UnblockItemDragTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(UnblockItemPullTest, TheHeldBlockFollowsTheFingerAlongItsAxisUpToWhatStopsIt) {
    const PullCase& c = GetParam();
    UnblockItem* item = OwnDrag(c.row, c.column);
    ASSERT_NE(item, nullptr);
    const engine::Vector2 start = At(item);
    Slide(item, c.direction, c.finger);
    EXPECT_EQ(item->Rb->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(item->IsHeld());
    ExpectMovedCells(item, start, c.direction, c.moved);
    const engine::Vector2 held = At(item);
    engine::testing::Release(host);
    host.StepSeconds(0.5f);
    EXPECT_EQ(item->Rb->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(item->IsHeld());
    EXPECT_EQ(At(item), held) << "let go, the block stands where it is";
}

INSTANTIATE_TEST_SUITE_P(
    Pulls, UnblockItemPullTest,
    ::testing::Values(PullCase{4, 3, {-1, 0}, 1.0f, 1.0f, "a horizontal block one cell left, held there"},
                      PullCase{1, 1, {0, -1}, 1.0f, 1.0f, "a vertical block one cell down, held there"},
                      PullCase{4, 3, {-1, 0}, 4.0f, 2.0f, "a horizontal block stopped by the wall"},
                      PullCase{4, 3, {1, 0}, 2.0f, 0.0f, "a horizontal block already at the wall"},
                      PullCase{4, 3, {0, 1}, 1.0f, 0.0f, "a horizontal block pulled across its axis"},
                      PullCase{1, 1, {1, 0}, 1.0f, 0.0f, "a vertical block pulled across its axis"}));

TEST_F(UnblockItemDragTest, ABlockStopsOnAnotherBlockNeverPassingThroughIt) {
    UnblockItem* lower = OwnDrag(4, 3);
    ASSERT_NE(lower, nullptr);
    Slide(lower, {-1, 0}, 2.0f);
    engine::testing::Release(host);
    host.Step(2);
    UnblockItem* vertical = OwnDrag(1, 1);
    ASSERT_NE(vertical, nullptr);
    const engine::Vector2 start = At(vertical);
    Slide(vertical, {0, -1}, 3.0f);
    // The pictures and boxes leave a gap of 0.12 cells: a block is 0.88 cells across, and 0.12
    // cells shorter than its cells. The vertical block's lower end rests on the other's upper side.
    const float pitch = Pitch().y;
    EXPECT_LT(At(vertical).y, start.y - pitch);
    EXPECT_NEAR(At(vertical).y - At(lower).y, (0.94f + 0.44f) * pitch, 0.02f * pitch);
    engine::testing::Release(host);
}

// The finger pressed near the block's end and moved half a cell: the block moves half a cell and
// does not first jump to put its centre under the finger.
TEST_F(UnblockItemDragTest, TheBlockKeepsThePointItWasPressedAt) {
    UnblockItem* item = OwnDrag(4, 3);
    ASSERT_NE(item, nullptr);
    const engine::Vector2 start = At(item);
    Slide(item, {-1, 0}, 0.5f, -0.6f);
    ExpectMovedCells(item, start, {-1, 0}, 0.5f);
    engine::testing::Release(host);
}

TEST_F(UnblockItemDragTest, ConnectedBlocksTurnDynamicWhileHeldAndADisabledBlockStaysPut) {
    UnblockItem* item = OwnDrag(4, 3);
    UnblockItem* main = ViewAt(3, 2)->GetComponent<UnblockItem>();
    ASSERT_NE(item, nullptr);
    item->ConnectedItems = {engine::Ref<UnblockItem>(main)};
    Slide(item, {-1, 0}, 1.0f);
    EXPECT_EQ(main->Rb->bodyType(), RigidbodyType2D::Dynamic);
    engine::testing::Release(host);
    host.Step(2);
    EXPECT_EQ(main->Rb->bodyType(), RigidbodyType2D::Static);

    item->IsDisabled = true;
    const engine::Vector2 at = At(item);
    Slide(item, {-1, 0}, 1.0f);
    EXPECT_FALSE(item->IsHeld());
    EXPECT_EQ(At(item), at);
    engine::testing::Release(host);
}

}  // namespace
