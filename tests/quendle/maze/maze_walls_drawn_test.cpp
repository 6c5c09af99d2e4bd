// The maze's walls and floor as drawn, by the offscreen rasteriser and by SDL's software renderer
// (the window's), after a turn by touches: every piece lies where its box says, so the pieces meet
// and the floor ends at the walls' inner faces, also across the exit.

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/sdl/rasterizer.h"
#include "maze_support.h"

namespace {

using namespace maze_test;

// A finger beside the maze circles by `degrees` around its centre, a degree a frame, and lifts.
void TurnByTouches(engine::testing::TestHost& host, float degrees) {
    MazeGameController* c = Controller();
    const engine::Vector3 centre = c->Maze()->transform()->position();
    const float radius = 0.6f * c->Maze()->transform()->localScale().x;
    auto at = [&](float d) {
        const float r = d * engine::Mathf::Deg2Rad;
        return engine::testing::WorldToScreen({centre.x + radius * std::cos(r), centre.y + radius * std::sin(r), 0});
    };
    engine::testing::Press(host, at(0));
    const int frames = static_cast<int>(std::fabs(degrees));
    for (int i = 1; i <= frames; ++i) engine::testing::MoveTo(host, at(degrees * static_cast<float>(i) / frames));
    engine::testing::Release(host);
}

struct Box {
    engine::Vector2 centre, half;
    // How far a point lies inside (positive) or outside (negative), the nearer side counting.
    float Depth(engine::Vector2 p) const {
        return std::min(half.x - std::fabs(p.x - centre.x), half.y - std::fabs(p.y - centre.y));
    }
};

enum class Shade { Wall, Floor, Other };

Shade ShadeOf(uint32_t argb) {
    auto near = [&](uint32_t rgb) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>(argb >> s & 255) - static_cast<int>(rgb >> s & 255)) > 4) return false;
        return true;
    };
    if (near(0x3b4a6b)) return Shade::Wall;
    if (near(0xe8dcc0)) return Shade::Floor;
    return Shade::Other;
}

// The window draws the list through SDL's software renderer when no accelerated one is there.
engine::sdl::SurfacePtr WindowPicture(const engine::DrawList& list) {
    engine::sdl::SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.get());
    {
        engine::sdl::DrawListRasterizer raster(r, false);
        raster.Draw(list);
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    return out;
}

struct Misdrawn {
    int wallMissing = 0, wallExtra = 0, floorMissing = 0, floorExtra = 0, seam = 0;
    std::string first;
    int Total() const { return wallMissing + wallExtra + floorMissing + floorExtra + seam; }
};

