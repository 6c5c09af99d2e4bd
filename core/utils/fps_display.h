#pragma once
// Shows the smoothed frame time and frame rate in the top-left corner of the screen.
//
// Put it on an object outside any canvas: it keeps a screen-overlay label on a child object,
// drawn over everything, and refreshes it each frame.

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"

namespace Kestrova::Runtime::Utils {

class FPSDisplay : public engine::Component {
  public:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Seconds; 0 before the first frame.
    float deltaTime() const { return deltaTime_; }
    // "16.7 ms (60 fps)"; the rate reads "Infinity" before the first frame.
    std::string LabelText() const;
    engine::Text* label() const { return label_.get(); }

  private:
    float deltaTime_ = 0;
    engine::Ref<engine::GameObject> overlay_;
    engine::Ref<engine::Text> label_;
};

}  // namespace Kestrova::Runtime::Utils
