/*
 * Supplies the building steps that the board scenes have in common: a sprite renderer, a camera
 * with an optional backdrop, the adapter that ties a scene's parts together, and the registration
 * of a kind's assets. A scene builder typically starts with the camera and ends with the adapter,
 * since the adapter stores pointers to the finished parts.
 */
#include "app/pollund_scene_parts.h"

#include "contract/game_events.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/assets/resources.h"
#include "shell/core/logic_games_catalogue.h"

namespace app::pollund {

engine::SpriteRenderer* AddSprite(engine::GameObject* go, const char* picture, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    // With a null picture the renderer is still created and ordered, and its sprite is left for
    // the caller to set.
    if (picture) r->SetSprite(engine::LoadSprite(picture));
    r->SetSortingOrder(order);
    return r;
}

engine::Camera* AddBoardCamera(const char* name, engine::Color color, const char* background_picture,
                               float background_scale) {
    engine::GameObject* cameraObject = engine::GameObject::Create(name);
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(3);
    camera->SetBackgroundColor(color);
    if (background_picture) {
        engine::GameObject* background = engine::GameObject::Create("Background", cameraObject->transform());
        // The position is relative to the camera: 20 units ahead of z -10 puts the picture at
        // world z 10, behind a board at z 0. As a child it also follows the camera when that
        // moves.
        background->transform()->SetLocalPosition({0, 0, 20});
        background->transform()->SetLocalScale({background_scale, background_scale, 1});
        AddSprite(background, background_picture, -10);
    }
    return camera;
}

Kestrova::BaseGameLoaderAdapter* AddLoaderAdapter(engine::GameObject* game,
                                                  Kestrova::BaseGameSceneController* controller,
                                                  Kestrova::BaseGameFieldParametersGetter* field,
                                                  Kestrova::BaseTutorialParametersGetter* tutorial,
                                                  engine::Camera* camera) {
    // The pointers are stored as given, without a check, so the caller must have created these
    // components already. The adapter is returned so that a scene can adjust it further.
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
    // Loader and data getter share ownership of one config, so both describe the same levels. They
    // go into the same registry, which is why each needs its own name.
    Shell::LogicGameAssets::Register(loader_name, std::make_shared<Kestrova::GameLoader>(levels_config));
    Shell::LogicGameAssets::Register(data_getter_name,
                                     std::make_shared<Kestrova::BaseGameTypeDataGetter>(levels_config));
}

}  // namespace app::pollund
