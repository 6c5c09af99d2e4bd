#pragma once
// Plain records passed between the shell and a game.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"

namespace Kestrova {

// What a data getter answers for a kind: chiefly its number of levels.
class CommonLogicGameTypeData {
public:
    CommonLogicGameTypeData() = default;
    explicit CommonLogicGameTypeData(int gamesCount) : _gamesCount(gamesCount) {}
    virtual ~CommonLogicGameTypeData() = default;

    int GamesCount() const { return _gamesCount; }

private:
    friend void from_json(const nlohmann::json& j, CommonLogicGameTypeData& data);
    int _gamesCount = 0;
};

// Reads {"gamesCount": n}; a missing count stays 0.
void from_json(const nlohmann::json& j, CommonLogicGameTypeData& data);

// The piece a piece-picked or piece-dropped notification is about.
class PickedItemData {
public:
    explicit PickedItemData(engine::GameObject* go) : _go(go) {}
    // Null once the piece is destroyed.
    engine::GameObject* Go() const { return _go.get(); }

private:
    engine::Ref<engine::GameObject> _go;
};

}  // namespace Kestrova
