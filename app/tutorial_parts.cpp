#include "app/tutorial_parts.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "shell/ui/logic_game_tutorial.h"

namespace app {

using namespace engine;

namespace {

// The hand with its pivot on the fingertip, so a tap lands where the finger points.
SpritePtr HandSprite() {
    SpritePtr whole = LoadSprite("UI/hand");
    if (!whole) return nullptr;
    return Sprite::Create(whole->texture, whole->rect, {52.0f / 128, 1 - 10.0f / 160}, 100);
}

}  // namespace

void RegisterTutorialParts() {
    Templates::Register(kHandCursorTemplate, [](Transform* parent) {
        GameObject* go = GameObject::Create("HandCursor", parent);
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->SetSprite(HandSprite());
        renderer->SetSortingOrder(1000);
        return go;
    });
}

Shell::LogicGameTutorialController* AddHandTutorial(Transform* parent, Camera* camera) {
    GameObject* go = GameObject::Create("LogicGameTutorialController", parent);
    auto* tutorial = go->AddComponent<Shell::LogicGameTutorialController>();
    tutorial->_camera = camera;
    tutorial->_container = GameObject::Create("TutorialContainer", go->transform());
    tutorial->_cursorPrefab = Template{kHandCursorTemplate};
    tutorial->_cursorScaleModifier = 0.2f;
    auto& parameters = tutorial->_tutorialAnimationParameters;
    parameters.cursorPrefab = Template{kHandCursorTemplate};
    parameters.delayBetweenActions = 0.3f;
    parameters.tapAnimationParameters.scaleSize = 0.8f;
    parameters.tapAnimationParameters.duration = 0.5f;
    parameters.moveAnimationParameters.moveType = Shell::MoveAnimation::MoveType::Single;
    parameters.moveAnimationParameters.durationBetween2Points = 0.8f;
    return tutorial;
}

}  // namespace app
