#pragma once
// A scene that shows what the engine draws: sprites, lines, a mesh, texts, a filled image,
// a scroll list and a running tween. Used by tests, benchmarks and `game --scene Demo`.

namespace app {

void RegisterDemoScene();

// Positions the demo places things at, for tests that look at pixels (world units).
struct DemoLayout {
    static constexpr float kCameraSize = 5.0f;  // half the screen height in world units
    static constexpr float kRedSquareX = -2.0f;
    static constexpr float kRedSquareY = 2.5f;
    static constexpr float kBlueCircleX = 2.0f;
    static constexpr float kBlueCircleY = 2.5f;
};

}  // namespace app
