#pragma once
// The balance scene "GameWeights" and its templates: the stone and the tutorial arrow. The pans'
// stone places are the family's WeightsItemPlace template.

namespace app {

inline constexpr const char* kWeightsScene = "GameWeights";
inline constexpr const char* kWeightsStone = "WeightsStone";
inline constexpr const char* kWeightsArrow = "WeightsArrow";

void RegisterWeightsScene();

}  // namespace app
