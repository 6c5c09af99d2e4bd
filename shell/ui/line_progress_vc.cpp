/*
 * Turns a percentage, or a current and total number, into label text, a marker position and the
 * mask's right padding. The float and two-number forms store the value and hand over to the int
 * form, which measures the bar and then either applies the value at once or starts Animate. Setup
 * records the mode and value without drawing; Update does the drawing once the measured size
 * differs from the last one applied. The label shows whole percents, while mask and marker use the
 * stored fraction.
 */
#include "shell/ui/line_progress_vc.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/tween/tween.h"

namespace Shell {

using namespace engine;

namespace {

std::string PercentText(int percents) { return Format("{0}%", percents); }

void SetText(const Ref<Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetActive(const Ref<Text>& label, bool active) {
    if (label) label->gameObject()->SetActive(active);
}

}  // namespace

// The hidden part of the width plus the resting padding. For a width of 200, a resting padding of
// 10 and 25 percent this is 200 + 10 - 50 = 160; at 100 percent just the 10 remains. Rounding up
// makes the fill fall short by a fraction rather than overshoot.
int LineProgressVC::RightPaddingFor(float innerWidth, int restingRightPadding, float percents) {
    const float value = innerWidth + static_cast<float>(restingRightPadding) + innerWidth * (percents / -100.0f);
    return static_cast<int>(std::ceil(value));
}

Vector2 LineProgressVC::InnerSize() const {
    if (!_rectTransform) return {0, 0};
    Rect r = _rectTransform->rect();
    return {r.width - static_cast<float>(_leftMaskPadding + _rightMaskPadding),
            r.height - static_cast<float>(_topMaskPadding + _bottomMaskPadding)};
}

void LineProgressVC::Setup(ProgressType progressType, FillType fillType, float percents,
                           std::function<void()> setupFinished) {
    _progressType = progressType;
    _fillType = fillType;
    _floatPercents = percents;
    _setupFinished = std::move(setupFinished);
    SetActive(_percentsLabel, progressType == ProgressType::Percents);
    SetActive(_currentNumberLabel, progressType == ProgressType::Numbers);
    SetActive(_totalNumberLabel, progressType == ProgressType::Numbers);
    _fullSize = InnerSize();
    _isReadyForUpdate = true;
    // Runs after the ready flag is set, so the callback may itself call TryUpdateProgress and
    // succeed.
    if (_setupFinished) _setupFinished();
}

bool LineProgressVC::TryUpdateProgress(float percents, bool animate) {
    _floatPercents = percents;
    // For 49.7 the label reads 49%, while the mask still uses 49.7.
    _percents = static_cast<int>(std::floor(percents));
    return TryUpdateProgress(_percents, animate);
}

bool LineProgressVC::TryUpdateProgress(int currentNumber, int totalNumber, bool animate) {
    SetText(_currentNumberLabel, std::to_string(currentNumber));
    SetText(_totalNumberLabel, std::to_string(totalNumber));
    // No meaningful share of an empty total: show an empty bar rather than divide by zero.
    float percents = totalNumber > 0
                         ? static_cast<float>(currentNumber) / static_cast<float>(totalNumber) * 100.0f
                         : 0.0f;
    // Too large a count is capped: 12 of 8 gives 150, shown as 100. For 3 of 8 the share is 37.5,
    // so the label reads 37%.
    percents = std::clamp(percents, 0.0f, 100.0f);
    _floatPercents = percents;
    _percents = static_cast<int>(std::floor(percents));
    return TryUpdateProgress(_percents, animate);
}

bool LineProgressVC::TryUpdateProgress(int percents, bool animate) {
    if (!_isReadyForUpdate) return false;
    _fullSize = InnerSize();
    if (animate)
        StartRoutine(Animate());
    else
        ApplyNow(percents);
    // Remembering the measured size keeps the next Update from seeing a change and applying the
    // value at once over a running animation.
    _prevFullSize = _fullSize;
    return true;
}

void LineProgressVC::ApplyNow(int percents) {
    SetText(_percentsLabel, PercentText(percents));
    int right = _rightMaskPadding;
    if (_fillType == FillType::FromLeftToRight) {
        right = RightPaddingFor(_fullSize.x, _rightMaskPadding, _floatPercents);
        // The marker gets the negated padding, so it moves together with the edge of the fill.
        if (_marker) _marker->SetAnchoredPosition({static_cast<float>(-right), 0});
    }
    if (rectMask2D) {
        // The order is left, bottom, right, top; the right padding is therefore the z that Animate
        // reads back.
        rectMask2D->SetPadding({static_cast<float>(_leftMaskPadding), static_cast<float>(_bottomMaskPadding),
                                static_cast<float>(right), static_cast<float>(_topMaskPadding)});
        rectMask2D->SetEnabled(true);
    }
}

// The whole number the label shows before its "%"; 0 when it shows none.
int LineProgressVC::ShownPercents() const {
    if (!_percentsLabel) return 0;
    std::string text = _percentsLabel->text();
    if (text.empty()) return 0;
    // Drops the last character, taken to be the percent sign, so "42%" becomes "42". Text with
    // anything left over after the number counts as 0, and so does text on which stoi throws.
    text.pop_back();
    try {
        size_t used = 0;
        int value = std::stoi(text, &used);
        return used == text.size() ? value : 0;
    } catch (...) {
        return 0;
    }
}

Routine LineProgressVC::Animate() {
    co_await WaitForSeconds(_delay);
    // The delay serves one animation; a later one starts without it unless SetDelayBeforeUpdate is
    // called again.
    _delay = 0;
    // Read after the wait, so counting starts from what the label shows at that moment, even
    // partway through an earlier count.
    const float from = static_cast<float>(ShownPercents());
    Ref<Text> label = _percentsLabel;
    Tween::Value(from, static_cast<float>(_percents), _animationTime, [label](float v) {
        if (label) label->SetText(PercentText(static_cast<int>(std::floor(v))));
    }).SetTarget(this);
    if (_fillType == FillType::FromLeftToRight) {
        const int right = RightPaddingFor(_fullSize.x, _rightMaskPadding, _floatPercents);
        if (_marker) Tween::AnchorPos(_marker.get(), {static_cast<float>(-right), 0}, _animationTime);
        if (rectMask2D) {
            Ref<RectMask2D> mask = rectMask2D;
            // The tween starts from the mask's current right padding, so the fill continues from
            // where it stands.
            Tween::To([mask] { return mask ? mask->padding().z : 0.0f; },
                      [mask](float v) {
                          if (mask) mask->SetPadding({0, 0, v, 0});
                      },
                      static_cast<float>(right), _animationTime, mask.get());
        }
    }
    co_await WaitForSeconds(_animationTime);
}

void LineProgressVC::SetActivePercents(bool isActive) { SetActive(_percentsLabel, isActive); }

void LineProgressVC::Update() {
    if (!_isReadyForUpdate) return;
    Vector2 size = InnerSize();
    // The float overload is chosen on purpose: it keeps the fraction, and the bar is applied
    // without animation so that it follows a resize immediately.
    if (size.x != _prevFullSize.x || size.y != _prevFullSize.y) TryUpdateProgress(_floatPercents, false);
}

}  // namespace Shell
