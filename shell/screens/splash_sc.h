#pragma once
// The first screen: fades the logo in and out, only then switches on the start-up manager's
// object, advances the progress line as each start-up step ends, and once start-up has
// finished starts the first background music and opens the main menu when the line has had
// time to fill.

#include <functional>

#include "engine/core/engine.h"

namespace Shell {

class LineProgressVC;

class SplashSC : public engine::Component {
public:
    // ---- set by the scene builder ----
    engine::Ref<engine::GameObject> _veltaroLogoContent;
    engine::Ref<engine::GameObject> _progressLineContent;
    engine::Ref<engine::GameObject> _startupManagerGo;
    engine::Ref<LineProgressVC> _lineProgressVC;
    float _showUpTime = 0.5f;
    float _pauseBeforeHideTime = 0.5f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateProgressLine(int doneInitializationStepIndex);
    void OnStartupManagerInitializationFinished();
    engine::Routine ShowUpAnimation(std::function<void()> finishCallback);
    engine::Routine WaitForLineProgressFullFilledAndOpenNextScene();

    // The percentage the line was last asked to show.
    int progressPercents() const { return _progressPercents; }

private:
    engine::Routine StartSequence();
    void SetLogoAlpha(float alpha, float time);

    bool _lineProgressVCIsReady = false;
    int _progressPercents = 0;
    int _stepToken = 0;
    int _finishToken = 0;
};

}  // namespace Shell
