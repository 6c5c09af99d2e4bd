/*
 * Turns board cells into touches, so that ropes tests play through the same input path as a
 * finger. A test first calls LoadLevel, or LoadBoard, which loads the first level and then
 * replaces its board; after that Stroke presses, moves and lifts at projected cell centres.
 * Results are read back from the board, the current line and the shell's list of completions. The
 * lookups search the live scene on every call and give null before a load, so LinePoints and the
 * touches need a loaded scene.
 */
#pragma once
// Loads the ropes scene through its loader beside the shell stand-in, and draws strokes by
// touches at the dots' screen positions.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/pollund_ropes_scene.h"
#include "contract/testing/shell_stand_in.h"
#include "engine/input/touch_driver.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/testing/test_host.h"
#include "pollund/ropes/ropes_scene.h"

namespace ropes_test {

using Kestrova::RopesBoardController;
using Kestrova::Core::Coord;

template <class T>
T* GameComponent() {
    engine::GameObject* game = engine::GameObject::Find("RopesGame");
    return game ? game->GetComponent<T>() : nullptr;
}
inline RopesBoardController* Board() { return GameComponent<RopesBoardController>(); }
inline Kestrova::RopesSceneController* Scene() { return GameComponent<Kestrova::RopesSceneController>(); }
// Through the controller: a won level deactivates the input's object.
inline Kestrova::RopesPointsSelection* Input() {
    Kestrova::RopesSceneController* scene = Scene();
    // The controller holds its input under a more general type; the cast gives null if it isn't
    // the ropes input.
    return scene ? dynamic_cast<Kestrova::RopesPointsSelection*>(scene->_inputController.get()) : nullptr;
}

// The axes swap here: column becomes x and row becomes y, so the cell at row 1, column 0 is at
// world (0, 1).
inline engine::Vector3 WorldOf(const Coord& c) { return {static_cast<float>(c.col), static_cast<float>(c.row), 0}; }
inline engine::Vector2 ScreenOf(engine::Vector2 world) { return engine::testing::WorldToScreen({world.x, world.y, 0}); }
inline engine::Vector2 ScreenOfCell(const Coord& c) { return engine::testing::WorldToScreen(WorldOf(c)); }

class RopesSceneFixture : public ::testing::Test {
protected:
    engine::testing::TestHost host{{.screen_width = 1080, .screen_height = 1920}};
    std::unique_ptr<Kestrova::testing::ShellStandIn> shell;

    void SetUp() override { app::RegisterPollundRopesScene(); }
    // The flag is static, so it would leak from an editor test into the next one.
    void TearDown() override { Kestrova::DebugRopes::SetDebugEnabled(false); }

    void LoadLevel(int index) {
        // A new shell for each load starts with no completions, so a test counts only its own.
        shell = std::make_unique<Kestrova::testing::ShellStandIn>();
        Kestrova::GameLoader loader(app::PollundRopesLevelsConfig());
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(shell->LoadAndWait(host, loader, index));
        ASSERT_TRUE(shell->FitCamera());
        ASSERT_NE(Board(), nullptr);
    }

    // Level 1's scene with another board built in it, the camera over cells (0..2, 0..2).
    void LoadBoard(const std::string& level) {
        LoadLevel(0);
        const auto config = app::PollundRopesLevelsConfig();
        Board()->SetupBoard(level, config->StaticLineWidth(), config->StaticLineColor());
        engine::Camera* camera = engine::Camera::main();
        camera->transform()->SetPosition({1, 1, -10});
        // Half the view's height is 3, so rows from -2 to 4 are visible; at 1080 × 1920 the half
        // width is about 1.69. A press at row -1 is thus off the board but still on screen.
        camera->SetOrthographicSize(3);
        host.Step();
    }

    // Presses on the first cell, moves straight to each next one, releases.
    void Stroke(const std::vector<Coord>& cells) {
        // The list needs at least one cell, as front() on an empty vector is undefined.
        engine::testing::Press(host, ScreenOfCell(cells.front()));
        for (size_t i = 1; i < cells.size(); ++i) engine::testing::MoveTo(host, ScreenOfCell(cells[i]));
        engine::testing::Release(host);
        host.Step();
    }

    size_t LinePoints() const {
        engine::LineRenderer* line = Input()->currentLine();
        // No line counts as 0 points, the same as a stroke that was erased.
        return line ? static_cast<size_t>(line->positionCount()) : 0;
    }
};

// A level text: rows, cols, dot ids and segments as (row, col) pairs.
inline std::string LevelText(int rows, int cols, const std::vector<int>& dots,
                             const std::vector<std::pair<Coord, Coord>>& segments) {
    // LevelText(2, 2, {0, 1}, {}) gives
    // {"boardRows":2,"boardCols":2,"tilesWithPoint":[0,1],"connections":[]}. Nothing is checked,
    // so a test can also describe odd boards.
    std::string s = "{\"boardRows\":" + std::to_string(rows) + ",\"boardCols\":" + std::to_string(cols) +
                    ",\"tilesWithPoint\":[";
    for (size_t i = 0; i < dots.size(); ++i) s += (i ? "," : "") + std::to_string(dots[i]);
    s += "],\"connections\":[";
    auto coord = [](const Coord& c) {
        return "{\"row\":" + std::to_string(c.row) + ",\"col\":" + std::to_string(c.col) + "}";
    };
    // The std::string around the comma is required, since two plain literals can't be joined with
    // +. Segments are written as occupied, so a decoder that kept the flag would be noticed.
    for (size_t i = 0; i < segments.size(); ++i)
        s += std::string(i ? "," : "") + "{\"coord1\":" + coord(segments[i].first) + ",\"coord2\":" +
             coord(segments[i].second) + ",\"isOccupied\":true}";
    return s + "]}";
}

}  // namespace ropes_test
