#pragma once
// A copy of a live UI object and its children, made at run time (templates build new objects;
// this copies one as it is now).
//
//   RectTransform* copy = CopyUiObject(element, flights->transform());
//
// Each object keeps its name, tag, layer, active state and rectangle; each component of the
// engine's UI kinds is copied with its settings and enabled state: pictures and texts (colour,
// tint, raycast target), canvas groups, layout elements, layout groups, fitters and masks. Other
// components (a game's own scripts, selectables with their listeners, nested canvases, scroll
// views) are not copied. Children that are not rectangles are left out.

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The copy under `parent`, placed as the source is inside its own parent; null for no source.
RectTransform* CopyUiObject(const RectTransform* source, Transform* parent);

}  // namespace engine