// Every pixel more than one and a half pixels from an edge of the ideal picture is checked: inside
// a wall box it is wall, on the floor between the walls' inner faces it is floor, and elsewhere
// within the wall's reach around the maze (the exit's opening, beyond the outer faces) it is
// neither.
Misdrawn Check(SDL_Surface* s, MazeGameController* c) {
    Misdrawn m;
    const MazeLayout& layout = *c->layout();
    engine::Transform* maze = c->Maze()->transform();
    std::vector<Box> walls;
    for (engine::Transform* child : maze->children()) {
        auto* box = child->gameObject()->GetComponent<engine::BoxCollider2D>();
        if (!box || box->isTrigger()) continue;
        const engine::Vector3 p = child->localPosition();
        walls.push_back({{p.x, p.y}, box->size() * 0.5f});
    }
    const float t = layout.wall * layout.CellSize();
    const Box floor{{0, 0}, {0.5f - t / 2, 0.5f - t / 2}};
    const float reach = layout.OuterHalf() + t;
    const float pixel = 1.0f / (engine::testing::WorldToScreen(maze->TransformPoint({1, 0, 0})) -
                                engine::testing::WorldToScreen(maze->TransformPoint({0, 0, 0})))
                                   .Magnitude();
    const float margin = 1.5f * pixel;
    const engine::Vector3 ballWorld = c->Ball()->transform()->position();
    const engine::Vector3 ballAt = maze->InverseTransformPoint(ballWorld);
    const float ballClear = layout.ballRadius + 4 * pixel;
    // The maze's units at a pixel's centre, affine in the pixel's column and row.
    engine::Camera* cam = engine::Camera::main();
    auto local = [&](float x, float row) {
        const engine::Vector3 w = cam->ScreenToWorldPoint({x + 0.5f, static_cast<float>(s->h) - row - 0.5f, 0});
        const engine::Vector3 l = maze->InverseTransformPoint(w);
        return engine::Vector2{l.x, l.y};
    };
    const engine::Vector2 origin = local(0, 0), perColumn = local(1, 0) - origin, perRow = local(0, 1) - origin;
    auto wallDepth = [&](engine::Vector2 p) {
        float d = -1e9f;
        for (const Box& b : walls) d = std::max(d, b.Depth(p));
        return d;
    };
    // Wall or floor all round, a margin away.
    auto covered = [&](engine::Vector2 p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const engine::Vector2 q = p + engine::Vector2{static_cast<float>(dx), static_cast<float>(dy)} * margin;
                if (std::max(wallDepth(q), floor.Depth(q)) < 0) return false;
            }
        return true;
    };
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    for (int row = 0; row < s->h; ++row) {
        for (int x = 0; x < s->w; ++x) {
            const engine::Vector2 l = origin + perColumn * static_cast<float>(x) + perRow * static_cast<float>(row);
            if (std::max(std::fabs(l.x), std::fabs(l.y)) > reach) continue;
            if (std::hypot(l.x - ballAt.x, l.y - ballAt.y) < ballClear) continue;
            const float depth = wallDepth(l);
            const float floorDepth = floor.Depth(l);
            const Shade shade = ShadeOf(px[static_cast<size_t>(row) * static_cast<size_t>(s->pitch / 4) + static_cast<size_t>(x)]);
            int* miss = nullptr;
            if (std::fabs(depth) < margin) {
                // On a wall's inner face, in the wall or on the floor: never what lies behind the maze.
                if (shade == Shade::Other && std::fabs(floorDepth) < pixel && covered(l)) miss = &m.seam;
            } else if (depth > 0) {
                if (shade != Shade::Wall) miss = &m.wallMissing;
            } else if (floorDepth >= margin) {
                if (shade != Shade::Floor) miss = shade == Shade::Wall ? &m.wallExtra : &m.floorMissing;
            } else if (floorDepth <= -margin) {
                if (shade != Shade::Other) miss = shade == Shade::Wall ? &m.wallExtra : &m.floorExtra;
            }
            if (!miss) continue;
            ++*miss;
            if (m.first.empty())
                m.first = engine::Format("pixel ({0}, {1}) at ({2}, {3}) in the maze, colour {4}", x, row, l.x, l.y,
                                         px[static_cast<size_t>(row) * static_cast<size_t>(s->pitch / 4) + static_cast<size_t>(x)] & 0xffffff);
        }
    }
    return m;
}

struct TurnCase {
    int level;
    float degrees;
};

class MazeWallsDrawnTest : public MazeFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(MazeWallsDrawnTest, AfterATurnByTouchesEveryWallAndTheFloorAreDrawnWhereTheyLieInBothRasterisers) {
    Load(GetParam().level);
    host.StepSeconds(0.5f);
    TurnByTouches(host, GetParam().degrees);
    host.StepSeconds(0.5f);
    MazeGameController* c = Controller();
    ASSERT_FALSE(c->levelCompleted());
    engine::RenderSystem::Get().Build();
    const engine::DrawList& list = engine::RenderSystem::Get().drawList();
    const engine::sdl::SurfacePtr offscreen = engine::sdl::RenderDrawListToSurface(list, list.width, list.height);
    const engine::sdl::SurfacePtr window = WindowPicture(list);
    for (SDL_Surface* s : {offscreen.get(), window.get()}) {
        ASSERT_NE(s, nullptr);
        const char* which = s == offscreen.get() ? "offscreen" : "window";
        const Misdrawn m = Check(s, c);
        EXPECT_EQ(m.Total(), 0) << which << " at " << MazeAngle(c) << " degrees: wall missing " << m.wallMissing
                                << ", wall extra " << m.wallExtra << ", floor missing " << m.floorMissing
                                << ", floor extra " << m.floorExtra << ", seam " << m.seam << "; first " << m.first;
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, MazeWallsDrawnTest,
                         ::testing::Values(TurnCase{1, 87}, TurnCase{1, 90}, TurnCase{1, -93}, TurnCase{45, 87},
                                           TurnCase{45, -90}, TurnCase{45, 93}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "_" +
                                    (info.param.degrees < 0 ? "Minus" : "") +
                                    std::to_string(static_cast<int>(std::fabs(info.param.degrees)));
                         });

}  // namespace
