/*
 * Plays a random reaction and mirrors its sprite into a UI image until the animator is back in
 * "None". PlayRandomMem sets the chosen integer parameter and starts WaitForEnd, which copies the
 * sprite frame by frame and finally returns both parameters to −1.
 */
#include "shell/ui/mems_ac.h"

#include "engine/platform/application.h"
#include "engine/tween/tween.h"

namespace Shell {

using namespace engine;

void MemsAC::PlayRandomMem(MemType memType) {
    if (_animator) _animator->ResetTrigger("reset");
    transform()->SetLocalEulerAngles({-90, 0, 0});
    if (_animator) {
        if (memType == MemType::Bad)
            _animator->SetInteger(_badMemAnimationKey, Random::Range(0, static_cast<int>(_badAnimations.size())));
        else
            _animator->SetInteger(_goodMemAnimationKey, Random::Range(0, static_cast<int>(_goodAnimations.size())));
    }
    StartRoutine(WaitForEnd());
    Tween::LocalRotate(transform(), {0, 0, 0}, _showScaleTime);
}

void MemsAC::Reset() {
    if (!_animator) return;
    _animator->SetTrigger("reset");
    SetKeys(-1);
}

void MemsAC::SetKeys(int value) {
    _animator->SetInteger(_goodMemAnimationKey, value);
    _animator->SetInteger(_badMemAnimationKey, value);
}

void MemsAC::Update() {
    if (!_testMem || !Application::IsEditor()) return;
    _testMem = false;
    PlayRandomMem(_testMemType);
}

Routine MemsAC::WaitForEnd() {
    // Gives the animator time to leave "None" after the integer was set; checked at once, the loop
    // below could end before the clip began.
    co_await WaitForFixedUpdate{};
    if (_image) _image->SetEnabled(true);
    if (_btn) _btn->SetInteractable(true);
    while (_animator && _animator->currentStateName() != "None") {
        if (_image && _spriteRenderer) _image->SetSprite(_spriteRenderer->sprite());
        co_await NextFrame{};
    }
    if (_image) _image->SetEnabled(false);
    if (_btn) _btn->SetInteractable(false);
    // Back to no selection, so the finished reaction is not chosen again.
    if (_animator) SetKeys(-1);
}

}  // namespace Shell
