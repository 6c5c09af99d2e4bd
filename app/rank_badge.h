#pragma once
// The rank badge as the screens place it: the empty picture, the full picture filled from the
// bottom, the name-and-percent label, the tick of each percent and the burst of stars.
//
//   app::RegisterRankBadgeParts();   // once, with the other templates
//   Shell::RankVC* rank = app::MakeRankBadge(parent, "CurrentRank", {0.1f, 0.6f}, {0.45f, 0.8f});

#include <string>

#include "engine/core/engine.h"

namespace Shell {
class RankVC;
}

namespace app {

inline constexpr const char* kRankBurstParticlesTemplate = "Effects/RankBurstParticles";

void RegisterRankBadgeParts();
// The pictures take the upper part of the area and the label the rest.
Shell::RankVC* MakeRankBadge(engine::Transform* parent, const std::string& name, engine::Vector2 min,
                             engine::Vector2 max);

}  // namespace app
