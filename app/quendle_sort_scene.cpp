/*
 * Assembles the ball-sort scene and registers the templates it is filled from. RegisterSortScene
 * ties names to build functions, and the scene manager runs BuildScene when the scene is opened.
 * BuildScene creates no tubes or balls: it wires a controller, a tube manager and a field getter
 * around one shared manager object, and hands over the arrow and burst as templates. Drawing order
 * is fixed across the pieces: balls at 1, marks at 2, the arrow at 20 and the burst at 30.
 */
#include "app/quendle_sort_scene.h"

#include <string>

#include "app/quendle_scene_parts.h"
#include "engine/assets/resources.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "quendle/framework/object_pool.h"
#include "quendle/games/sort/sort_controller.h"

namespace app {

namespace {

using namespace GameScripts::Sort;

// Accepts a built string where SpriteObject wants a C string; the pointer is valid for the length
// of the call.
engine::GameObject* Sprite(const char* name, const std::string& picture, engine::Transform* parent, int order) {
    return quendle::SpriteObject(name, picture.c_str(), parent, order);
}

// The mark is a child of the ball, so it moves with it, and its order of 2 keeps it drawn over the
// ball's 1. The first mark picture is the starting one.
engine::GameObject* BuildBall(engine::Transform* parent) {
    engine::GameObject* go = Sprite("Ball", "Sort/ball", parent, 1);
    go->AddComponent<SortItem>();
    Sprite("Mark", "Sort/mark_1", go->transform(), 2);
    return go;
}

// A single puff: the continuous rate is zero, so the 24 particles all come from the burst at time
// 0. Lifetime equals duration, so the last particle fades as the system's 0.6 seconds end. At
// speed 2.5 a particle covers about 1.5 units in that time, gravity aside. Looping is off, as a
// repeating burst would not finish.
engine::GameObject* BuildBurst(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("SortBurst", parent);
    auto* system = go->AddComponent<engine::ParticleSystem>();
    system->main().loop = false;
    system->main().duration = 0.6f;
    system->main().startLifetime = 0.6f;
    system->main().startSpeed = 2.5f;
    system->main().startSize = 0.12f;
    system->main().gravityModifier = 0.2f;
    system->emission().rateOverTime = 0;
    system->emission().bursts = {{0, 24}};
    system->SetSortingOrder(30);
    go->AddComponent<GameScripts::ParticleCallback>();
    return go;
}

// Everything hangs under the inactive controller object, so all references are in place before any
// of it is activated.
void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("Sort Camera", {0.16f, 0.17f, 0.27f, 1});
    engine::GameObject* game = quendle::CreateControllerObject("SortGame");
    auto* controller = game->AddComponent<SortGameController>();
    controller->_arrowPrefab = engine::Template{kSortArrow};
    controller->_lvlCompleteDelay = 0.8f;

    engine::GameObject* tubes = engine::GameObject::Create("Tubes", game->transform());
    auto* manager = tubes->AddComponent<SortPlaceContainerManager>();
    // The manager gets both its layout data and the camera calculator here, before the controller
    // is given the manager.
    manager->_data = engine::Resources::LoadConfig<SortPlaceContainerDataSO>(SortPlaceContainerDataSO::c_path);
    manager->_cameraCalculator = base.calculator;
    controller->_containerManager = manager;

    // The getter reads the same manager the controller uses, so both work from one set of tubes.
    auto* getter = game->AddComponent<SortGameFieldParametersGetter>();
    getter->_containerManager = manager;
    controller->_baseGameFieldParametersGetter = getter;

    engine::GameObject* particles = engine::GameObject::Create("ParticleController", game->transform());
    particles->AddComponent<GameScripts::ParticleController>()->_particlePrefab = engine::Template{kSortBurst};
}

}  // namespace

void RegisterSortScene() {
    engine::Templates::Register(kSortTube, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("Tube", parent);
        // takes the drop of a ball dragged by its own handlers, when a ball is made draggable
        go->AddComponent<SortPlaceContainer>()->SetIsActive(true);
        return go;
    });
    engine::Templates::Register(kSortBall, BuildBall);
    engine::Templates::Register(kSortBallPlace, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("BallPlace", parent);
        go->AddComponent<SortItemPlace>();
        return go;
    });
    engine::Templates::Register(kSortArrow, [](engine::Transform* parent) {
        // The picture's tip, not its middle, sits on the point the arrow is moved to.
        engine::GameObject* root = engine::GameObject::Create("Arrow", parent);
        // The picture is a child raised by 0.4, so code that moves the root places the tip and
        // need not know the offset.
        engine::GameObject* picture = Sprite("ArrowPicture", "Sort/arrow", root->transform(), 20);
        picture->transform()->SetLocalPosition({0, 0.4f, 0});
        return root;
    });
    engine::Templates::Register(kSortBurst, BuildBurst);
    engine::SceneManager::Register(kSortScene, BuildScene);
}

}  // namespace app
