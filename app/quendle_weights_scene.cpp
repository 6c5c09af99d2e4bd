/*
 * Sets up the balance game in code: a stone template, an arrow template and a builder for the
 * scene. BuildScene makes a model with a stand, a visible beam, an unseen copy of the beam and two
 * pans, all placed from the shared beam constants, and links them to the controller. The stones
 * are not placed here; the controller gets their template and one picture per weight. Positions
 * under the model are local to it, so scaling the model keeps the parts together.
 */
#include "app/quendle_weights_scene.h"

#include <string>

#include "app/quendle_scene_parts.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/world_text.h"
#include "quendle/games/weights/weights_game_controller.h"

namespace app {

namespace {

using namespace GameScripts::Weights;

// Model units: the beam turns about (0, kBeamY); its ends, where the pans hang, are kBeamHalf
// from the middle; a pan's centre is kHang below the end it hangs from.
constexpr float kBeamY = 1.6f;
// The pans and the pivots on the beam copy both use this distance, so they stay in line when it
// changes.
constexpr float kBeamHalf = 2.4f;
// With the beam at 1.6 a pan's centre rests at 1.6 - 1.22 = 0.38.
constexpr float kHang = 1.22f;
// The stone picture's pebble lies in the lower part of its square.
constexpr float kPebbleY = -0.145f;

using quendle::SpriteObject;

// The picture is loaded at 200 pixels a unit, the same as the weight pictures in BuildScene, so
// replacing one with another of equal pixel size keeps the stone's size.
engine::GameObject* BuildStone(engine::Transform* parent) {
    engine::GameObject* go = SpriteObject("Stone", "Weights/stone", parent, 10, 200);
    auto* sr = go->GetComponent<engine::SpriteRenderer>();
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    // Covers the pebble and not the whole square: with the offset below it spans from -0.295 to
    // 0.005 in height.
    box->SetSize({0.56f, 0.3f});
    box->SetOffset({0, kPebbleY});
    auto* stone = go->AddComponent<WeightsItem>();
    stone->_spriteRenderer = sr;
    stone->_collider2D = box;

    engine::GameObject* label = engine::GameObject::Create("Label", go->transform());
    label->transform()->SetLocalPosition({0, kPebbleY, 0});
    auto* text = label->AddComponent<engine::WorldText>();
    text->SetFontSize(44);
    text->SetCharacterSize(0.032f);
    text->SetAnchor(engine::TextAnchor::MiddleCenter);
    text->SetAlignment(engine::TextAlignment::Center);
    text->SetColor({0.1f, 0.08f, 0.06f, 1});
    text->SetFontStyle(engine::FontStyle::Bold);
    // One above the stone's order of 10, or the number could be hidden behind its own stone.
    text->SetSortingOrder(11);
    return go;
}

// The pan is a child of the model and not of the beam, so it does not tilt when the beam turns and
// has to be moved separately.
WeightsPlaceContainer* BuildPan(const char* name, engine::Transform* model, float x) {
    engine::GameObject* go = SpriteObject(name, "Weights/pan", model, 3);
    // This is the rest position of the matching pivot on the beam copy: x is plus or minus 2.4, y
    // is 0.38.
    go->transform()->SetLocalPosition({x, kBeamY - kHang, 0});
    // With centres at -2.4 and 2.4 and a width of 2.2, the two colliders reach no nearer to the
    // middle than 1.3, so they cannot overlap at rest.
    go->AddComponent<engine::BoxCollider2D>()->SetSize({2.2f, 2.6f});
    auto* pan = go->AddComponent<WeightsPlaceContainer>();
    pan->SetIsActive(true);
    pan->_placePrefab = engine::Template{quendle::kWeightsItemPlaceTemplate};
    pan->_animationStep = 0.03f;
    pan->_scalePlacesInARow = 3;
    pan->_scalePlacesInARowPadding = 1.2f;
    pan->_bottomColumnTopPointOffset = 0.38f;
    return pan;
}

void BuildScene(engine::Scene&) {
    quendle::SceneBase base = quendle::BuildSceneBase("Weights Camera", {0.16f, 0.2f, 0.26f, 1});
    engine::GameObject* game = quendle::CreateControllerObject("WeightsGame");
    auto* controller = game->AddComponent<WeightsGameController>();
    controller->_itemPrefab = engine::Template{kWeightsStone};
    controller->_arrowPrefab = engine::Template{kWeightsArrow};
    controller->_maxYDiff = 0.5f;
    // The pictures are appended from weight 1 up, so weight w is at index w - 1 and the picture
    // for 9 is at index 8.
    for (int weight = 1; weight <= 9; ++weight)
        controller->_weightSprites.push_back(engine::LoadSprite("Weights/stone_" + std::to_string(weight), 200));

    engine::GameObject* panel = engine::GameObject::Create("WeightsPanel", game->transform());
    auto* panelSpawner = panel->AddComponent<WeightsPlaceSpawner>();
    panelSpawner->_cameraCalculator = base.calculator;
    controller->_placeSpawnerW = panelSpawner;
    controller->_itemSpawner = panel;

    // The balance model, fitted to the screen when the controller is activated.
    engine::GameObject* model = engine::GameObject::Create("WeightsModel", game->transform());
    // The box spans -3.6 to 3.6 across and -2.65 to 1.95 in height, which encloses both pans at
    // rest.
    auto* box = model->AddComponent<engine::BoxCollider2D>();
    box->SetSize({7.2f, 4.6f});
    box->SetOffset({0, -0.35f});
    auto* scaler = model->AddComponent<WeightsScaler>();
    // The stand's centre is at 1.6 - 2.0 = -0.4. Its order of 2 puts it behind the pans (3) and
    // the beam (4).
    SpriteObject("Stand", "Weights/stand", model->transform(), 2)->transform()->SetLocalPosition({0, kBeamY - 2.0f, 0});

    engine::GameObject* beam = SpriteObject("Beam", "Weights/beam", model->transform(), 4);
    beam->transform()->SetLocalPosition({0, kBeamY, 0});
    auto* rotating = beam->AddComponent<WeightsRotatingPart>();
    rotating->_rotationStep = 0.5f;
    controller->_rotatingPart = rotating;

    // The copy has no picture and is a sibling of the beam at the same position, so turning both
    // by one angle puts the copy's points where the visible beam's ends are.
    engine::GameObject* copy = engine::GameObject::Create("BeamCopy", model->transform());
    copy->transform()->SetLocalPosition({0, kBeamY, 0});
    auto* invisible = copy->AddComponent<WeightsRotatingPartInvisible>();
    auto point = [&](const char* name, float x, float y) {
        engine::GameObject* p = engine::GameObject::Create(name, copy->transform());
        p->transform()->SetLocalPosition({x, y, 0});
        return engine::Ref<engine::Transform>(p->transform());
    };
    // The pivots lie kHang below the ends and swing sideways as the copy turns; the fixers lie on
    // the ends themselves. A counterclockwise turn of 10 degrees takes the left pivot to about
    // (-2.15, -1.62) and the left fixer to about (-2.36, -0.42), measured from the copy's centre.
    invisible->_leftPivot = point("LeftPivot", -kBeamHalf, -kHang);
    invisible->_rightPivot = point("RightPivot", kBeamHalf, -kHang);
    invisible->_leftPivotFixer = point("LeftPivotFixer", -kBeamHalf, 0);
    invisible->_rightPivotFixer = point("RightPivotFixer", kBeamHalf, 0);
    controller->_rotatingPartInvisible = invisible;

    // Left goes in first, so index 0 is the left pan and index 1 the right one.
    controller->_weightsContainers.emplace_back(BuildPan("LeftPan", model->transform(), -kBeamHalf));
    controller->_weightsContainers.emplace_back(BuildPan("RightPan", model->transform(), kBeamHalf));

    auto* getter = game->AddComponent<WeightGameFieldParametersGetter>();
    getter->_gameFieldSize = {5.2f, 3.6f};
    getter->_gameFieldPosition = {0, -0.25f};
    controller->_baseGameFieldParametersGetter = getter;
    // The scaler was added before the getter existed, so it is linked last. It shares the
    // controller's getter, and both work from one field size and position.
    scaler->_fieldParameters = getter;
}

}  // namespace

void RegisterWeightsScene() {
    engine::Templates::Register(kWeightsStone, BuildStone);
    engine::Templates::Register(kWeightsArrow, [](engine::Transform* parent) {
        engine::GameObject* go = SpriteObject("Arrow", "Weights/arrow", parent, 20);
        go->transform()->SetLocalScale({0.6f, 0.6f, 1});
        return go;
    });
    engine::SceneManager::Register(kWeightsScene, BuildScene);
}

}  // namespace app
