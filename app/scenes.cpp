#include "app/scenes.h"

#include "app/contract_scenes.h"
#include "app/consent_popups.h"
#include "app/demo_scene.h"
#include "app/pollund_laser_scene.h"
#include "app/pollund_memory_scene.h"
#include "app/pollund_pipes_scene.h"
#include "app/pollund_puzzle_scene.h"
#include "app/pollund_ropes_scene.h"
#include "engine/core/engine.h"

namespace app {

void RegisterAll() {
    RegisterDemoScene();
    RegisterContractScenes();
    RegisterConsentPopups();
    RegisterPollundPuzzleScene();
    RegisterPollundMemoryScene();
    RegisterPollundPipesScene();
    RegisterPollundRopesScene();
    RegisterPollundLaserScene();
}

// The demo stands in until the splash screen exists.
std::string FirstScene() { return "Demo"; }

}  // namespace app
