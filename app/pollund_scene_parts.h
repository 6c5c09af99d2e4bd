#pragma once
// Pieces every Pollund kind's scene builder shares.

#include <memory>

#include "pollund/core/game_scene.h"
#include "pollund/core/levels.h"

namespace engine {
class SpriteRenderer;
}

namespace app::pollund {

engine::SpriteRenderer* AddSprite(engine::GameObject* go, const char* picture, int order);

// The board's camera, ten units in front of the origin; with a picture, a background behind the
// board, scaled by `background_scale`.
engine::Camera* AddBoardCamera(const char* name, engine::Color color, const char* background_picture = nullptr,
                               float background_scale = 1);

// The adapter through which the shell reaches the kind, wired to the scene's parts and the
// shared completion channel.
Kestrova::BaseGameLoaderAdapter* AddLoaderAdapter(engine::GameObject* game,
                                                  Kestrova::BaseGameSceneController* controller,
                                                  Kestrova::BaseGameFieldParametersGetter* field,
                                                  Kestrova::BaseTutorialParametersGetter* tutorial,
                                                  engine::Camera* camera);

// The kind's loader and data getter, under the names the shell's registry uses.
void RegisterKindAssets(const char* loader_name, const char* data_getter_name,
                        std::shared_ptr<Kestrova::BaseLevelsConfig> levels_config);

}  // namespace app::pollund
