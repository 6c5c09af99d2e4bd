/*
 * Shows a rank's pictures, name and percentage, and can count the percentage up over time. Each
 * Setup overload builds on the shortest one, which sets the pictures and name; the longer ones
 * then call Show, which keeps fill, label and the remembered value together. PlayAnimation calls
 * Show for each percent from the start to the end value, so the range must be set up before it.
 */
#include "shell/ui/rank_vc.h"

namespace Shell {

using namespace engine;

RankVC* RankVC::Setup(SpritePtr emptyImg, SpritePtr fullImg, const std::string& rankName) {
    // Every Setup turns both label parts back on, so a SetActive call that limits the label must
    // come after it.
    _isShowName = true;
    _isShowPercents = true;
    if (_emptyImg) _emptyImg->SetSprite(std::move(emptyImg));
    if (_fullImg) _fullImg->SetSprite(std::move(fullImg));
    _rankName = rankName;
    if (_nameLabel) _nameLabel->SetText(rankName);
    return this;
}

RankVC* RankVC::Setup(SpritePtr emptyImg, SpritePtr fullImg, const std::string& rankName, int completedPercents) {
    Setup(std::move(emptyImg), std::move(fullImg), rankName);
    toPercents = completedPercents;
    Show(completedPercents);
    return this;
}

RankVC* RankVC::Setup(SpritePtr emptyImg, SpritePtr fullImg, const std::string& rankName, int from, int to,
                      bool willAnimate, std::function<void()> animationFinishCallback) {
    Setup(std::move(emptyImg), std::move(fullImg), rankName);
    _animationFinishCallback = std::move(animationFinishCallback);
    fromPercents = from;
    toPercents = to;
    Show(willAnimate ? from : to);
    return this;
}

void RankVC::Show(int percents) {
    _shownPercents = percents;
    // The float cast matters: 45 gives 0.45, where integer division would give 0.
    if (_fullImg) _fullImg->SetFillAmount(static_cast<float>(percents) / 100.0f);
    SetupNameLabel(percents);
}

void RankVC::SetupNameLabel(int percents) {
    if (!_nameLabel) return;
    if (_isShowName && _isShowPercents)
        _nameLabel->SetText(Format("{0} {1}%", _rankName, percents));
    else if (_isShowName)
        _nameLabel->SetText(_rankName);
    else if (_isShowPercents)
        _nameLabel->SetText(Format("{0}%", percents));
    else
        _nameLabel->SetText("");
}

void RankVC::SetActiveOnlyPercents() {
    _isShowName = false;
    _isShowPercents = true;
    // Uses the value last shown, so switching the label during a count doesn't jump to the end
    // value.
    SetupNameLabel(_shownPercents);
}

void RankVC::SetActiveOnlyName() {
    _isShowName = true;
    _isShowPercents = false;
    SetupNameLabel(_shownPercents);
}

void RankVC::SetActiveNameAndPercents() {
    _isShowName = true;
    _isShowPercents = true;
    SetupNameLabel(_shownPercents);
}

void RankVC::PlayAnimation() {
    // When switched off, the finish callback doesn't run either.
    if (!_enablePlayAnimation) return;
    if (_randomSpritesFillObjectAC) _randomSpritesFillObjectAC->Play();
    StartRoutine(Animation());
}

Routine RankVC::Animation() {
    // Equal ends show their one value without a wait between ticks.
    const int steps = toPercents - fromPercents;
    // Going from 20 to 70 in 1 s makes 50 steps of 0.02 s. The test also prevents a division by
    // zero.
    const float stepTime = steps > 0 ? _animationDuration / static_cast<float>(steps) : 0.0f;
    // Both ends are shown, so 20 to 70 gives 51 ticks. If the start is above the end, nothing is
    // shown and the callback runs at once.
    for (int i = fromPercents; i <= toPercents; ++i) {
        Show(i);
        if (_percentTickSoundEffectPlayer) _percentTickSoundEffectPlayer->PlayEffect();
        co_await WaitForSeconds(stepTime);
    }
    if (_animationFinishCallback) _animationFinishCallback();
}

}  // namespace Shell
