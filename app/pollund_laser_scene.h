#pragma once
// The laser kind's scene, item templates and levels config, and its loader and data getter
// registered for the shell as "LasersLoader" and "LasersDataGetter".

#include <memory>

#include "pollund/laser/laser_board.h"

namespace app {

inline constexpr const char* kPollundLaserSceneName = "PollundLaserScene";
inline constexpr const char* kPollundLaserLevelsPath = "Lasers/Levels/laser_levels";
inline constexpr const char* kPollundLaserTileTemplate = "PollundLaserTile";
inline constexpr const char* kPollundLaserObstacleTemplate = "PollundLaserObstacle";
inline constexpr const char* kPollundLaserBeamTemplate = "PollundLaserBeam";
inline constexpr const char* kPollundLaserTargetTemplate = "PollundLaserTarget";
inline constexpr const char* kPollundLaserLightDotTemplate = "PollundLaserLightDot";
// Sound cue channels: a mirror picked up, and put down.
inline constexpr const char* kPollundLaserPickSoundKey = "Events/LaserPickSoundEvent";
inline constexpr const char* kPollundLaserDropSoundKey = "Events/LaserDropSoundEvent";
// The hand tutorial of level 1: its mirror, and the cell where it wins.
inline constexpr engine::Vector2 kPollundLaserTutorialFirst{2, 2};
inline constexpr engine::Vector2 kPollundLaserTutorialWinning{2, 0};

// One shared config: the scene above, the shipped levels file, the colours and beam width.
std::shared_ptr<Kestrova::LaserLevelsConfig> PollundLaserLevelsConfig();

void RegisterPollundLaserScene();

}  // namespace app
