/*
 * Starts the scene's game controller once the startup manager is ready, and passes game events on
 * through shared channels. Run finds the controller, waits, then calls its Setup with a callback
 * that activates its object. The Fire methods work separately from that: each logs its call and
 * sends one value, so the channels must be set before the first event or that event is lost.
 */
#include "quendle/framework/game_scene_controller.h"

#include "engine/assets/resources.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/scene_search.h"
#include "quendle/framework/singletons.h"

namespace GameScripts {

namespace {
constexpr const char* kTag = "[Quendle] GameSceneController : ";

template <class Channel, class T>
void FireOn(const std::shared_ptr<Channel>& channel, const char* name, const T& value) {
    // An unset channel is reported by its field name and the value is dropped, so the game itself
    // carries on.
    if (channel)
        channel->FireEvent(value);
    else
        engine::Log::Error(engine::Format("{0}{1} is not set; the shell will not hear it", kTag, name));
}
}  // namespace

// Fetches each channel by its key constant, with the type argument fixing the kind of value it
// carries. Until the fields are set, the Fire methods log errors instead of sending.
void GameSceneController::UseSharedChannels() {
    using engine::Resources;
    _gameCompletedEvent = Resources::Shared<BoolGameEvent>(Kestrova::kGameCompleteEventKey);
    _differencesCountOnChangedEvent = Resources::Shared<IntGameEvent>(Kestrova::kDifferencesCountEventKey);
    _sticksCountOnChanged = Resources::Shared<IntGameEvent>(Kestrova::kSticksCountEventKey);
    _squaresCountOnChanged = Resources::Shared<IntGameEvent>(Kestrova::kSquaresCountEventKey);
    _remainingTurnsOnChanged = Resources::Shared<IntGameEvent>(Kestrova::kRemainingTurnsEventKey);
    _sticksGameTypeEvent = Resources::Shared<Kestrova::SticksGameTypeEvent>(Kestrova::kSticksGameTypeEventKey);
}

void GameSceneController::Start() { StartRoutine(Run()); }

// Runs as a routine because it has to wait over several frames. With no controller in the scene it
// logs an error and ends before any waiting.
engine::Routine GameSceneController::Run() {
    _abstractGameController = FindInScene<Abstractions::AbstractGameController>(gameObject()->scene());
    if (!_abstractGameController) {
        engine::Log::Error("[Quendle] Add AbstractGameController to scene!");
        co_return;
    }
    while (!Managers::StartupManager::Instance()) co_await engine::NextFrame{};
    co_await Managers::StartupManager::WaitForInstanceCreatedAndInitialized();
    // The controller is read from its reference again, since it may have been destroyed during the
    // waits.
    Abstractions::AbstractGameController* controller = _abstractGameController.get();
    if (!controller) co_return;
    // The callback holds a reference to the object, not a raw pointer, and tests it when called,
    // so it does nothing if the object is gone by then.
    engine::Ref<engine::GameObject> controllerObject(controller->gameObject());
    controller->Setup(this, [controllerObject] {
        if (controllerObject) controllerObject->SetActive(true);
    });
}

void GameSceneController::FireGameCompletedEvent(bool success) {
    engine::Log::Info(std::string(kTag) + "FireGameCompletedEvent");
    FireOn(_gameCompletedEvent, "_gameCompletedEvent", success);
}

void GameSceneController::FireDifferencesCountOnChangedEvent(int count) {
    engine::Log::Info(engine::Format("{0}FireDifferencesCountOnChangedEvent {1}", kTag, count));
    FireOn(_differencesCountOnChangedEvent, "_differencesCountOnChangedEvent", count);
}

void GameSceneController::FireSticksCountOnChanged(int count) {
    engine::Log::Info(engine::Format("{0}FireSticksCountOnChanged {1}", kTag, count));
    FireOn(_sticksCountOnChanged, "_sticksCountOnChanged", count);
}

void GameSceneController::FireSquaresCountOnChanged(int count) {
    engine::Log::Info(engine::Format("{0}FireSquaresCountOnChanged {1}", kTag, count));
    FireOn(_squaresCountOnChanged, "_squaresCountOnChanged", count);
}

void GameSceneController::FireRemainingTurnsOnChanged(int count) {
    engine::Log::Info(engine::Format("{0}FireRemainingTurnsOnChanged {1}", kTag, count));
    FireOn(_remainingTurnsOnChanged, "_remainingTurnsOnChanged", count);
}

void GameSceneController::FireSticksGameTypeEvent(Kestrova::SticksGameType sticksGameType) {
    engine::Log::Info(engine::Format("{0}FireSticksGameTypeEvent {1}", kTag, sticksGameType));
    FireOn(_sticksGameTypeEvent, "_sticksGameTypeEvent", sticksGameType);
}

// Only logs the tap; no channel is fired.
void GameSceneController::OnUIButtonTapped(Kestrova::UIButtonType uIButtonType) {
    engine::Log::Info(engine::Format("{0}OnUIButtonTapped {1}", kTag, uIButtonType));
}

}  // namespace GameScripts
