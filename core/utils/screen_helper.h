#pragma once
// Static screen metrics: physical diagonal, tablet test, screen thirds, one foldable screen.

#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace Kestrova::Runtime::Utils {

class ScreenHelper {
public:
    // The thirds of the screen, bottom row first, each row from left to right.
    enum class ScreenArea {
        Invalid = 0,
        BottomLeft = 1,
        MiddleBottom = 2,
        BottomRight = 3,
        MiddleLeft = 4,
        Middle = 5,
        MiddleRight = 6,
        TopLeft = 7,
        MiddleTop = 8,
        TopRight = 9,
    };

    static constexpr float c_tabletDiagonalThreshold = 7.0f;

    // Computed (and logged) on first use, then cached until ResetScreenDiagonal. An unusable dpi
    // gives 6 inches.
    static float DeviceDiagonalSizeInInches();
    static void ResetScreenDiagonal();
    // Sides in a ratio below 2 and a diagonal of at least 7 inches.
    static bool DeviceIsTablet();
    // The third of the screen where a world point appears; Invalid only without a camera.
    static ScreenArea GetScreenAreaForPoint(engine::Vector3 position, const engine::Camera* camera);
    static bool ScreenIsGalaxyFold();

private:
    static inline float _diagonalInches = -1.0f;
};

}  // namespace Kestrova::Runtime::Utils
