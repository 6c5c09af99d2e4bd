/*
 * Sets up the find-the-differences game: pictures with round targets, a tap sound area, a sparkle
 * and an arrow are templates, and the scene itself holds the controller and its helpers.
 * Registration just stores the builders by name; the controller, the pictures and the particle
 * controller then refer to the templates through those names. The controller and the field getter
 * point at each other, so both are created before they are linked.
 */
#include "app/quendle_differences_scene.h"

#include "app/quendle_scene_parts.h"
#include "engine/physics/physics2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/framework/object_pool.h"
#include "quendle/games/differences/differences_game.h"

namespace app {

namespace {

using namespace GameScripts::Differences;

engine::GameObject* BuildPicture(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Picture", parent);
    go->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(1);
    // The picture carries the name of the point template, so targets can be created for it once
    // its level is known.
    go->AddComponent<DifferencesImage>()->_pointPrefab = engine::Template{kDifferencesPoint};
    return go;
}

engine::GameObject* BuildPoint(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Target", parent);
    // The collider sits on the target itself, so a press counts within 0.3 units of its centre,
    // whatever the size of the outline picture.
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    // No picture of its own: the order puts a press on the target before the picture behind it.
    go->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(5);
    // The outline is a child object, so it can be shown or hidden without switching off the
    // target's collider.
    engine::GameObject* outline = engine::GameObject::Create("Outline", go->transform());
    auto* sr = outline->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::LoadSprite("Differences/outline"));
    sr->SetSortingOrder(6);
    go->AddComponent<DifferencesPoint>()->_outline = outline;
    return go;
}

engine::GameObject* BuildTapSound(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("TapSound", parent);
    go->AddComponent<engine::BoxCollider2D>();
    go->AddComponent<DifferencesImageTapSoundPlayer>();
    return go;
}

engine::GameObject* BuildSparkle(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Sparkle", parent);
    auto* particles = go->AddComponent<engine::ParticleSystem>();
    particles->main().duration = 0.5f;
    particles->main().loop = false;
    particles->main().startLifetime = 0.4f;
    particles->main().startSpeed = 3;
    particles->main().startSize = 0.25f;
    // With a rate of zero, the particles come from the single burst: 14 at time 0. Each lives 0.4,
    // so all have gone before the duration of 0.5 ends, and at speed 3 they travel about 1.2
    // units. Looping is off, so the effect ends by itself.
    particles->emission().rateOverTime = 0;
    particles->emission().bursts = {{0, 14}};
    particles->SetSortingOrder(10);
    go->AddComponent<GameScripts::ParticleCallback>();
    return go;
}

void BuildScene(engine::Scene&) {
    // The base is kept because its camera calculator is handed to the field getter further down.
    quendle::SceneBase base = quendle::BuildSceneBase("Differences Camera", {0.2f, 0.23f, 0.3f, 1});
    engine::GameObject::Create("DifferencesTapTimer")->AddComponent<DifferencesTapTimer>();
    // The sparkle template goes to this separate object, not to the game controller.
    engine::GameObject::Create("ParticleController")->AddComponent<GameScripts::ParticleController>()->_particlePrefab =
        engine::Template{kDifferencesSparkle};
    engine::GameObject* game = quendle::CreateControllerObject("DifferencesGame");
    auto* controller = game->AddComponent<DifferencesGameController>();
    controller->_imagePrefab = engine::Template{kDifferencesPicture};
    controller->_tapSoundPlayer = engine::Template{kDifferencesTapSound};
    controller->_arrowPrefab = engine::Template{kDifferencesArrow};
    controller->_padding = 0.3f;
    controller->_distanceBetweenImages = 0.2f;
    controller->_lvlCompleteDelay = 0.8f;
    auto* getter = game->AddComponent<DifferencesGameFieldParametersGetter>();
    getter->_differencesGameController = controller;
    getter->_cameraCalculator = base.calculator;
    // This closes the circle between controller and getter. It has to follow the creation of both,
    // and leaving it out would give the controller no getter.
    controller->_baseGameFieldParametersGetter = getter;
}

}  // namespace

// The order of these calls is free, since BuildPicture runs later and only then uses the point's
// name. All of them must be done before the scene is opened.
void RegisterDifferencesScene() {
    engine::Templates::Register(kDifferencesPicture, BuildPicture);
    engine::Templates::Register(kDifferencesPoint, BuildPoint);
    engine::Templates::Register(kDifferencesTapSound, BuildTapSound);
    engine::Templates::Register(kDifferencesSparkle, BuildSparkle);
    engine::Templates::Register(kDifferencesArrow, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("Arrow", parent);
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(engine::LoadSprite("Differences/arrow"));
        // The arrow has the highest order in this scene, above the outline at 6 and the sparkle at
        // 10, so nothing built here hides it.
        sr->SetSortingOrder(20);
        return go;
    });
    engine::SceneManager::Register(kDifferencesScene, BuildScene);
}

}  // namespace app
