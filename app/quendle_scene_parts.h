#pragma once
// What every Quendle kind's scene ("Game" + type string) is made of besides its own controller:
// the game camera with the layout calculator and the pointer raycaster, the panel set standing for
// the shell's toolbars, the scene bridge on the shared channels, and the family's start-up manager
// with its manager templates. Also the registration of the family's templates and of the eleven
// kinds' loader and data-getter assets.
//
//   void BuildGameWeights(engine::Scene&) {
//       app::quendle::SceneBase base = app::quendle::BuildSceneBase("Weights Camera");
//       engine::GameObject* game = app::quendle::CreateControllerObject("WeightsGame");
//       auto* controller = game->AddComponent<WeightsController>();
//       ...set the controller's editor-set fields, using base.calculator...
//   }
//   engine::SceneManager::Register("GameWeights", BuildGameWeights);

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "quendle/framework/game_scene_controller.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/screen_metrics.h"

namespace app::quendle {

inline constexpr const char* kPanelSetTemplate = "QuendlePanelSet";
inline constexpr const char* kPanelRowTemplate = "QuendlePanelRow";
inline constexpr const char* kCoroutinerTemplate = "QuendleCoroutiner";
inline constexpr const char* kAudioManagerTemplate = "QuendleAudioManager";
inline constexpr const char* kAudioBtnSubscriberTemplate = "QuendleAudioBtnSubscriber";
// The family's start-up manager with its manager templates (the routine runner, the audio manager
// and the buttons' tap-sound subscriber). Every game scene holds one; the shell's start-up lists
// it too, so that the family's singletons serve the shell's screens from the first one on.
inline constexpr const char* kFamilyStartupTemplate = "QuendleStartupManager";
// The family's default panel place (a WeightsItemPlace on a square picture with a box collider),
// named by "Default/BasePlaceConfigSO".
inline constexpr const char* kWeightsItemPlaceTemplate = "WeightsItemPlace";
// Folder of the loader and data-getter assets, one pair per kind: <Type>Loader, <Type>DataGetter.
inline constexpr const char* kKindAssetsFolder = GameScripts::c_kindAssetsFolder;

struct SceneBase {
    engine::Camera* camera = nullptr;
    GameScripts::CameraCalculator* calculator = nullptr;
    GameScripts::CanvasLoader* canvasLoader = nullptr;
    GameScripts::GameSceneController* bridge = nullptr;
};

// The shared parts, created in the scene being built. The camera starts at orthographic size 5,
// ten units in front of the origin.
SceneBase BuildSceneBase(const char* cameraName, engine::Color background = {0.12f, 0.14f, 0.2f, 1});
// The family's start-up manager (kFamilyStartupTemplate), under `parent` or in the scene being built.
engine::GameObject* BuildFamilyStartup(engine::Transform* parent);
// An object with a sprite renderer showing `picture` at that sorting order.
engine::GameObject* SpriteObject(const char* name, const char* picture, engine::Transform* parent, int order,
                                 float pixelsPerUnit = 100);
// An object for the kind's controller: inactive until the bridge has set the controller up.
engine::GameObject* CreateControllerObject(const char* name);

// Registers the templates above and, for every kind, "<Type>Loader" and "<Type>DataGetter" from
// the assets in kKindAssetsFolder, so a registry entry can name them.
void RegisterQuendleFramework();

}  // namespace app::quendle
