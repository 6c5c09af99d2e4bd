/*
 * Plays the consent popups as a user does, with touches on links, keypad and buttons, and checks
 * which links opened and which answers came back. The fixture registers the popup templates and
 * builds a canvas with a PopupsController; a test creates a popup from that controller, gives it
 * its callback through Setup, opens it and taps. Callbacks pass the answers to an AppPolicyService
 * or a local variable. Frames have to be stepped after showing and after answering, because the
 * checks depend on a popup having appeared or gone.
 */
#include "app/consent_popups.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/consent/age_popup_vc.h"
#include "core/consent/app_policy_service.h"
#include "core/consent/policy_and_age_popup.h"
#include "core/consent/privacy_policy_popup_vc.h"
#include "core/persistence/save_service.h"
#include "core/popups/popups_controller.h"
#include "engine/input/touch_driver.h"
#include "engine/platform/application.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace engine;
using namespace Kestrova::Runtime::Services;
using engine::testing::TestHost;
using Kestrova::BasePopupVC;
using Kestrova::PopupsController;
using Kestrova::PopupTemplate;

namespace {

constexpr const char* kPolicy = "https://example.com/policy";
constexpr const char* kTerms = "https://example.com/terms";

// The registered consent popups on a screen overlay, played by touches; preferences in a file.
class ConsentPopupsTest : public ::testing::Test {
  protected:
    // File-backed preferences let the answers outlive host.Restart(), which the restart test
    // depends on.
    TestHost host{{.file_prefs = true}};
    PopupsController* controller = nullptr;

    void SetUp() override {
        // Registration comes first because BuildScreen lists the templates by their registered
        // names.
        app::RegisterConsentPopups();
        BuildScreen();
    }
    void BuildScreen() {
        GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        controller = GameObject::Create("Popups")->AddComponent<PopupsController>();
        controller->popupsParent = static_cast<RectTransform*>(canvas->transform());
        controller->commonPopups = {
            PopupTemplate::Of<AgePopupVC>(app::kAgePopupTemplate),
            PopupTemplate::Of<PrivacyPolicyPopupVC>(app::kPrivacyPolicyPopupTemplate),
            PopupTemplate::Of<PolicyAndAgePopup>(app::kPolicyAndAgePopupTemplate)};
        host.Step();
    }
    template <class T>
    T* Open(T* popup) {
        popup->Show(nullptr);
        // Gives the popup time to finish appearing, so that the touches that follow land on its
        // buttons.
        host.StepSeconds(0.5f);
        return popup;
    }
    void Tap(Component* target) {
        engine::testing::Tap(
            host, engine::testing::CenterOf(static_cast<RectTransform*>(target->transform())));
    }
    // Digits as characters, '<' for the keypad's backspace.
    void Type(BasePopupVC* popup, const std::vector<Ref<Button>>& digits, const std::string& keys) {
        for (char k : keys) {
            // Any key other than '<' must be a digit, as k - '0' indexes the list unchecked: '7'
            // taps digits[7], so the buttons must be in order from 0.
            if (k == '<')
                Tap(Find(popup, "Backspace"));
            else
                Tap(digits[k - '0'].get());
        }
    }
    // Depth-first search by name that starts with the popup's own transform, stops at the first
    // match and ignores whether objects are active. It returns null when nothing matches, and the
    // callers tap the result unchecked, so the name must exist in the template.
    static Transform* Find(BasePopupVC* popup, const std::string& name) {
        Transform* found = nullptr;
        std::function<void(Transform*)> walk = [&](Transform* t) {
            if (t->gameObject()->name() == name) found = t;
            for (int i = 0; i < t->childCount() && !found; ++i) walk(t->GetChild(i));
        };
        walk(popup->transform());
        return found;
    }
    // Overload for what Find returns; the cast is unchecked, so the target has to be a
    // RectTransform.
    void Tap(Transform* target) {
        engine::testing::Tap(host, engine::testing::CenterOf(static_cast<RectTransform*>(target)));
    }
};

}  // namespace

