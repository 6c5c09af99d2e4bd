#pragma once
// A horizontal progress bar: a fill under a RectMask2D revealed from the left by the mask's
// right padding, a marker at the fill's edge, and a label with "{0}%" or current and total.
//
//   progress->Setup(LineProgressVC::ProgressType::Percents, LineProgressVC::FillType::FromLeftToRight, 0, nullptr);
//   progress->TryUpdateProgress(step + 1, steps, true);   // animated
//
// Nothing is drawn before Setup; the first frame after it applies the value at once, and so does
// any frame on which the bar's inner size changed.

#include <functional>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace Shell {

class LineProgressVC : public engine::Component {
public:
    enum class ProgressType { Percents = 0, Numbers = 1 };
    enum class FillType { FromLeftToRight = 0 };

    // Set by the template builder.
    engine::Ref<engine::Text> _percentsLabel;
    engine::Ref<engine::Text> _currentNumberLabel;
    engine::Ref<engine::Text> _totalNumberLabel;
    engine::Ref<engine::RectMask2D> rectMask2D;
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::RectTransform> _marker;
    float _animationTime = 0.3f;
    int _leftMaskPadding = 0;
    int _rightMaskPadding = 0;
    int _topMaskPadding = 0;
    int _bottomMaskPadding = 0;

    engine::RectTransform* Marker() const { return _marker.get(); }
    float AnimationTime() const { return _animationTime; }
    int Percents() const { return _percents; }
    float FloatPercents() const { return _floatPercents; }

    void Setup(ProgressType progressType, FillType fillType, float percents,
               std::function<void()> setupFinished);
    // Not clamped.
    bool TryUpdateProgress(float percents, bool animate);
    // Writes both numbers; the share is clamped to 0..100, and a total of 0 or less reads as 0 %.
    bool TryUpdateProgress(int currentNumber, int totalNumber, bool animate);
    // False before Setup. Applies the stored percentage, which the other forms have set.
    bool TryUpdateProgress(int percents, bool animate);
    void SetActivePercents(bool isActive);
    void SetDelayBeforeUpdate(float delay) { _delay = delay; }

    // The mask's right padding that shows `percents` of the inner width.
    static int RightPaddingFor(float innerWidth, int restingRightPadding, float percents);

    void Update() override;

private:
    engine::Vector2 InnerSize() const;
    void ApplyNow(int percents);
    engine::Routine Animate();
    int ShownPercents() const;

    ProgressType _progressType = ProgressType::Percents;
    FillType _fillType = FillType::FromLeftToRight;
    float _floatPercents = 0;
    float _delay = 0;
    engine::Vector2 _prevFullSize{0, 0};
    engine::Vector2 _fullSize{0, 0};
    int _percents = 0;
    bool _isReadyForUpdate = false;
    std::function<void()> _setupFinished;
};

}  // namespace Shell
