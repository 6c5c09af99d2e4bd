#pragma once
// Two small parts kept beside the balance game: a list of ranks with their pictures and opening
// levels, and a component that holds its object at a stored position.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/render/texture.h"

namespace GameScripts::Weights {

struct RankingSO {
    struct Rank {
        engine::SpritePtr image;
        engine::SpritePtr fillImage;
        int level = 0;
        std::string name;
    };
    std::vector<Rank> ranks;
};

// Reads {"ranks": [{"image": "Ranks/rank1", "fillImage": "Ranks/rank1_fill", "level": 3,
// "name": "Novice"}]}; a picture path that is not there leaves that picture empty.
void from_json(const nlohmann::json& j, RankingSO& ranking);

// Once DefaultPos is written, puts its object back there every frame.
class RaycastAreaFixer : public engine::Component {
public:
    void Start() override {}
    void Update() override;

    bool IsActive() const { return _isActive; }
    engine::Vector3 DefaultPos() const { return _defaultPos; }
    void SetDefaultPos(engine::Vector3 position) {
        _defaultPos = position;
        _isActive = true;
    }

    // Editor-set; not read.
    engine::Ref<engine::Transform> _parent;

private:
    bool _isActive = false;
    engine::Vector3 _defaultPos;
};

}  // namespace GameScripts::Weights