TEST_F(ConsentPopupsTest, PlayedAnswersAreKeptAcrossARestart) {
    AppPolicyService service(std::make_shared<PlayerPrefsSaveService>());
    service.Initialize(0);

    auto* policy = Open(controller->Create<PrivacyPolicyPopupVC>()->Setup(
        kPolicy, kTerms, [&] { service.AcceptAppPolicy(); }));
    Tap(policy->policyButton.get());
    Tap(policy->termsButton.get());
    Tap(Find(policy, "Background"));  // not closable by a background tap
    // Exactly two links in tap order: the background tap opened nothing, and the next checks show
    // that it neither closed the popup nor counted as acceptance.
    EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{kPolicy, kTerms}));
    EXPECT_EQ(controller->GetFrontPopupVC(), policy);
    EXPECT_FALSE(service.AppPolicyAccepted());
    Tap(policy->acceptButton.get());
    // Acceptance is recorded on the tap itself, while the popup is only required to be gone after
    // the half second below.
    EXPECT_TRUE(service.AppPolicyAccepted());
    host.StepSeconds(0.5f);
    EXPECT_FALSE(controller->HasActivePopup());

    int answers = 0;
    auto* age = Open(controller->Create<AgePopupVC>()->Setup([&](int typed) {
        ++answers;
        service.SetUserAge(typed);
        service.SetAdsConsent(true);
    }));
    Tap(age->okBtn.get());  // nothing typed: OK is disabled
    EXPECT_EQ(answers, 0);
    // The field goes 1, 12, back to 1, then 16, which proves that the backspace removes just the
    // last digit.
    Type(age, age->numericBtns, "12<6");
    EXPECT_EQ(age->ageFieldLabel->text(), "16");
    Tap(age->okBtn.get());
    Tap(age->okBtn.get());  // again while it hides
    EXPECT_EQ(answers, 1);
    host.StepSeconds(0.5f);
    EXPECT_FALSE(controller->HasActivePopup());

    host.Restart();
    // A new service over a new save service holds nothing in memory, so the values below can only
    // come from the stored preferences. The popups and controller from before the restart are not
    // touched again.
    AppPolicyService restarted(std::make_shared<PlayerPrefsSaveService>());
    restarted.Initialize(0);
    EXPECT_TRUE(restarted.AppPolicyAccepted());
    EXPECT_TRUE(restarted.UserHasProvidedAge());
    EXPECT_EQ(restarted.UserAge(), 16);
    EXPECT_FALSE(restarted.UserIsChild());
    EXPECT_TRUE(restarted.HasTargetedAdsConsent());
}

TEST_F(ConsentPopupsTest, AgeTypedOnEitherSideOfTheLimit) {
    struct Case {
        std::string keys;
        int age;
        bool child;
    };
    // 13 is still a child and 14 is not. "995" gives 99, so a third digit is dropped; "013" gives
    // 13, so a leading zero must not use up one of the two places, or the result would be 1.
    for (const Case& c : {Case{"013", 13, true}, Case{"14", 14, false}, Case{"9", 9, true},
                          Case{"995", 99, false}}) {
        AppPolicyService service(std::make_shared<PlayerPrefsSaveService>());
        service.Initialize(0);
        // The callback holds this iteration's service by reference, so the popup must answer and
        // hide before the iteration ends.
        auto* age = Open(controller->Create<AgePopupVC>()->Setup([&](int typed) {
            service.SetUserAge(typed);
            service.SetAdsConsent(true);
        }));
        Type(age, age->numericBtns, c.keys);
        Tap(age->okBtn.get());
        host.StepSeconds(0.5f);
        EXPECT_EQ(service.UserAge(), c.age) << c.keys;
        EXPECT_EQ(service.UserIsChild(), c.child) << c.keys;
        EXPECT_TRUE(service.HasTargetedAdsConsent()) << c.keys;  // recorded as given
        EXPECT_FALSE(controller->HasActivePopup()) << c.keys;
    }
}

TEST_F(ConsentPopupsTest, PolicyAndAgeLinksAndKeypadByTouches) {
    // -1 cannot be typed on the keypad, so it would show that the callback never ran.
    int answered = -1;
    auto* popup = Open(controller->Create<PolicyAndAgePopup>()->Setup(
        kPolicy, kTerms, [&](int typed) { answered = typed; }));
    Tap(Find(popup, "TermsLink"));
    Tap(Find(popup, "PolicyLink"));
    Tap(Find(popup, "Lead"));  // beside the links
    // The order is the reverse of the first test's because the terms were tapped first; the tap on
    // the lead text must add no third entry.
    EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{kTerms, kPolicy}));

    Type(popup, popup->numericBtns, "30");
    Tap(popup->okBtn.get());
    EXPECT_EQ(answered, 30);
    host.StepSeconds(0.5f);
    EXPECT_FALSE(controller->HasActivePopup());
}
