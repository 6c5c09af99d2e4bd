/*
 * Runs two tutorials from one component: a cycle of bubbles before the first completed level, and
 * a single like-button bubble. Both build their bubbles from the same template and set _isRunning,
 * but once the like-button tutorial has begun, presses no longer stop anything. The cycle is a
 * routine that lasts from TryRun to the first press seen by Update. Stored flags decide whether
 * either one starts; DontRunMore only sets its flag and leaves a running cycle alone.
 */
#include "shell/ui/first_level_tutorial.h"

#include <algorithm>

#include "core/persistence/player_prefs_helper.h"
#include "engine/input/input.h"
#include "engine/platform/prefs.h"
#include "engine/tween/tween.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/localization_manager.h"
#include "shell/core/utils.h"

namespace Shell {

using namespace engine;
using Kestrova::Runtime::Utils::PlayerPrefsHelper;

void TutorialBubbleVC::Setup(int spriteId, const std::string& message, Vector2 anchoredPosition, Vector2 size) {
    // The empty-list test also protects the clamp, whose upper bound would be -1. With three
    // sprites, 7 picks index 2 and -1 picks 0.
    if (_img && !_bubbleSprites.empty()) {
        const int last = static_cast<int>(_bubbleSprites.size()) - 1;
        _img->SetSprite(_bubbleSprites[static_cast<size_t>(std::clamp(spriteId, 0, last))]);
    }
    ChangeText(message);
    if (auto* rt = dynamic_cast<RectTransform*>(transform())) {
        rt->SetAnchoredPosition(anchoredPosition);
        rt->SetSizeDelta(size);
    }
}

void TutorialBubbleVC::SetTextProperties(Vector2 anchoredPosition, Vector2 size) {
    if (!_messageLabel) return;
    _messageLabel->rectTransform()->SetAnchoredPosition(anchoredPosition);
    _messageLabel->rectTransform()->SetSizeDelta(size);
}

void TutorialBubbleVC::SetTextAnchoredPosition(Vector2 anchoredPosition) {
    if (_messageLabel) _messageLabel->rectTransform()->SetAnchoredPosition(anchoredPosition);
}

void TutorialBubbleVC::ChangeText(const std::string& message) {
    if (_messageLabel) _messageLabel->SetText(message);
}

bool FirstLevelTutorialControler::FirstLevelTutorialIsCompleted() {
    return PlayerPrefsHelper::GetBool(k_firstLevelTutorialIsCompletedKey, false);
}

void FirstLevelTutorialControler::ResetSavedProgress() {
    PlayerPrefsHelper::SetBool(k_firstLevelTutorialIsCompletedKey, false);
    PlayerPrefsHelper::SetBool(k_likeBtnTutorialKey, false);
}

TutorialBubbleVC* FirstLevelTutorialControler::MakeBubble(const BubbleProperties& properties) {
    // A null parent falls back to this component's own transform.
    GameObject* go = Instantiate(_bubblePrefab, properties.parent ? properties.parent.get() : transform());
    auto* bubble = go ? go->GetComponent<TutorialBubbleVC>() : nullptr;
    if (!bubble) {
        Log::Error(Format("FirstLevelTutorialControler : The template {0} makes no TutorialBubbleVC", _bubblePrefab.name));
        // The instance is removed on failure so that no stray object stays in the scene; callers
        // must handle the null.
        if (go) Destroy(go);
        return nullptr;
    }
    bubble->Setup(properties.spriteId, LocalizedText::T(properties.messageLocalizationKey), properties.anchoredPosition,
                  properties.size);
    return bubble;
}

void FirstLevelTutorialControler::TryRun() {
    Log::Info("FirstLevelTutorialControler : TryRun");
    GameDataManager* data = GameDataManager::Instance();
    // A missing data manager counts as no completed levels, so the stored flag alone decides.
    const int completed = data ? data->GetTotalCompletedLevelsCount() : 0;
    if (completed != 0 || FirstLevelTutorialIsCompleted()) return;
    // Set before the routine starts, because ShowBubbles ends after its first delay if this is
    // false.
    _isRunning = true;
    for (const BubbleProperties& properties : _bubblesProperties) {
        TutorialBubbleVC* bubble = MakeBubble(properties);
        if (!bubble) continue;
        bubble->gameObject()->SetActive(false);
        _bubbles.emplace_back(bubble);
    }
    StartRoutine(ShowBubbles());
}

void FirstLevelTutorialControler::DontRunMore() {
    if (FirstLevelTutorialIsCompleted()) return;
    PlayerPrefsHelper::SetBool(k_firstLevelTutorialIsCompletedKey, true);
    PlayerPrefs::Save();
}

void FirstLevelTutorialControler::TryRunLikeBtnTutorial() {
    const bool shown = PlayerPrefsHelper::GetBool(k_likeBtnTutorialKey, false);
    Log::Info(Format("TryRunLikeBtnTutorial : TryRunLikeBtnTutorial {0}", !shown));
    if (shown) return;
    // Stored before the bubble is made, so a template that fails is not tried again while the flag
    // stays set.
    PlayerPrefsHelper::SetBool(k_likeBtnTutorialKey, true);
    _isRunning = true;
    _likeBtnTutorialIsRunning = true;
    TutorialBubbleVC* bubble = MakeBubble(_likeBtnTutorialBubblesProperties);
    _likeBtnTutorialBubble = bubble;
    if (!bubble) return;
    bubble->SetTextProperties(_likeBtnTutorialBubblesProperties.textAnchoredPosition,
                              _likeBtnTutorialBubblesProperties.textSize);
    bubble->gameObject()->SetActive(true);
}

void FirstLevelTutorialControler::TryChangeLikeBtnTutorialBubbleText(const std::string& localizationKey) {
    if (!_likeBtnTutorialBubble) return;
    StartRoutine(ChangeBubbleTextAnimation(_likeBtnTutorialBubble, LocalizedText::T(localizationKey)));
}

Routine FirstLevelTutorialControler::ShowBubbles() {
    co_await WaitForSeconds(_delayBetweenShowBubbles);
    if (!_isRunning || _bubbles.empty()) co_return;
    const int count = static_cast<int>(_bubbles.size());
    int i = 0;
    while (true) {
        auto& previous = _bubbles[static_cast<size_t>(Utils::GetLoopPrevNumber(i, 0, count))];
        // Hiding comes before showing for the sake of a single bubble: the only valid index is
        // then 0 for both, and the opposite order would leave it hidden.
        if (previous) previous->gameObject()->SetActive(false);
        if (auto& current = _bubbles[static_cast<size_t>(i)]) current->gameObject()->SetActive(true);
        co_await WaitForSeconds(_delayBetweenBubbles);
        if (++i == count) {
            // This test is reached once per round, 6 seconds for three bubbles at 2 seconds each;
            // a press ends the cycle sooner, through StopAllRoutines.
            if (!_isRunning) co_return;
            i = 0;
        }
    }
}

// Shrinks the label, swaps the text while it has no size, then grows it back, 0.4 seconds in all
// at the default 0.2 per half. The parameters are taken by value because the routine outlives the
// call that started it.
Routine FirstLevelTutorialControler::ChangeBubbleTextAnimation(Ref<TutorialBubbleVC> bubble, std::string newText) {
    const float d = _bubbleChangeTextAnimationDuration;
    GameObject* label = bubble ? bubble->MessageGo() : nullptr;
    if (!label) co_return;
    Ref<GameObject> labelRef(label);
    Tween::Scale(label->transform(), Vector3{0, 0, 0}, d);
    co_await WaitForSeconds(d);
    // Either object may be destroyed during the wait, so both references are tested again before
    // use.
    if (!bubble || !labelRef) co_return;
    bubble->ChangeText(newText);
    bubble->SetTextAnchoredPosition(_thanksTextAnchoredPoition);
    Tween::Scale(labelRef->transform(), Vector3{1, 1, 1}, d);
    co_await WaitForSeconds(d);
}

void FirstLevelTutorialControler::Update() { TryStopTopToolbarBtnsTutorial(); }

void FirstLevelTutorialControler::TryStopTopToolbarBtnsTutorial() {
    if (!_isRunning || _likeBtnTutorialIsRunning) return;
    bool pressed = Input::GetMouseButtonDown(0);
    // A mouse press or a touch that began this frame counts, wherever it lands.
    for (const Touch& touch : Input::touches()) pressed = pressed || touch.phase == TouchPhase::Began;
    if (!pressed) return;
    _isRunning = false;
    _likeBtnTutorialIsRunning = false;
    // Ends the cycle before its bubbles are destroyed, instead of leaving it to run on to the end
    // of the round.
    StopAllRoutines();
    for (auto& bubble : _bubbles)
        if (bubble) Destroy(bubble->gameObject());
}

}  // namespace Shell
