/*
 * Answers questions about the physical screen from its pixel size and dpi, and sorts world points
 * into a grid of nine screen areas. The tablet test relies on the diagonal, which is held in a
 * static field shared by all callers. A change of screen size or dpi therefore reaches it only
 * after ResetScreenDiagonal.
 */
#include "core/utils/screen_helper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace Kestrova::Runtime::Utils {

float ScreenHelper::DeviceDiagonalSizeInInches() {
    // A negative value marks the diagonal as not yet computed.
    if (_diagonalInches < 0) {
        float dpi = engine::Screen::dpi();
        int w = engine::Screen::width(), h = engine::Screen::height();
        // Pixels over dpi give inches per side: 2048 by 1536 at 264 dpi comes to about 9.7.
        float diagonal = std::sqrt(std::pow(static_cast<float>(h) / dpi, 2.0f) +
                                   std::pow(static_cast<float>(w) / dpi, 2.0f));
        engine::Log::Info(
            engine::Format("-- Screen parameters:\n- screenWidth = {0}\n- screenHeight = {1}\n- "
                           "dpi = {2}\n- diagonalInches = {3}",
                           w, h, dpi, diagonal));
        // A negative or non-finite dpi is as unusable as none.
        if (engine::Mathf::Approximately(dpi, 0) || !(dpi > 0) || !std::isfinite(diagonal)) {
            engine::Log::Warning(
                "DPI is inavalid. Will set diagonal parameter to 6 inches (smaller than Tablet "
                "threshold)");
            diagonal = 6.0f;
        }
        // The fallback is cached as well, so the warning is not repeated on each call.
        _diagonalInches = diagonal;
    }
    return _diagonalInches;
}

void ScreenHelper::ResetScreenDiagonal() {
    _diagonalInches = -1.0f;
}

bool ScreenHelper::DeviceIsTablet() {
    float w = static_cast<float>(engine::Screen::width()),
          h = static_cast<float>(engine::Screen::height());
    float shorter = std::min(w, h);
    // A zero side gives an infinite ratio, which fails the tablet test without a division by zero.
    float ratio = shorter > 0 ? std::max(w, h) / shorter : engine::Mathf::Infinity;
    float diagonal = DeviceDiagonalSizeInInches();
    return ratio < 2.0f && diagonal >= c_tabletDiagonalThreshold;
}

namespace {
// 0 low, 1 middle (both bounds and NaN included), 2 high.
int Third(float v) {
    if (v < 0.33333334f) return 0;
    if (v > 0.6666667f) return 2;
    return 1;
}
}  // namespace

ScreenHelper::ScreenArea ScreenHelper::GetScreenAreaForPoint(engine::Vector3 position,
                                                             const engine::Camera* camera) {
    if (!camera) {
        engine::Log::Error("ScreenHelper : GetScreenAreaForPoint needs a camera");
        return ScreenArea::Invalid;
    }
    engine::Vector3 v = camera->WorldToViewportPoint(position);
    // Columns add 0 to 2 and rows 0, 3 or 6: (0.5, 0.8) gives 1 + 1 + 6 = 8, MiddleTop. Points off
    // the screen fall into the nearest edge area.
    return static_cast<ScreenArea>(1 + Third(v.x) + 3 * Third(v.y));
}

bool ScreenHelper::ScreenIsGalaxyFold() {
    // Width and height are compared in this order, so the same screen turned on its side does not
    // match.
    return engine::Mathf::Approximately(engine::Screen::dpi(), 362.0f) &&
           engine::Screen::width() == 1536 && engine::Screen::height() == 2152;
}

}  // namespace Kestrova::Runtime::Utils
