// The board build's log: one line per square made (the exit's aside) with the cell's value, one
// per field square with the block code found there; and the view's debug point.

#include "engine/render/mesh_renderer.h"
#include "unblock_support.h"

namespace {

using namespace unblock_test;

// Both tests load level 1 first, because the controller and the field they read through the
// fixture exist only after that. The first compares counted log lines with the level's matrix and
// the spawned squares, so a square logged twice or not at all shows up as a wrong count. The
// second asks the main block's view for a point and measures the result through its renderer.
TEST_F(UnblockPlayFixture, TheBoardBuildLogsEverySquareAndEveryFieldSquaresCode) {
    Load(1);
    const IntMatrix& m = Controller()->level().matrixModified;
    EXPECT_EQ(host.LogCount("instantiated: "), static_cast<size_t>(m.Rows() * m.Columns() - 1)) << "all but the exit";
    size_t zeros = 0;
    for (int r = 0; r < m.Rows(); ++r)
        for (int c = 0; c < m.Columns(); ++c) zeros += m.Get(r, c) == 0 ? 1 : 0;
    EXPECT_EQ(host.LogCount("instantiated: 0"), zeros);
    // With no field squares the count below would compare 0 with 0 and prove nothing.
    ASSERT_FALSE(Field()->FieldSquares.empty());
    EXPECT_EQ(host.LogCount("FieldSquare repr: "), Field()->FieldSquares.size());
    // A representation of 1 means no block starts at that square, so only the others are counted.
    int blocks = 0;
    for (const auto& square : Field()->FieldSquares)
        if (square->Representation != 1) {
            ++blocks;
            EXPECT_TRUE(host.LogContains("FieldSquare repr: " + std::to_string(square->Representation)));
        }
    EXPECT_EQ(blocks, static_cast<int>(Field()->ItemSpawner->Blocks.size())) << "one code a block, at its first cell";
    EXPECT_EQ(Field()->ItemSpawner->GetRepresentation(m, 0, 0), 99);
}

TEST_F(UnblockPlayFixture, ADebugPointIsACubeATenthOfAUnitWideAtTheAskedPlace) {
    Load(1);
    UnblockItemView* view = Field()->ItemSpawner->MainItem.get();
    ASSERT_NE(view, nullptr);
    engine::GameObject* point = view->CreatePoint(1.5f, -2.0f);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->transform()->position(), (engine::Vector3{1.5f, -2.0f, 0}));
    auto* renderer = point->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->mesh() && renderer->mesh()->IsValid());
    // Each face is two triangles of three indices: 6 * 2 * 3 = 36.
    EXPECT_EQ(renderer->mesh()->triangles.size(), 36u) << "six square faces";
    const engine::Bounds box = renderer->bounds();
    for (float side : {box.size().x, box.size().y, box.size().z}) EXPECT_NEAR(side, 0.1f, 1e-5f);
    EXPECT_NEAR(box.center().x, 1.5f, 1e-5f);
    EXPECT_NEAR(box.center().y, -2.0f, 1e-5f);
    EXPECT_TRUE(renderer->HasContent()) << "it is drawn";
}

}  // namespace
