// The untangle kind played through the contract by touches only, on real physics steps.

#include <cmath>

#include "untangle_support.h"

namespace {

using namespace untangle_test;

TEST_F(UntangleFixture, Level1IsWonByDraggingOnePointClearOfTheCrossingAndCompletesOnce) {
    Load(1);
    UntangleGameController* c = Controller();
    ASSERT_EQ(c->items().size(), 4u);
    ASSERT_EQ(c->lineColliders().size(), 4u);
    host.StepSeconds(0.2f);
    EXPECT_FALSE(c->CheckForMatch()) << "the bow tie starts crossed";
    const auto solution = ReadSolution(1);
    for (const auto& [from, to] : solution) {
        // A pair whose two cells are equal is a point that already stands where it belongs.
        if (from == to) continue;
        DragPoint(PointAt(from), CellPosition(to));
    }
    host.StepSeconds(3.0f);
    // The whole list is compared, so a second completion would fail here just as a missing one
    // would.
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
    EXPECT_EQ(host.LogCount("[Quendle] AbstractGameController : Match!"), 1u);
}

// Level 1 with its fourth point dragged to just beside the first line, off that line by less
// than the point's drawn radius: the line visibly runs through the point, so it shows crossed and
// the level is not won; dragged on to its solved cell, the level is won.
TEST_F(UntangleFixture, Level1IsNotWonWhileALineRunsThroughAPointOffItsCentre) {
    Load(1);
    UntangleGameController* c = Controller();
    const engine::Vector3 a = CellPosition({0, 0}), b = CellPosition({2, 2}), side = CellPosition({2, 0});
    const engine::Vector3 mid = (a + b) * 0.5f;
    // The line's direction turned by a quarter. With a at (-1, 1) and b at (1, -1) it is (2, 2),
    // or about (0.71, 0.71) at unit length; the side cell at (-1, -1) gives a negative dot
    // product, so it is flipped to point to that side.
    engine::Vector3 normal{a.y - b.y, b.x - a.x, 0};
    normal = normal / normal.Magnitude();
    if (engine::Vector3::Dot(normal, side - mid) < 0) normal = normal * -1.0f;
    UntangleItem* moved = PointAt({0, 2});
    DragPoint(moved, mid + normal * 0.12f);
    host.StepSeconds(2.0f);
    const engine::Vector3 at = moved->transform()->position();
    // With a unit normal the dot product is the distance from the line, wherever along the line
    // the point came to rest. It is measured because a drag need not end exactly 0.12 off.
    const float offLine = std::abs(engine::Vector3::Dot(at - a, normal));
    ASSERT_GT(offLine, 0.03f) << "the point lies beside the line, not on it";
    ASSERT_LT(offLine, DrawnRadius(moved->transform()) - 0.03f) << "the line runs under the drawn point";
    EXPECT_TRUE(shell->completions().empty());
    LineCollision* first = c->lineColliders().front().get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsColliding());
    // The detector's own controller leads to the stroke that is drawn, and that stroke carries the
    // colour.
    EXPECT_EQ(first->GetComponent<LineRendererController>()->parentLineRenderer()->GetColor(),
              LineRendererController::s_crossedColor);
    DragPoint(moved, CellPosition({1, 0}));
    host.StepSeconds(3.0f);
    EXPECT_EQ(shell->completions(), std::vector<bool>{true});
}

}  // namespace

#include <cstdlib>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "tests/quendle/test_kind.h"

namespace {

using namespace untangle_test;

struct ShotCase {
    int level;
    const char* file;
    // GoogleTest finds this by argument lookup and prints the file name for a case instead of its
    // raw bytes.
    friend void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.file; }
};

class UntangleScreenshotTest : public UntangleFixture, public ::testing::WithParamInterface<ShotCase> {};

// PUZZLE_SCREENSHOT_DIR=docs/screenshots keeps the pictures.
TEST_P(UntangleScreenshotTest, DrawsThePointsAndTheCrossedLinesAtPhoneSize) {
    Load(GetParam().level);
    host.StepSeconds(0.5f);
    auto shot = quendle_test::SaveScreenshot(host, GetParam().file);
    ASSERT_TRUE(shot);
    for (UntangleItem* point : Controller()->items()) {
        const engine::Vector2 p = Screen(point->transform()->position());
        // This has to stop the test, because the pixel read below needs a position inside the
        // picture.
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 1080 && p.y < 1920);
        // Screen y and picture rows run opposite ways: in a picture 1920 high, y 0 is row 1919 and
        // y 1919 is row 0.
        const engine::Color32 c = shot->GetPixel(static_cast<int>(p.x), shot->height - 1 - static_cast<int>(p.y));
        EXPECT_GT(c.r, 200) << "the point's orange centre at " << p.x << ", " << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, UntangleScreenshotTest,
                         ::testing::Values(ShotCase{1, "quendle_untangle_level1_phone.png"},
                                           ShotCase{45, "quendle_untangle_hard_phone.png"}));

}  // namespace
