#pragma once
// The matchstick-equation scene "GameSticks" and its templates: a seven-segment digit and the
// four signs. No catalogue kind routes here; the scene opens on its own (--scene GameSticks).

namespace app {

inline constexpr const char* kSticksEquationScene = "GameSticks";

void RegisterSticksEquationScene();

}  // namespace app
