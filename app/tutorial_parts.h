#pragma once
// The game screen's tutorials as the builder places them: the hand cursor and its runner.
//
//   app::RegisterTutorialParts();   // once, with the other templates
//   auto* tutorial = app::AddHandTutorial(screenRoot, gameCamera);

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace Shell {
class FirstLevelTutorialControler;
class GameSC;
class LogicGameTutorialController;
}  // namespace Shell

namespace app {

inline constexpr const char* kHandCursorTemplate = "Tutorials/HandCursor";
inline constexpr const char* kTutorialBubbleTemplate = "Tutorials/TutorialBubble";
// Bubble pictures by sprite id: the tail up in the middle, down in the middle, up near the left
// end, up near the right end, on the right side, on the left side.
inline constexpr int kBubbleTailUpRight = 3;
inline constexpr int kBubbleTailRight = 4;
inline constexpr int kBubbleTailLeft = 5;

void RegisterTutorialParts();
// The runner on its own object under `parent`, with the cursor's container and the timings.
Shell::LogicGameTutorialController* AddHandTutorial(engine::Transform* parent, engine::Camera* camera);

// The bubble runner on its own object under `parent`, with the bubble template and the delays;
// the caller lists the bubbles (`_bubblesProperties`).
Shell::FirstLevelTutorialControler* AddFirstLevelTutorial(engine::Transform* parent);

// Raises the like-button bubble `_delay` seconds after the game screen's level is in, on a
// screen without the toolbar bubbles (from the first completed level on); the bubble itself
// shows once per install. Its height and its text's fit `_room`, the rect it hangs from, as laid
// out by then.
class LikeBubbleTrigger : public engine::Component {
public:
    engine::Ref<Shell::GameSC> _gameSC;
    engine::Ref<Shell::FirstLevelTutorialControler> _tutorial;
    engine::Ref<engine::RectTransform> _room;
    float _delay = 1;

    void Start() override;

private:
    engine::Routine Run();
};

}  // namespace app
