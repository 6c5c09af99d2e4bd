#pragma once
// The spot-the-differences scene "GameDifferences" and its templates: the picture (its sprite and
// targets come from each level's asset), a target with its outline, the tap-sound object behind
// each picture, the sparkle of a find and the tutorial arrow.

namespace app {

inline constexpr const char* kDifferencesScene = "GameDifferences";
inline constexpr const char* kDifferencesPicture = "DifferencesPicture";
inline constexpr const char* kDifferencesPoint = "DifferencesPoint";
inline constexpr const char* kDifferencesTapSound = "DifferencesTapSound";
inline constexpr const char* kDifferencesSparkle = "DifferencesSparkle";
inline constexpr const char* kDifferencesArrow = "DifferencesArrow";

void RegisterDifferencesScene();

}  // namespace app
