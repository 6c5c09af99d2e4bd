#pragma once
// The unblock scene "GameUnblock" and its templates: the board square (with its border pictures
// and the exit arrow), the exit picture, one block per representation code and the arrow.

namespace app {

inline constexpr const char* kUnblockScene = "GameUnblock";
inline constexpr const char* kUnblockSquare = "UnblockSquare";
inline constexpr const char* kUnblockExitSprite = "UnblockExitSprite";
inline constexpr const char* kUnblockArrow = "UnblockArrow";

void RegisterUnblockScene();

}  // namespace app
