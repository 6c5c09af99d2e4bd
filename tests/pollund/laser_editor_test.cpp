// The level editor: cell selection by the mouse, edits by the number keys, and the saved level
// object reading back into the same board.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "laser_support.h"
#include "pollund/laser/laser_debug.h"

namespace {

using namespace laser_test;
using Editor = Kestrova::DebugLaserStaffOnBoard;

class LaserEditorFixture : public LaserSceneFixture {
protected:
    Editor* editor = nullptr;

    void SetUp() override {
        LaserSceneFixture::SetUp();
        LoadLevel(0);
        editor = Game()->GetComponent<Editor>();
        ASSERT_NE(editor, nullptr);
        editor->_enabled = true;
    }
    void Click(const Coord& cell) {
        engine::Input::InjectMousePosition(ScreenOfCell(cell));
        engine::Input::InjectMouseButton(0, true);
        host.Step(1);
        engine::Input::InjectMouseButton(0, false);
        host.Step(1);
    }
    void Key(engine::KeyCode key) {
        engine::Input::InjectKey(key, true);
        host.Step(1);
        engine::Input::InjectKey(key, false);
        host.Step(1);
    }
};

TEST_F(LaserEditorFixture, KeysEditTheSelectedCellAndTheSavedLevelReadsBack) {
    Kestrova::LaserBoardController* board = Board();
    Click({1, 0});
    ASSERT_TRUE(editor->selectedCell());
    EXPECT_TRUE(board->TileAt({1, 0})->IsHighlighted());

    editor->_editObject = Editor::EditObject::Obstacle;
    Key(engine::KeyCode::Alpha1);  // adds a red mirror
    Key(engine::KeyCode::Alpha2);  // and paints it blue
    Key(engine::KeyCode::Alpha3);  // a mirror has no side: logged only
    ASSERT_NE(board->ObstacleAt({1, 0}), nullptr);
    EXPECT_EQ(board->ObstacleAt({1, 0})->ObstacleColor(), Kestrova::ColorName::Blue);
    EXPECT_TRUE(host.LogContains("Obstacle is unable to change cell sides, only middle... poor obstacle"));

    editor->_editObject = Editor::EditObject::Target;
    Key(engine::KeyCode::Alpha2);
    EXPECT_TRUE(host.LogContains("Threre is no target beam in the selected cell"));

    editor->_editObject = Editor::EditObject::LaserBeam;
    Key(engine::KeyCode::Alpha1);  // Left side, TopRight
    Key(engine::KeyCode::Alpha3);  // Top
    Key(engine::KeyCode::Alpha4);  // TopLeft
    ASSERT_EQ(board->Lasers().size(), 2u);
    Kestrova::LaserBeam* added = board->Lasers()[1].get();
    EXPECT_EQ(added->CellSide(), Kestrova::Core::CellSide::Top);
    EXPECT_EQ(added->LaserDirection(), Kestrova::LaserDirection::TopLeft);

    // Clicking the selected cell again toggles its highlight and keeps it selected.
    Click({1, 0});
    EXPECT_FALSE(board->TileAt({1, 0})->IsHighlighted());
    ASSERT_TRUE(editor->selectedCell());

    // The data folder may be missing: here it is removed after its first use.
    engine::Application::SetPersistentDataPath(host.dataDir() / "fresh" / "data");
    std::filesystem::remove_all(engine::Application::PersistentDataPath());
    editor->CreateJsonFile();
    std::ifstream in(engine::Application::PersistentDataPath() / "laserJson.txt");
    std::stringstream saved;
    saved << in.rdbuf();
    const Kestrova::LaserBoardState live(board->BoardData().BoardSize(), board->Tiles(), board->Obstacles(),
                                         board->Lasers(), board->Targets());
    ASSERT_EQ(saved.str(), live.EncodeData());

    // The saved object builds the same items.
    Build(saved.str());
    EXPECT_EQ(board->Obstacles().size(), 2u);
    EXPECT_EQ(board->Lasers().size(), 2u);
    EXPECT_EQ(board->ObstacleAt({1, 0})->ObstacleColor(), Kestrova::ColorName::Blue);

    // Removing the mirror again.
    editor->_editObject = Editor::EditObject::Obstacle;
    Click({1, 0});
    Key(engine::KeyCode::Alpha1);
    EXPECT_EQ(board->ObstacleAt({1, 0}), nullptr);
}

}  // namespace
