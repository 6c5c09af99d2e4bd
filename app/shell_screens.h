#pragma once
// The game's screens as scene builders: "SplashScene" (with the start-up manager and its
// manager templates), "MainMenuScene", "GameScene" and "LevelCompleteScene", and the templates
// of the start-up's policy and age popups.

#include <functional>
#include <memory>

namespace Kestrova {
class PopupsController;
}
namespace Kestrova::Runtime::Managers::Ads {
class IAdsProvider;
}
namespace engine {
class GameObject;
}
namespace app::ui {
struct ScreenFrame;
}

namespace app {

inline constexpr const char* kSplashSceneName = "SplashScene";

void RegisterShellScreens();

// The start-up manager with the app's manager templates, asking its policy and age questions
// through `popups`; inactive, it waits for its screen to start it. A screen opened without the
// splash adds an active one.
engine::GameObject* AddStartupManager(Kestrova::PopupsController* popups, bool active);

// Opened directly, without the splash, a screen starts the app itself; `onStarted` runs once at
// the end of start-up, before the screen's own wait for it resumes.
void StartAppIfOpenedDirectly(const ui::ScreenFrame& frame, std::function<void()> onStarted = {});

// The advert back end the start-up starts; null (the default) starts the configured one.
void SetAdsProviderForStartup(std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdsProvider> provider);

}  // namespace app
