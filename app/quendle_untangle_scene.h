#pragma once
// The untangle scene "GameUntangle" and its templates: the point, the empty grid cell, the two
// halves of a line and the tutorial arrow.

namespace app {

void RegisterUntangleScene();

}  // namespace app
