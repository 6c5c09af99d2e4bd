#pragma once
// The two-digit age keypad the age popups share: the button at index i types the digit i, a
// first 0 and a third digit are refused, and OK is enabled only while an age (1 to 99) is typed.
//
//   handler = std::make_unique<AgeInputHandler>(label, digitButtons, okButton);
//   handler->Setup();  // hooks the digit buttons; unhooked when the handler is destroyed

#include <deque>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrova::Runtime::Services {

class AgeInputHandler {
  public:
    AgeInputHandler(engine::Ref<engine::Text> ageFieldLabel,
                    std::vector<engine::Ref<engine::Button>> numericBtns,
                    engine::Ref<engine::Button> okBtn);
    ~AgeInputHandler();
    AgeInputHandler(const AgeInputHandler&) = delete;
    AgeInputHandler& operator=(const AgeInputHandler&) = delete;

    // Hooks each digit button to NumBtnTapped(index) once, then shows the empty state.
    void Setup();
    void NumBtnTapped(int digit);
    void BackspaceBtnTapped();
    // The age typed so far; 0 with no digit.
    int SelectedAge() const { return selectedAge_; }

  private:
    void Unhook();
    void Refresh();

    engine::Ref<engine::Text> ageFieldLabel_;
    std::vector<engine::Ref<engine::Button>> numericBtns_;
    engine::Ref<engine::Button> okBtn_;
    std::vector<int> tokens_;
    // The most recently typed digit first.
    std::deque<int> digits_;
    int selectedAge_ = 0;
};

}  // namespace Kestrova::Runtime::Services
