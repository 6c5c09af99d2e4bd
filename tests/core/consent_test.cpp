/*
 * Checks the consent flow from the stored answers up to the popups that collect them. The policy
 * service reads and writes through a save service, replaced here by one that logs its writes, so a
 * test can compare what was stored and in what order. The age keypad is driven through button
 * click lists, first alone and then inside popups, which pass the typed age to the callback given
 * to Setup. Popup fields are filled in before Setup is called. The tracking tests swap the dialog
 * held by the static consent manager and follow its answer through callback, task and routine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/consent/age_input_handler.h"
#include "core/consent/age_popup_vc.h"
#include "core/consent/app_policy_service.h"
#include "core/consent/app_tracking_consent_manager.h"
#include "core/consent/policy_and_age_popup.h"
#include "core/consent/privacy_policy_popup_vc.h"
#include "core/consent/text_link.h"
#include "core/persistence/save_service.h"
#include "core/popups/popup_animators.h"
#include "core/ui/pointer_event_trigger.h"
#include "engine/input/touch_driver.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace Kestrova::Runtime::Services;
using engine::testing::TestHost;
using ui_test::MakeRect;
using Status = AppTrackingConsentManager::AppTrackingStatus;

namespace {

// Keeps values in memory and records every write and flush, in order.
class RecordingSaveService : public PlayerPrefsSaveService {
  public:
    // Values appear as "key=value" and a flush as the bare word "Save", so one vector comparison
    // checks both the content and that the flush came after the write.
    std::vector<std::string> writes;
    void Save() override { writes.push_back("Save"); }
    void SetBool(std::string_view key, bool value) override {
        writes.push_back(std::string(key) + "=" + (value ? "1" : "0"));
        // Bools share the int map as 1 or 0, which lets a test seed flags and ages together in one
        // initializer.
        ints[std::string(key)] = value ? 1 : 0;
    }
    bool GetBool(std::string_view key, bool def) override {
        auto it = ints.find(std::string(key));
        // A missing key gives the caller's default, while a stored value counts as true only when
        // it is exactly 1.
        return it == ints.end() ? def : it->second == 1;
    }
    void SetInt(std::string_view key, int value) override {
        writes.push_back(std::string(key) + "=" + std::to_string(value));
        ints[std::string(key)] = value;
    }
    int GetInt(std::string_view key, int def) override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? def : it->second;
    }
    // Tests fill this map directly to imitate an earlier session; doing so adds nothing to writes.
    std::map<std::string, int> ints;
};

struct ServiceFixture {
    // The store must stay declared above the service: members are initialized in declaration
    // order, and the service's initializer reads store.
    std::shared_ptr<RecordingSaveService> store = std::make_shared<RecordingSaveService>();
    AppPolicyService service{store};
};

}  // namespace

TEST(AppPolicyServiceTest, ReadsStoredAnswersOrTheDefaults) {
    ServiceFixture fresh;
    // With an empty store the argument becomes the age, 30 here, yet the user still counts as not
    // having answered.
    fresh.service.Initialize(30);
    EXPECT_EQ(fresh.service.UserAge(), 30);
    EXPECT_FALSE(fresh.service.UserHasProvidedAge());  // a default is not an answer
    EXPECT_FALSE(fresh.service.AppPolicyAccepted());
    EXPECT_FALSE(fresh.service.HasTargetedAdsConsent());
    // Loading must not write the defaults back, or a later start would take them for real answers.
    EXPECT_TRUE(fresh.store->writes.empty());

    ServiceFixture stored;
    // The map is filled before Initialize, as the stored values have to win over its default: 17
    // is expected, not 0.
    stored.store->ints = {
        {"VTR_userAge", 17}, {"VTR_appPolicyAccepted", 1}, {"VTR_hasTargetedAdsConsent", 1}};
    stored.service.Initialize(0);
    EXPECT_EQ(stored.service.UserAge(), 17);
    EXPECT_TRUE(stored.service.UserHasProvidedAge());
    EXPECT_TRUE(stored.service.AppPolicyAccepted());
    EXPECT_TRUE(stored.service.HasTargetedAdsConsent());
}

TEST(AppPolicyServiceTest, ChildBelowFourteen) {
    ServiceFixture none;
    none.service.Initialize(0);
    EXPECT_TRUE(none.service.UserIsChild());  // no age given counts as a child

    struct Case {
        int age;
        bool child;
    };
    // The limit lies between 13 and 14: 13 is still a child, 14 is not. The outer values 1 and 99
    // are the ends of the accepted range.
    for (Case c : {Case{1, true}, Case{13, true}, Case{14, false}, Case{99, false}}) {
        // A new service and store for each age keep the previous case's answer from hiding an age
        // that was refused.
        ServiceFixture f;
        f.service.Initialize(0);
        f.service.SetUserAge(c.age);
        EXPECT_EQ(f.service.UserIsChild(), c.child) << c.age;
    }
}

TEST(AppPolicyServiceTest, SetUserAgeStoresOnlyOneToNinetyNine) {
    ServiceFixture f;
    f.service.Initialize(0);
    // 0 and 100 sit just outside the two ends of the range. A refused age must leave the store,
    // the age in memory and the "has provided" answer as they were.
    for (int bad : {0, -1, 100, 250}) f.service.SetUserAge(bad);
    EXPECT_TRUE(f.store->writes.empty());
    EXPECT_EQ(f.service.UserAge(), 0);
    EXPECT_FALSE(f.service.UserHasProvidedAge());

    // Both ends are accepted, and the later answer replaces the earlier one. Each accepted age is
    // flushed on its own, which gives four log entries for two calls.
    f.service.SetUserAge(99);
    f.service.SetUserAge(1);
    EXPECT_EQ(f.store->writes,
              (std::vector<std::string>{"VTR_userAge=99", "Save", "VTR_userAge=1", "Save"}));
    EXPECT_EQ(f.service.UserAge(), 1);
    EXPECT_TRUE(f.service.UserHasProvidedAge());
}

TEST(AppPolicyServiceTest, ConsentWritesOnChangeAndPolicyEveryTime) {
    ServiceFixture f;
    f.service.Initialize(0);
    // Consent already reads false from the empty store, so setting false again must produce no
    // write.
    f.service.SetAdsConsent(false);  // unchanged
    f.service.SetAdsConsent(true);
    f.service.SetAdsConsent(true);
    f.service.AcceptAppPolicy();
    f.service.AcceptAppPolicy();
    // Three consent calls leave one write and flush, because just one of them changed the value.
    // Two policy calls leave two pairs, as accepting is stored again even when already accepted.
    EXPECT_EQ(f.store->writes, (std::vector<std::string>{"VTR_hasTargetedAdsConsent=1", "Save",
                                                         "VTR_appPolicyAccepted=1", "Save",
                                                         "VTR_appPolicyAccepted=1", "Save"}));
    EXPECT_TRUE(f.service.HasTargetedAdsConsent());
    EXPECT_TRUE(f.service.AppPolicyAccepted());
}

TEST(AppPolicyServiceTest, WithoutASaveServiceLogsAndKeepsAnswersInMemory) {
    // The host is created before the service because the message checked below is logged by the
    // constructor.
    TestHost host;
    AppPolicyService service(nullptr);
    EXPECT_TRUE(host.LogContains("AppPolicyService : No save service"));
    service.Initialize(5);
    service.SetUserAge(20);
    service.AcceptAppPolicy();
    service.SetAdsConsent(true);
    EXPECT_EQ(service.UserAge(), 20);
    EXPECT_TRUE(service.AppPolicyAccepted());
    EXPECT_TRUE(service.HasTargetedAdsConsent());
    // The age is known in memory but was never stored, so the service still reports that none was
    // provided. Code that asks this question can't infer the answer from UserAge.
    EXPECT_FALSE(service.UserHasProvidedAge());
}

TEST(AppPolicyManagerTest, ReadsThePreferenceStoreAgainAfterARestart) {
    // Preferences are kept in a file here, since the test needs them to outlive the restart below.
    TestHost host({.file_prefs = true});
    auto& manager = AppPolicyManager::Instance();
    EXPECT_FALSE(manager.UserHasProvidedAge());
    EXPECT_EQ(manager.Age(), 0);
    manager.SetUserAge(12);
    manager.SetAdsConsent(true);
    manager.AcceptAppPolicy();
    // Reading the key straight from the preferences shows that the manager wrote to the real store
    // and didn't just remember the value.
    EXPECT_EQ(PlayerPrefs::GetInt("VTR_userAge"), 12);

    host.Restart();
    // The instance is fetched again instead of reusing the earlier reference, so the answers
    // checked below come from the manager that exists after the restart.
    auto& restarted = AppPolicyManager::Instance();
    EXPECT_EQ(restarted.Age(), 12);
    EXPECT_TRUE(restarted.UserHasProvidedAge());
    EXPECT_TRUE(restarted.UserIsChild());
    EXPECT_TRUE(restarted.HasTargetedAdsConsent());
    EXPECT_TRUE(restarted.AppPolicyAccepted());
}

namespace {

// A keypad of ten digit buttons and OK, clicked through their click lists.
class KeypadTest : public ::testing::Test {
  protected:
    TestHost host;
    std::vector<Ref<Button>> digits;
    Ref<Button> ok;
    Ref<Text> label;

    // Buttons are created in order from 0 to 9, so an index in digits is also the digit it types.
    void SetUp() override {
        GameObject* root = GameObject::CreateWith<RectTransform>("Keypad");
        for (int i = 0; i < 10; ++i)
            digits.push_back(
                GameObject::Create("Digit", root->transform())->AddComponent<Button>());
        ok = GameObject::Create("OK", root->transform())->AddComponent<Button>();
        label = MakeRect("Label", root->transform(), {200, 80})->gameObject()->AddComponent<Text>();
        // The old text makes the empty case meaningful: Setup has to clear the label for an
        // untouched keypad to show "".
        label->SetText("stale");
    }
    // Digits as characters, '<' for backspace.
    static void Type(AgeInputHandler& handler, const std::vector<Ref<Button>>& buttons,
                     const std::string& keys) {
        // A character minus '0' gives the button index, so '7' clicks digits[7]. Strings may hold
        // just digits and '<'; another character would index outside the vector. Backspace calls
        // the handler directly because this keypad has no button for it.
        for (char k : keys) {
            if (k == '<')
                handler.BackspaceBtnTapped();
            else
                buttons[k - '0']->onClick.Invoke();
        }
    }
};

}  // namespace

TEST_F(KeypadTest, TypesAtMostTwoDigitsNeverALeadingZero) {
    struct Case {
        const char* keys;
        int age;
        const char* shown;
    };
    // A zero is ignored while nothing is typed but counts as a second digit: "05" gives 5 and "10"
    // gives 10. A third digit is dropped, so "253" stays 25. In "9<07" the 9 is erased, the 0 is
    // then a leading zero and is ignored, and 7 remains.
    const Case cases[] = {
        {"", 0, ""},      {"0", 0, ""},      {"05", 5, "5"},   {"25", 25, "25"},
        {"10", 10, "10"}, {"253", 25, "25"}, {"10<", 1, "1"},  {"1<<", 0, ""},
        {"<", 0, ""},     {"9<07", 7, "7"},  {"99", 99, "99"},
    };
    for (const Case& c : cases) {
        // The handler lives for one case. Its destructor unhooks it from the shared buttons, so
        // clicks of the next case don't reach an older handler.
        AgeInputHandler handler(label, digits, ok);
        handler.Setup();
        Type(handler, digits, c.keys);
        EXPECT_EQ(handler.SelectedAge(), c.age) << c.keys;
        EXPECT_EQ(label->text(), c.shown) << c.keys;
        // OK follows the age: it is enabled as soon as the age is not 0 and disabled again when
        // backspace empties the field.
        EXPECT_EQ(ok->interactable(), c.age != 0) << c.keys;
    }
}

TEST_F(KeypadTest, SetupTwiceHooksOnceAndTheHandlerUnhooksWhenGone) {
    {
        AgeInputHandler handler(label, digits, ok);
        handler.Setup();
        handler.Setup();
        // A second hook would make one click type the digit twice and give 33 instead of 3.
        EXPECT_EQ(digits[3]->onClick.listenerCount(), 1u);
        digits[3]->onClick.Invoke();
        EXPECT_EQ(handler.SelectedAge(), 3);
        EXPECT_EQ(label->text(), "3");
    }
    // The handler has left its scope, and its destructor must have removed the listener; a
    // remaining one would call into a dead object.
    EXPECT_EQ(digits[3]->onClick.listenerCount(), 0u);
    digits[3]->onClick.Invoke();  // no handler left to reach

    // A destroyed button or label is skipped.
    Destroy(label->gameObject());
    // The vector still holds the reference to the destroyed button, so the handler below is built
    // over a dead entry in the middle of the list.
    Destroy(digits[5]->gameObject());
    host.Step();
    AgeInputHandler handler(label, digits, ok);
    handler.Setup();
    // The taps are called directly since button 5 can no longer be clicked. The age is still
    // counted without a label to show it: 5, then 4, gives 54.
    handler.NumBtnTapped(5);
    handler.NumBtnTapped(4);
    EXPECT_EQ(handler.SelectedAge(), 54);
}

namespace {

// Bare popup objects (no animator: they show and hide at once) on an overlay canvas.
class ConsentPopupTest : public ::testing::Test {
  protected:
    TestHost host;
    Canvas* canvas = nullptr;

    void SetUp() override { canvas = ui_test::MakeCanvas(); }

    // Builds the parts shared by the popups: a root, a canvas group and a background with a
    // pointer trigger. Buttons, labels and an animator are left out, so a test adds what it needs
    // before calling Setup.
    template <class TPopup>
    TPopup* MakePopup() {
        RectTransform* root = MakeRect("Popup", canvas->rectTransform(), {}, {}, {0, 0}, {1, 1});
        root->gameObject()->AddComponent<CanvasGroup>();
        auto* popup = root->gameObject()->AddComponent<TPopup>();
        auto* bg =
            MakeRect("Bg", root, {}, {}, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
        bg->gameObject()->AddComponent<Kestrova::PointerEventTrigger>();
        popup->popupBg = bg;
        return popup;
    }
    Button* MakeButton(Transform* parent, Vector2 at) {
        auto* image = ui_test::MakeGraphic<Image>("Button", parent, {100, 100}, at);
        return image->gameObject()->template AddComponent<Button>();
    }
    // The buttons are 100 wide and 100 apart, from x = -450 for 0 to x = 450 for 9, so they stand
    // side by side without overlapping. The index equals the digit.
    std::vector<Ref<Button>> Digits(Transform* parent) {
        std::vector<Ref<Button>> out;
        for (int i = 0; i < 10; ++i) out.push_back(MakeButton(parent, {i * 100.0f - 450, -300}));
        return out;
    }
};

}  // namespace

TEST_F(ConsentPopupTest, AgeAnswerGoesToTheServiceAsTheStartUpWiresIt) {
    struct Case {
        std::string keys;
        int age;
        bool child;
    };
    for (const Case& c : {Case{"13", 13, true}, Case{"14", 14, false}, Case{"7", 7, true}}) {
        ServiceFixture f;
        f.service.Initialize(0);
        auto* popup = MakePopup<AgePopupVC>();
        // This reference can be asked whether the object is still alive after the popup is gone,
        // when the raw popup pointer must not be used.
        Ref<GameObject> object(popup->gameObject());
        popup->ageFieldLabel = ui_test::MakeGraphic<Text>("Age", popup->transform(), {200, 80});
        popup->numericBtns = Digits(popup->transform());
        popup->okBtn = MakeButton(popup->transform(), {0, -500});
        // The callback captures the fixture by reference, which is fine because the popup answers
        // within the same loop pass.
        popup->Setup([&f](int age) {
            f.service.SetUserAge(age);
            f.service.SetAdsConsent(true);
        });
        EXPECT_FALSE(popup->okBtn->interactable());
        for (char k : c.keys) popup->numericBtns[k - '0']->onClick.Invoke();
        // The arrow erases the last digit and the next line types it again: "13" becomes "1" and
        // then "13", while "7" becomes empty and then "7".
        popup->ArrowBtnTapped();
        popup->numericBtns[c.keys.back() - '0']->onClick.Invoke();
        popup->okBtn->onClick.Invoke();

        EXPECT_EQ(f.service.UserAge(), c.age);
        EXPECT_TRUE(f.service.UserHasProvidedAge());
        EXPECT_EQ(f.service.UserIsChild(), c.child);
        EXPECT_TRUE(f.service.HasTargetedAdsConsent());  // given whatever the age
        // One flush belongs to the age and one to the consent, so a callback that ran twice would
        // show up as a third.
        EXPECT_EQ(std::count(f.store->writes.begin(), f.store->writes.end(), "Save"), 2);
        EXPECT_FALSE(object.alive()) << c.keys;  // no animator: hidden at once
    }
}

TEST_F(ConsentPopupTest, PolicyPopupOpensLinksWhileOpenAndAcceptCloses) {
    auto* popup = MakePopup<PrivacyPolicyPopupVC>();
    Ref<GameObject> object(popup->gameObject());
    popup->acceptButton = MakeButton(popup->transform(), {0, -300});
    popup->policyButton = MakeButton(popup->transform(), {-200, 0});
    popup->termsButton = MakeButton(popup->transform(), {200, 0});
    int accepted = 0;
    popup->Setup("https://example.com/policy", "https://example.com/terms", [&] { ++accepted; });
    // The second Setup must not add a second set of listeners: a doubled one would open a link
    // twice per tap and raise accepted to 2.
    popup->Setup("https://example.com/policy", "https://example.com/terms", [&] { ++accepted; });

    popup->policyButton->onClick.Invoke();
    popup->termsButton->onClick.Invoke();
    popup->policyButton->onClick.Invoke();
    host.Step();
    EXPECT_TRUE(object.alive());
    // Opening a link doesn't use it up: the third tap opens the policy again, and the popup stays
    // alive meanwhile.
    EXPECT_EQ(Application::OpenedUrls(),
              (std::vector<std::string>{"https://example.com/policy", "https://example.com/terms",
                                        "https://example.com/policy"}));

    popup->acceptButton->onClick.Invoke();
    EXPECT_EQ(accepted, 1);  // set up twice, reacts once
    host.Step();
    EXPECT_FALSE(object.alive());
}

// With an animator the hide takes time: a second OK or Accept meanwhile is ignored.
TEST_F(ConsentPopupTest, ConfirmingAgainWhileTheHideRunsIsIgnored) {
    // Each make function builds one kind of popup, wires its answer to the counter and returns the
    // button that confirms it, so one loop can test all three.
    struct Case {
        const char* name;
        std::function<Button*(int& answers)> make;
    };
    auto animate = [](Kestrova::BasePopupVC* popup) {
        auto* animator = popup->gameObject()->AddComponent<Kestrova::PopupScaleAnimator>();
        animator->popupBody = MakeRect("Body", popup->transform(), {400, 400});
        // Half a second leaves room for the extra clicks at 0.1 s, and the 1.0 s step later goes
        // well past the end.
        animator->hideDuration = 0.5f;
    };
    const Case cases[] = {
        {"age",
         [&](int& answers) {
             auto* popup = MakePopup<AgePopupVC>();
             animate(popup);
             popup->okBtn = MakeButton(popup->transform(), {0, -500});
             // No keypad or label is assigned here, so the click list is invoked without a typed
             // age; what counts is how often the callback runs.
             popup->Setup([&answers](int) { ++answers; });
             return popup->okBtn.get();
         }},
        {"policy",
         [&](int& answers) {
             auto* popup = MakePopup<PrivacyPolicyPopupVC>();
             animate(popup);
             popup->acceptButton = MakeButton(popup->transform(), {0, -300});
             popup->Setup("", "", [&answers] { ++answers; });
             return popup->acceptButton.get();
         }},
        {"policy and age",
         [&](int& answers) {
             auto* popup = MakePopup<PolicyAndAgePopup>();
             animate(popup);
             popup->okBtn = MakeButton(popup->transform(), {0, -300});
             popup->Setup("", "", [&answers](int) { ++answers; });
             return popup->okBtn.get();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int answers = 0;
        Button* confirm = c.make(answers);
        // MakeButton placed the button directly under the popup root, so its parent is the object
        // that has to disappear.
        Ref<GameObject> object(confirm->transform()->parent()->gameObject());
        host.Step();
        confirm->onClick.Invoke();
        host.StepSeconds(0.1f);
        ASSERT_TRUE(object.alive()) << "still hiding";
        // The popup still exists at this point and its button can be invoked, so the popup itself
        // has to ignore the repeated clicks.
        confirm->onClick.Invoke();
        confirm->onClick.Invoke();
        host.StepSeconds(1.0f);
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(object.alive());
    }
}

TEST_F(ConsentPopupTest, PopupsWithoutTheirButtonsLogAndStillShow) {
    auto* age = MakePopup<AgePopupVC>();
    // Setup returns the popup it was called on even with a null callback and no buttons assigned.
    EXPECT_EQ(age->Setup(nullptr), age);
    age->ArrowBtnTapped();
    auto* policy = MakePopup<PrivacyPolicyPopupVC>();
    EXPECT_EQ(policy->Setup("", "", nullptr), policy);
    EXPECT_TRUE(host.LogContains("AgePopupVC : No OK button"));
    EXPECT_TRUE(host.LogContains("PrivacyPolicyPopupVC : No accept button"));
    // An alpha of 1 shows that the missing OK button was logged without stopping the popup from
    // appearing.
    EXPECT_EQ(age->GetComponent<CanvasGroup>()->alpha(), 1.0f);
}

TEST_F(ConsentPopupTest, PolicyAndAgeLinksOpenOnPrimaryTapsOnly) {
    auto* popup = MakePopup<PolicyAndAgePopup>();
    Text* text = ui_test::MakeGraphic<Text>("Accept", popup->transform(), {600, 200}, {0, 300});
    // The areas don't overlap: policy spans x -250 to -50, terms 50 to 250, and the third link -50
    // to 50 higher up. A click at a link's centre therefore hits that link alone.
    RectTransform* policyLink = MakeRect("Policy", text->transform(), {200, 80}, {-150, 0});
    policyLink->gameObject()->AddComponent<TextLink>()->linkIndex = 0;
    RectTransform* termsLink = MakeRect("Terms", text->transform(), {200, 80}, {150, 0});
    termsLink->gameObject()->AddComponent<TextLink>()->linkIndex = 1;
    RectTransform* otherLink = MakeRect("Other", text->transform(), {100, 60}, {0, 70});
    // Index 0 opens the policy and 1 the terms. Index 2 has no address, so a tap on it must open
    // nothing.
    otherLink->gameObject()->AddComponent<TextLink>()->linkIndex = 2;
    popup->acceptText = text;
    popup->okBtn = MakeButton(popup->transform(), {0, -300});
    // Starting at -1 tells an answer of 0 apart from a callback that never ran.
    int answered = -1;
    popup->Setup("https://example.com/policy", "https://example.com/terms",
                 [&](int age) { answered = age; });
    EXPECT_EQ(popup->ageInputHandler(), nullptr);  // no age label: no keypad

    // Hands the event straight to the popup, so the test controls the position and the button
    // without simulating touches.
    auto click = [&](Vector2 at, PointerButton button = PointerButton::Left) {
        PointerEventData data;
        data.position = at;
        data.button = button;
        popup->OnPointerClick(data);
    };
    Vector2 policyAt = engine::testing::CenterOf(policyLink);
    click(policyAt);
    click(engine::testing::CenterOf(termsLink));
    click(policyAt, PointerButton::Right);
    click(engine::testing::CenterOf(otherLink));
    click(engine::testing::CenterOf(text->rectTransform()) + Vector2{0, -80});  // text, no link
    // Five clicks open two pages: the right click, the link with index 2 and the plain text add
    // nothing.
    EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{"https://example.com/policy",
                                                                   "https://example.com/terms"}));

    popup->okBtn->onClick.Invoke();
    EXPECT_EQ(answered, 0);  // without a keypad the answer is 0
}

TEST_F(ConsentPopupTest, PolicyAndAgeWithAKeypadAnswersTheTypedAge) {
    auto* popup = MakePopup<PolicyAndAgePopup>();
    popup->ageFieldLabel = ui_test::MakeGraphic<Text>("Age", popup->transform(), {200, 80});
    popup->numericBtns = Digits(popup->transform());
    popup->okBtn = MakeButton(popup->transform(), {0, -500});
    int answered = -1;
    popup->Setup("p", "t", [&](int age) { answered = age; });
    // Typing 4, 2, 1 gives 42, as the third digit is dropped. Backspace leaves 4, and the 8 makes
    // it 48.
    for (int d : {4, 2, 1}) popup->numericBtns[d]->onClick.Invoke();
    popup->BackspaceBtnTapped();
    popup->numericBtns[8]->onClick.Invoke();
    EXPECT_EQ(popup->ageFieldLabel->text(), "48");
    popup->okBtn->onClick.Invoke();
    EXPECT_EQ(answered, 48);
}

namespace {

// Answers only when told to, as a system prompt waiting for the user does.
class LaterDialog : public IAppTrackingConsentDialog {
  public:
    // Holds one waiting answer; a new Request replaces the one before it.
    std::function<void(int)> pending;
    void Request(std::function<void(int)> answer) override { pending = std::move(answer); }
    void Answer(int status) {
        // The callback is moved out and the slot cleared before the call, so a callback that makes
        // a new request doesn't have it wiped afterwards. A request must be waiting, since calling
        // an empty std::function throws.
        auto answer = std::move(pending);
        pending = nullptr;
        answer(status);
    }
};

// The dialog is static state of the manager and would carry over into the next test, so the
// destructor resets it even when an assertion ends the test early.
struct DialogScope {
    explicit DialogScope(std::shared_ptr<IAppTrackingConsentDialog> dialog) {
        AppTrackingConsentManager::SetDialog(std::move(dialog));
    }
    ~DialogScope() { AppTrackingConsentManager::SetDialog(nullptr); }
};

}  // namespace

TEST(AppTrackingConsentTest, DesktopStandInAnswersNotDeterminedAtOnceEveryWay) {
    TestHost host;
    auto later = std::make_shared<LaterDialog>();
    DialogScope scope(later);
    // A null callback is accepted, and the status is still recorded. Starting from Authorized
    // makes the later NotDetermined a visible change instead of the initial value.
    AppTrackingConsentManager::AskForAppTrackingConsent(nullptr);
    later->Answer(3);
    EXPECT_EQ(AppTrackingConsentManager::CurrentAppTrackingStatus(), Status::Authorized);

    auto dummy = std::make_shared<DummyAppTrackingConsentDialog>();
    AppTrackingConsentManager::SetDialog(dummy);
    std::vector<int> answers;
    AppTrackingConsentManager::AskForAppTrackingConsent([&](int s) { answers.push_back(s); });
    // The callback has already run when the request returns, so no frame step is needed before
    // this check.
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(AppTrackingConsentManager::CurrentAppTrackingStatus(), Status::NotDetermined);

    Kestrova::Task<int> task = AppTrackingConsentManager::AskForAppTrackingConsentAsync();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 0);

    RoutineHandle routine = Routines::Start(AppTrackingConsentManager::AskForAppTrackingConsent());
    // An answer given at once lets the routine finish inside Start.
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_TRUE(host.LogContains("app tracking consent status: 0"));
    // One request each came from the callback, task and routine forms.
    EXPECT_EQ(dummy->requestCount(), 3);
}

TEST(AppTrackingConsentTest, LateAnswersAreAwaitedAndUnknownStatusesCountAsNotDetermined) {
    TestHost host;
    auto later = std::make_shared<LaterDialog>();
    DialogScope scope(later);

    RoutineHandle routine = Routines::Start(AppTrackingConsentManager::AskForAppTrackingConsent());
    // Three frames without an answer must leave the routine waiting.
    host.Step(3);
    EXPECT_TRUE(routine.IsRunning());
    later->Answer(2);
    EXPECT_EQ(AppTrackingConsentManager::CurrentAppTrackingStatus(), Status::Denied);
    // The status changes as soon as the answer arrives, but the routine needs another frame to
    // notice it and finish.
    host.Step();
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_TRUE(host.LogContains("app tracking consent status: 2"));

    Kestrova::Task<int> task = AppTrackingConsentManager::AskForAppTrackingConsentAsync();
    host.Step();
    EXPECT_FALSE(task.IsCompleted());
    later->Answer(7);
    // The unknown 7 is turned into 0 before it reaches the task, so awaiting code sees the same
    // value as the status. No frame step lies between the answer and this read.
    EXPECT_EQ(task.Result(), 0);
    EXPECT_EQ(AppTrackingConsentManager::CurrentAppTrackingStatus(), Status::NotDetermined);
    EXPECT_TRUE(host.LogContains("AppTrackingConsentManager : Unknown tracking status 7"));
}
