#pragma once
// The ball-sort scene "GameSort" and its templates: the tube, the ball with its mark, the ball
// slot, the tutorial arrow and the burst of a finished tube.

namespace app {

inline constexpr const char* kSortScene = "GameSort";
inline constexpr const char* kSortTube = "SortTube";
inline constexpr const char* kSortBall = "SortBall";
inline constexpr const char* kSortBallPlace = "SortBallPlace";
inline constexpr const char* kSortArrow = "SortArrow";
inline constexpr const char* kSortBurst = "SortBurst";

void RegisterSortScene();

}  // namespace app
