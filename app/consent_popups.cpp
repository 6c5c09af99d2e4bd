/*
 * Builds three consent popups in code and registers their builders as templates. A builder makes
 * the popup shell, adds texts and buttons to its body by fractional anchors, stores the widgets in
 * the controller's fields and returns the popup's object. The two popups that ask for an age share
 * one keypad helper, which only lays out widgets and leaves the wiring to its caller. Register the
 * templates before a popup is requested by name.
 */
#include "app/consent_popups.h"

#include <string>
#include <vector>

#include "app/ui_parts.h"
#include "core/consent/age_popup_vc.h"
#include "core/consent/policy_and_age_popup.h"
#include "core/consent/privacy_policy_popup_vc.h"
#include "core/consent/text_link.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace app {

using namespace engine;
using namespace Kestrova::Runtime::Services;
using namespace app::ui;

namespace {

// Hands the keypad's widgets back to the builder. The index into `digits` is the digit on the
// button.
struct Keypad {
    Text* label = nullptr;
    std::vector<Ref<Button>> digits;
    Button* backspace = nullptr;
    Button* ok = nullptr;
};

// The age field above a 4x3 keypad (1-9, then backspace, 0, OK) filling `area`.
Keypad MakeKeypad(RectTransform* area) {
    Keypad pad;
    RectTransform* field = Area("AgeField", area, {0.3f, 0.82f}, {0.7f, 1});
    field->gameObject()->AddComponent<Image>()->SetColor(Color::White());
    pad.label = Label(field, "AgeLabel", "", 64);
    // Sized up front so that a button can be stored at its own digit, although 0 is built last.
    pad.digits.resize(10);
    // Gives the anchors of one cell, with row 0 at the top while y grows upwards. The grid takes
    // the lower 0.78 of the area, below the age field that starts at 0.82. Row 0, column 0 runs
    // from (0.02, 0.605) to about (0.313, 0.76), and the bottom row starts at y 0.02.
    auto cell = [](int row, int col, Vector2& min, Vector2& max) {
        const float w = 1.0f / 3, h = 0.78f / 4, gap = 0.02f;
        min = {col * w + gap, 0.78f - (row + 1) * h + gap};
        max = {(col + 1) * w - gap, 0.78f - row * h - gap};
    };
    Vector2 min, max;
    for (int digit = 1; digit <= 9; ++digit) {
        // Digits count from 1 and cells from 0, hence the minus one: 5 gives row 1, column 1, the
        // middle of the second row.
        cell((digit - 1) / 3, (digit - 1) % 3, min, max);
        pad.digits[digit] =
            MakeButton(area, "Digit" + std::to_string(digit), std::to_string(digit), min, max);
    }
    cell(3, 0, min, max);
    pad.backspace = MakeButton(area, "Backspace", "<", min, max);
    cell(3, 1, min, max);
    pad.digits[0] = MakeButton(area, "Digit0", "0", min, max);
    cell(3, 2, min, max);
    pad.ok = MakeButton(area, "OK", "OK", min, max, Palette::Good());
    return pad;
}

GameObject* BuildAgePopup(Transform* parent) {
    RectTransform* body = nullptr;
    // MakePopup hands the panel back through `body`, so it has to run before anything is placed in
    // it.
    auto* popup = MakePopup<AgePopupVC>("AgePopup", parent, {0.1f, 0.2f}, {0.9f, 0.8f}, body);
    Label(body, "Title", "How old are you?", 56, {0.05f, 0.86f}, {0.95f, 0.98f});
    Keypad pad = MakeKeypad(Area("Keypad", body, {0.08f, 0.04f}, {0.92f, 0.84f}));
    popup->ageFieldLabel = pad.label;
    popup->numericBtns = pad.digits;
    popup->okBtn = pad.ok;
    // Backspace is the one key connected by a listener here; the digits and OK are handed over as
    // fields.
    pad.backspace->onClick.AddListener(popup, [popup] { popup->ArrowBtnTapped(); });
    return popup->gameObject();
}

GameObject* BuildPrivacyPolicyPopup(Transform* parent) {
    RectTransform* body = nullptr;
    auto* popup = MakePopup<PrivacyPolicyPopupVC>("PrivacyPolicyPopup", parent, {0.1f, 0.3f},
                                                  {0.9f, 0.7f}, body);
    Label(body, "Title", "Privacy", 56, {0.05f, 0.82f}, {0.95f, 0.96f});
    Text* message = Label(body, "Message",
                          "Please read and accept our privacy policy and terms of use to play.", 40,
                          {0.08f, 0.56f}, {0.92f, 0.82f});
    // Lets the sentence break into lines inside its band, which is 84 percent of the body's width.
    message->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    popup->policyButton =
        MakeButton(body, "PolicyButton", "Privacy Policy", {0.06f, 0.32f}, {0.49f, 0.5f});
    popup->termsButton =
        MakeButton(body, "TermsButton", "Terms of Use", {0.51f, 0.32f}, {0.94f, 0.5f});
    popup->acceptButton =
        MakeButton(body, "AcceptButton", "Accept", {0.25f, 0.06f}, {0.75f, 0.26f}, Palette::Good());
    return popup->gameObject();
}

GameObject* BuildPolicyAndAgePopup(Transform* parent) {
    RectTransform* body = nullptr;
    auto* popup = MakePopup<PolicyAndAgePopup>("PolicyAndAgePopup", parent, {0.08f, 0.1f},
                                               {0.92f, 0.9f}, body);
    Label(body, "Title", "How old are you?", 56, {0.05f, 0.9f}, {0.95f, 0.98f});
    Label(body, "Lead", "By tapping OK you accept our", 36, {0.05f, 0.84f}, {0.95f, 0.9f});
    // One link per line, each link area over its line.
    Text* accept =
        Label(body, "AcceptText",
              "<color=#2F6BD0>Privacy Policy</color>\n<color=#2F6BD0>Terms of Use</color>", 40,
              {0.05f, 0.72f}, {0.95f, 0.84f});
    // The link areas get no graphic of their own here, so the text is what a pointer can hit.
    accept->SetRaycastTarget(true);
    // The upper half covers the first line, so index 0 is the privacy policy and index 1 below is
    // the terms. Swapping the lines of the text means swapping these too.
    Area("PolicyLink", accept->transform(), {0, 0.5f}, {1, 1})
        ->gameObject()
        ->AddComponent<TextLink>()
        ->linkIndex = 0;
    Area("TermsLink", accept->transform(), {0, 0}, {1, 0.5f})
        ->gameObject()
        ->AddComponent<TextLink>()
        ->linkIndex = 1;
    popup->acceptText = accept;
    Keypad pad = MakeKeypad(Area("Keypad", body, {0.08f, 0.03f}, {0.92f, 0.7f}));
    popup->ageFieldLabel = pad.label;
    popup->numericBtns = pad.digits;
    popup->okBtn = pad.ok;
    pad.backspace->onClick.AddListener(popup, [popup] { popup->BackspaceBtnTapped(); });
    return popup->gameObject();
}

}  // namespace

void RegisterConsentPopups() {
    Templates::Register(kAgePopupTemplate, BuildAgePopup);
    Templates::Register(kPrivacyPolicyPopupTemplate, BuildPrivacyPolicyPopup);
    Templates::Register(kPolicyAndAgePopupTemplate, BuildPolicyAndAgePopup);
}

}  // namespace app
