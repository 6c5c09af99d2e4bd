#include "app/pollund_scene_parts.h"

#include "contract/game_events.h"
#include "engine/render/camera.h"
#include "engine/assets/resources.h"
#include "shell/core/logic_games_catalogue.h"

namespace app::pollund {

Kestrova::BaseGameLoaderAdapter* AddLoaderAdapter(engine::GameObject* game,
                                                  Kestrova::BaseGameSceneController* controller,
                                                  Kestrova::BaseGameFieldParametersGetter* field,
                                                  Kestrova::BaseTutorialParametersGetter* tutorial,
                                                  engine::Camera* camera) {
    auto* adapter = game->AddComponent<Kestrova::BaseGameLoaderAdapter>();
    adapter->_gameSceneController = controller;
    adapter->_gameFieldParametersGetter = field;
    adapter->_tutorialParametersGetter = tutorial;
    adapter->_camera = camera;
    adapter->_gameDidCompleteEvent =
        engine::Resources::Shared<Kestrova::Runtime::Managers::Events::BoolGameEvent>(Kestrova::kGameCompleteEventKey);
    return adapter;
}

void RegisterKindAssets(const char* loader_name, const char* data_getter_name,
                        std::shared_ptr<Kestrova::BaseLevelsConfig> levels_config) {
    Shell::LogicGameAssets::Register(loader_name, std::make_shared<Kestrova::GameLoader>(levels_config));
    Shell::LogicGameAssets::Register(data_getter_name,
                                     std::make_shared<Kestrova::BaseGameTypeDataGetter>(levels_config));
}

}  // namespace app::pollund
