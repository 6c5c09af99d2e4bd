#pragma once
// The rotating-maze scene "GameMaze" and its templates: the maze board (its walls come from each
// level's layout), the ball, the bottom line and the tutorial arrow.

namespace app {

inline constexpr const char* kMazeScene = "GameMaze";
inline constexpr const char* kMazeBoard = "MazeBoard";
inline constexpr const char* kMazeBall = "MazeBall";
inline constexpr const char* kMazeBotLine = "MazeBotLine";
inline constexpr const char* kMazeArrow = "MazeArrow";

void RegisterMazeScene();

}  // namespace app
