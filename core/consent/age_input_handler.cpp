/*
 * Turns taps on digit buttons into an age held as a short queue of digits. Each accepted tap or
 * backspace changes the queue and then calls Refresh, which works out the age, the label and the
 * state of OK from it, so that they agree. The buttons have no effect until Setup has hooked them.
 */
#include "core/consent/age_input_handler.h"

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Kestrova::Runtime::Services {

namespace {
constexpr size_t kMaxDigits = 2;
}

AgeInputHandler::AgeInputHandler(engine::Ref<engine::Text> ageFieldLabel,
                                 std::vector<engine::Ref<engine::Button>> numericBtns,
                                 engine::Ref<engine::Button> okBtn)
    : ageFieldLabel_(std::move(ageFieldLabel)),
      numericBtns_(std::move(numericBtns)),
      okBtn_(std::move(okBtn)) {}

AgeInputHandler::~AgeInputHandler() {
    // The click listeners capture this, so they must not outlive the handler.
    Unhook();
}

void AgeInputHandler::Unhook() {
    // Tokens are matched to buttons by index, which is why Setup stores 0 for a missing button
    // instead of skipping it.
    for (size_t i = 0; i < tokens_.size() && i < numericBtns_.size(); ++i)
        if (numericBtns_[i]) numericBtns_[i]->onClick.RemoveListener(tokens_[i]);
    tokens_.clear();
}

void AgeInputHandler::Setup() {
    Unhook();
    for (size_t i = 0; i < numericBtns_.size(); ++i) {
        int digit = static_cast<int>(i);
        int token =
            numericBtns_[i]
                ? numericBtns_[i]->onClick.AddListener([this, digit] { NumBtnTapped(digit); })
                : 0;
        tokens_.push_back(token);
    }
    Refresh();
}

void AgeInputHandler::NumBtnTapped(int digit) {
    if (digit < 0 || digit > 9) return;
    if (digits_.size() >= kMaxDigits || (digits_.empty() && digit == 0)) return;
    digits_.push_front(digit);
    Refresh();
}

void AgeInputHandler::BackspaceBtnTapped() {
    if (digits_.empty()) return;
    digits_.pop_front();
    Refresh();
}

void AgeInputHandler::Refresh() {
    selectedAge_ = 0;
    if (!digits_.empty()) {
        // Typing 2 then 5 leaves {5, 2}, so the age is 5 + 10 * 2 = 25; a backspace drops the 5
        // and leaves 2.
        selectedAge_ = digits_[0];
        if (digits_.size() > 1) selectedAge_ += 10 * digits_[1];
    }
    if (okBtn_) okBtn_->SetInteractable(!digits_.empty());
    if (ageFieldLabel_)
        ageFieldLabel_->SetText(digits_.empty() ? std::string() : std::to_string(selectedAge_));
}

}  // namespace Kestrova::Runtime::Services
