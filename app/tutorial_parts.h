#pragma once
// The game screen's tutorials as the builder places them: the hand cursor and its runner.
//
//   app::RegisterTutorialParts();   // once, with the other templates
//   auto* tutorial = app::AddHandTutorial(screenRoot, gameCamera);

#include "engine/core/engine.h"
#include "engine/render/camera.h"

namespace Shell {
class LogicGameTutorialController;
}

namespace app {

inline constexpr const char* kHandCursorTemplate = "Tutorials/HandCursor";

void RegisterTutorialParts();
// The runner on its own object under `parent`, with the cursor's container and the timings.
Shell::LogicGameTutorialController* AddHandTutorial(engine::Transform* parent, engine::Camera* camera);

}  // namespace app
