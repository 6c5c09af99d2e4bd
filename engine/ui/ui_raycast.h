#pragma once
// Which UI graphics lie under a screen point.

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"

namespace engine {

// Every active, enabled graphic with raycastTarget whose rect contains the point (pixels,
// origin bottom-left), that no mask above clips away and no CanvasGroup with blocksRaycasts
// off covers. Topmost first: overlay canvases before camera and world canvases (higher
// sortingOrder first; camera canvases by camera depth, sorting layer, order, then nearer
// first), then later-drawn graphics first within a canvas.
std::vector<RaycastResult> RaycastUI(Vector2 screen_position);

}  // namespace engine
