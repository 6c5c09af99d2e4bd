/*
 * Assembles the matchstick-equation scene, with digits made of seven stick places and signs made
 * of plain pictures. The controller joins two areas: a panel of sticks, using the spawner of the
 * matchstick-figures game, and an equation row whose spawner works with a validator on the same
 * object. The stick template comes from the matchstick-figures scene, so that scene's registration
 * must also have run before sticks are created.
 */
#include "app/quendle_sticks_equation_scene.h"

#include "app/quendle_scene_parts.h"
#include "app/quendle_sticks_scene.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/assets/resources.h"
#include "engine/render/texture.h"
#include "quendle/games/sticks_equation/sticks_equation.h"

namespace app {

namespace {

using namespace GameScripts::Sticks;

constexpr const char* kDigit = "SticksDigit";
// Runs parallel to kSignPictures: the same index gives a sign's template name and its picture, so
// a sign must be added to both arrays at the same position, and the registering loop's bound of 4
// raised with them.
constexpr const char* kSigns[] = {"SticksPlus", "SticksMinus", "SticksMultiply", "SticksEquals"};
constexpr const char* kSignPictures[] = {"Sticks/plus", "Sticks/minus", "Sticks/multiply", "Sticks/equals"};

// Centre of a segment relative to the digit's centre. With sticks one unit long, the upper right
// segment at (0.5, 0.5) runs from y 0 to y 1 and meets the top one at (0.5, 1).
struct Segment {
    float x, y;
    bool horizontal;
};
// Order numbers 0 to 6: top, upper right, lower right, bottom, lower left, upper left, middle.
constexpr Segment kSegments[] = {{0, 1, true},   {0.5f, 0.5f, false},  {0.5f, -0.5f, false}, {0, -1, true},
                                 {-0.5f, -0.5f, false}, {-0.5f, 0.5f, false}, {0, 0, true}};

// The seven centres outline a box 1 wide and 2 high. Sticks 0.3 thick add 0.15 on each side, which
// gives the outer collider of 1.3 by 2.3. Changing the segment positions or thickness means
// changing that size too, or the row would be fitted to the wrong cell.
engine::GameObject* BuildDigit(engine::Transform* parent) {
    engine::GameObject* digit = engine::GameObject::Create("Digit", parent);
    for (int i = 0; i < 7; ++i) {
        const Segment& s = kSegments[i];
        engine::GameObject* go = engine::GameObject::Create("Segment" + std::to_string(i), digit->transform());
        go->transform()->SetLocalPosition({s.x, s.y, 0});
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(engine::LoadSprite(s.horizontal ? "SticksFigures/place_horizontal" : "SticksFigures/place_vertical"));
        sr->SetSortingOrder(1);
        // The size is fixed, not read from the picture, so a slot has the same touch area even if
        // its picture does not load.
        go->AddComponent<engine::BoxCollider2D>()->SetSize(s.horizontal ? engine::Vector2{1.0f, 0.3f} : engine::Vector2{0.3f, 1.0f});
        auto* place = go->AddComponent<SticksPlace>();
        // The index in kSegments becomes the place's order number, so reordering that table would
        // change which segment a number refers to.
        place->_orderNumber = i;
        place->IsHorizontal = s.horizontal;
    }
    // the cell the row spawner fits into its place size
    digit->AddComponent<engine::BoxCollider2D>()->SetSize({1.3f, 2.3f});
    // Added after the loop, when the seven places already exist as children.
    digit->AddComponent<SticksNumber>();
    return digit;
}

void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("Sticks Camera", {0.13f, 0.2f, 0.27f, 1});
    engine::GameObject* game = quendle::CreateControllerObject("SticksGame");
    auto* controller = game->AddComponent<SticksGameController>();
    controller->_itemPrefab = engine::Template{kSticksItem};
    controller->_sticksPlaceConfigSo = engine::Resources::LoadConfig<SticksPlaceConfigSO>(SticksPlaceConfigSO::c_path);
    engine::GameObject* panel = engine::GameObject::Create("SticksPanel", game->transform());
    // Qualified in full because it belongs to the SticksFigures namespace, while this file opens
    // only the Sticks one.
    auto* panelSpawner = panel->AddComponent<GameScripts::SticksFigures::SticksPlaceSpawner>();
    panelSpawner->_cameraCalculator = base.calculator;
    controller->_placeSpawnerW = panelSpawner;
    // This field takes the panel object itself, whereas the one above takes the spawner component
    // on it.
    controller->_itemSpawner = panel;
    engine::GameObject* row = engine::GameObject::Create("EquationRow", game->transform());
    // The validator is filled before the row spawner receives it; it holds the digit patterns and
    // the same stick template as the controller.
    auto* validator = row->AddComponent<SticksNumberValidator>();
    validator->_numberPatterns = LoadNumberPatterns();
    validator->_stick = engine::Template{kSticksItem};
    auto* rowSpawner = row->AddComponent<SticksInteractiveRowSpawner>();
    rowSpawner->_sticksNumberPrefab = engine::Template{kDigit};
    rowSpawner->_cameraCalculator = base.calculator;
    rowSpawner->_numberValidator = validator;
    controller->_interactiveRowSpawner = rowSpawner;
    // One getter fills two controller fields, so both refer to the same object.
    auto* field = game->AddComponent<SticksRowFieldGetter>();
    controller->_rowField = field;
    controller->_baseGameFieldParametersGetter = field;
}

}  // namespace

void RegisterSticksEquationScene() {
    engine::Templates::Register(kDigit, BuildDigit);
    for (int i = 0; i < 4; ++i) {
        // The lambda copies this pointer, so each sign keeps its own picture after the loop ends.
        // The text is a string literal and outlives the registration.
        const char* picture = kSignPictures[i];
        engine::Templates::Register(kSigns[i], [picture](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("Sign", parent);
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->SetSprite(engine::LoadSprite(picture));
            sr->SetSortingOrder(1);
            return go;
        });
    }
    engine::SceneManager::Register(kSticksEquationScene, BuildScene);
}

}  // namespace app
