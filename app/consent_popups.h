#pragma once
// Templates of the consent popups: the age keypad, the privacy policy and the two together.

namespace app {

inline constexpr const char* kAgePopupTemplate = "Popups/AgePopup";
inline constexpr const char* kPrivacyPolicyPopupTemplate = "Popups/PrivacyPolicyPopup";
inline constexpr const char* kPolicyAndAgePopupTemplate = "Popups/PolicyAndAgePopup";

void RegisterConsentPopups();

}  // namespace app
