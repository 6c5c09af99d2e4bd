#pragma once
// The scene "GameLabyrinth" of the labyrinth and its templates: the field block with its outer
// walls, corners and exits, the 3 x 3 maze tile and the panel place. No catalogue kind routes
// here; the scene opens on its own (--scene GameLabyrinth) and plays "Levels/Labyrinth/" + the
// level number. "GameLabyrinthMazeTest" prints one depth-first maze to the log.

namespace app {

inline constexpr const char* kLabyrinthScene = "GameLabyrinth";
inline constexpr const char* kLabyrinthMazeTestScene = "GameLabyrinthMazeTest";
inline constexpr const char* kLabyrinthBlock = "LabyrinthBlock";
inline constexpr const char* kLabyrinthTile = "LabyrinthTile";
inline constexpr const char* kLabyrinthPanelPlace = "LabyrinthPanelPlace";

void RegisterLabyrinthScene();

}  // namespace app
