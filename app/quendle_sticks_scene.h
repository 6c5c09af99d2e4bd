#pragma once
// The matchstick-figures scene "GameSticksFigures" and its templates: the horizontal and vertical
// field places, the panel place, the stick and the tutorial arrow.

namespace app {

inline constexpr const char* kSticksFiguresScene = "GameSticksFigures";
inline constexpr const char* kSticksHorizontalPlace = "SticksHorizontalPlace";
inline constexpr const char* kSticksVerticalPlace = "SticksVerticalPlace";
inline constexpr const char* kSticksPanelPlace = "SticksPanelPlace";
inline constexpr const char* kSticksItem = "SticksItem";
inline constexpr const char* kSticksArrow = "SticksArrow";

void RegisterSticksFiguresScene();

}  // namespace app
