#pragma once
// Splits a simple polygon into convex parts: ear clipping, then merging neighbouring parts while
// they stay convex and small enough.

#include <vector>

#include "engine/core/math.h"

namespace engine {

// Parts are counter-clockwise with at most `max_vertices` points each; the outline may be given
// in either winding. Repeated and collinear points are dropped; fewer than 3 points give none.
std::vector<std::vector<Vector2>> DecomposePolygon(const std::vector<Vector2>& outline,
                                                   int max_vertices);

}  // namespace engine
