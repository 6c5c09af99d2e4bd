/*
 * Two strands run this screen: a coroutine begun in Start, and two start-up events subscribed in
 * OnEnable and removed in OnDisable. The coroutine prepares the line, plays the logo and then
 * activates the start-up object. From there the events take over, the step event moving the line
 * and the finish event starting music and a last wait before the main menu opens.
 */
#include "shell/screens/splash_sc.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "shell/core/scenes_helper.h"
#include "shell/core/settings_manager.h"
#include "shell/core/shell_extensions.h"
#include "shell/core/startup_manager.h"
#include "shell/screens/game_texts.h"
#include "shell/ui/line_progress_vc.h"
#include "shell/ui/sound_components.h"
#include "core/sound/sounds_manager.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
}  // namespace

void SplashSC::OnEnable() {
    engine::Ref<SplashSC> self(this);
    // Each listener holds a Ref and tests it before use, so an event that comes when the component
    // is gone does nothing.
    _stepToken = StartupManager::InitializationStepIndexDidDone.Add([self](int index) {
        if (self) self->UpdateProgressLine(index);
    });
    _finishToken = StartupManager::InitializationDidFinished.Add([self] {
        if (self) self->OnStartupManagerInitializationFinished();
    });
}

void SplashSC::OnDisable() {
    StartupManager::InitializationStepIndexDidDone.Remove(_stepToken);
    StartupManager::InitializationDidFinished.Remove(_finishToken);
}

void SplashSC::Start() { StartRoutine(StartSequence()); }

engine::Routine SplashSC::StartSequence() {
    _progressPercents = 0;
    if (_lineProgressVC) {
        engine::Ref<SplashSC> self(this);
        // Until this callback sets the flag, UpdateProgressLine drops the steps it is told of.
        _lineProgressVC->Setup(LineProgressVC::ProgressType::Percents, LineProgressVC::FillType::FromLeftToRight, 0, [self] {
            if (self) self->_lineProgressVCIsReady = true;
        });
    }
    // Awaiting here keeps the start-up object inactive until the logo has faded out and the line's
    // content is showing.
    co_await ShowUpAnimation({});
    if (_startupManagerGo) _startupManagerGo->SetActive(true);
    auto* startup = StartupManager::Instance();
    if (startup) co_await startup->WaitForInitialized();
}

// Works on the direct children that have a RectTransform; other children keep their alpha.
void SplashSC::SetLogoAlpha(float alpha, float time) {
    if (!_veltaroLogoContent) return;
    engine::Transform* logo = _veltaroLogoContent->transform();
    for (int i = 0; i < logo->childCount(); ++i)
        if (auto* child = dynamic_cast<engine::RectTransform*>(logo->GetChild(i)))
            TransformExtensions::ChangeAllAlphas(child, alpha, time);
}

engine::Routine SplashSC::ShowUpAnimation(std::function<void()> finishCallback) {
    // A zero-time change makes the logo transparent first, so the next call has something to fade
    // in from. With the default times the sequence lasts 0.5 + 0.5 + 0.5 = 1.5 s.
    SetLogoAlpha(0, 0);
    SetLogoAlpha(1, _showUpTime);
    co_await engine::WaitForSeconds(_showUpTime);
    co_await engine::WaitForSeconds(_pauseBeforeHideTime);
    SetLogoAlpha(0, _showUpTime);
    co_await engine::WaitForSeconds(_showUpTime);
    if (_veltaroLogoContent) _veltaroLogoContent->SetActive(false);
    if (_progressLineContent) _progressLineContent->SetActive(true);
    if (finishCallback) finishCallback();
}

void SplashSC::UpdateProgressLine(int doneInitializationStepIndex) {
    // A dropped step is not replayed, but the next one passes an absolute count, so the line
    // catches up.
    if (!_lineProgressVCIsReady) return;
    auto* startup = StartupManager::Instance();
    // The runner's own count, so that its last step fills the line.
    const int steps = startup ? startup->StepsCount() : StartupManager::InitializationStepsCount();
    // The index counts from zero, hence the + 1: index 2 of 8 steps gives 300 / 8 = 37 in whole
    // numbers. A count of zero gives 100 and avoids the division.
    _progressPercents = steps > 0 ? std::clamp((doneInitializationStepIndex + 1) * 100 / steps, 0, 100) : 100;
    if (_lineProgressVC) _lineProgressVC->TryUpdateProgress(doneInitializationStepIndex + 1, steps, true);
}

void SplashSC::OnStartupManagerInitializationFinished() {
    if (auto* settings = SettingsManager::Instance()) {
        const auto& music = settings->GetAppConfigData().BGMusicConfigs();
        if (music.empty())
            Log::Warning("SplashSC : no background music configured");
        else
            SoundManagerExtension::PlayImproveMusic(Rezuvoro::Managers::Sounds::SoundsManager::Instance(), &music.front());
    }
    StartRoutine(WaitForLineProgressFullFilledAndOpenNextScene());
}

engine::Routine SplashSC::WaitForLineProgressFullFilledAndOpenNextScene() {
    // Gives the line's last movement time to play before the scene changes; without a line the
    // wait is zero.
    co_await engine::WaitForSeconds(_lineProgressVC ? _lineProgressVC->AnimationTime() : 0);
    ScenesHelper::Open(ScenesHelper::SceneType::MainMenuScene, true);
}

}  // namespace Shell
