/*
 * Follows popups from creation by the controller through setup, show and hide to destruction, and
 * then drives the animators directly. The fixture registers templates under names, lists them on
 * the controller and supplies a canvas. Time moves only when a test steps the host, so animation
 * states are checked between steps. Hide events are static and shared by all popups, and a small
 * recorder collects them in order. Create, then set up, then show is the order the tests keep for
 * a popup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/events/device_events_manager.h"
#include "core/popups/base_popup_vc.h"
#include "core/popups/popup_animators.h"
#include "core/popups/popups_controller.h"
#include "core/sound/sounds_manager.h"
#include "core/ui/pointer_event_trigger.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace Kestrova;
using engine::testing::TestHost;
using ui_test::MakeRect;

namespace {

class MessagePopupVC : public BasePopupVC {
  public:
    void Setup(std::function<void()> hideCallback) { SetupPopup(std::move(hideCallback)); }
};
class InfoPopupVC : public BasePopupVC {};
// Has neither a template nor an entry in the controller's lists, so creating it must fail.
class UnlistedPopupVC : public BasePopupVC {};

// Clearing a flag builds the popup without that part, which lets a test reach the fallback for it.
struct PopupParts {
    bool canvasGroup = true;
    bool bgTrigger = true;
    bool animator = true;
};

// A full-screen popup: a dimmed background with a tap trigger and a 600x400 body that scales.
template <class TPopup>
void RegisterPopup(const std::string& name, PopupParts parts = {}) {
    // The builder runs later, when a popup is created, so name and parts are captured by value;
    // references would dangle once this function has returned.
    Templates::Register(name, [name, parts](Transform* parent) {
        RectTransform* root = MakeRect(name, parent, {}, {}, {0, 0}, {1, 1});
        if (parts.canvasGroup) root->gameObject()->AddComponent<CanvasGroup>();
        auto* popup = root->gameObject()->AddComponent<TPopup>();
        auto* bg =
            MakeRect("bg", root, {}, {}, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
        bg->SetColor({0, 0, 0, 0.5f});
        if (parts.bgTrigger) bg->gameObject()->AddComponent<PointerEventTrigger>();
        popup->popupBg = bg;
        RectTransform* body = MakeRect("body", root, {600, 400});
        body->gameObject()->AddComponent<Image>();
        if (parts.animator)
            root->gameObject()->AddComponent<PopupScaleAnimator>()->popupBody = body;
        return root->gameObject();
    });
}

// Records the static popup events while alive.
struct EventLog {
    // Declared before the two handlers, which write to it, so it exists by the time they are
    // registered.
    std::vector<std::string> lines;
    // The handler captures this. A copy would leave the handlers writing to the first object while
    // both destructors remove the same ids, so keep a log in one place for its whole life.
    int will = BasePopupVC::PopupWillHideEvent.Add(
        [this](BasePopupVC* p) { lines.push_back("will " + p->name()); });
    int did = BasePopupVC::PopupDidHideEvent.Add(
        [this](BasePopupVC* p) { lines.push_back("did " + p->name()); });
    // The events are static and outlive the log. Without this, a popup hidden in a later test
    // would write into a destroyed vector.
    ~EventLog() {
        BasePopupVC::PopupWillHideEvent.Remove(will);
        BasePopupVC::PopupDidHideEvent.Remove(did);
    }
};

class PopupsTest : public ::testing::Test {
  protected:
    TestHost host;
    Canvas* canvas = nullptr;
    PopupsController* controller = nullptr;

    void SetUp() override {
        RegisterPopup<InfoPopupVC>("Info");
        RegisterPopup<MessagePopupVC>("Message");
        // A second template for the same popup type, so tests can tell which list the controller
        // took it from.
        RegisterPopup<MessagePopupVC>("SceneMessage");
        GameObject::Create("Device")->AddComponent<DeviceEventsManager>();
        canvas = ui_test::MakeCanvas();
        controller = GameObject::Create("Popups")->AddComponent<PopupsController>();
        controller->popupsParent = canvas->rectTransform();
        controller->commonPopups = {PopupTemplate::Of<InfoPopupVC>("Info"),
                                    PopupTemplate::Of<MessagePopupVC>("Message")};
        controller->sceneSpecificPopups = {PopupTemplate::Of<MessagePopupVC>("SceneMessage")};
        host.Step();
    }

    // Created, set up, shown to the end and closable by tap.
    MessagePopupVC* Open(std::function<void()> hideCallback = nullptr) {
        // The order matters to callers: the popup is set up before it is shown, and the half
        // second lets the show animation end. A popup still animating would ignore the back key.
        auto* popup = controller->Create<MessagePopupVC>();
        popup->Setup(std::move(hideCallback));
        popup->Show(nullptr);
        popup->SetHideOnBgTapEnabled(true);
        host.StepSeconds(0.5f);
        return popup;
    }
    void PressBack() {
        // A frame passes after the press and another after the release, so that a second call
        // counts as a new press. Hide animations move on by these two frames as well.
        Input::InjectKey(KeyCode::Escape, true);
        host.Step();
        Input::InjectKey(KeyCode::Escape, false);
        host.Step();
    }
    // Calls the trigger directly, without any hit testing. The popup must have been built with
    // bgTrigger, since the component is used without a null check.
    static void TapBackground(BasePopupVC* popup) {
        PointerEventData data;
        popup->popupBg->GetComponent<PointerEventTrigger>()->OnPointerClick(data);
    }
    static float Alpha(BasePopupVC* popup) { return popup->GetComponent<CanvasGroup>()->alpha(); }
};

}  // namespace

TEST_F(PopupsTest, CreatePicksTheFirstTemplateOfTheTypeAndStacksItOnTop) {
    auto* info = controller->Create<InfoPopupVC>();
    auto* message = controller->Create<MessagePopupVC>();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->name(), "Message");  // the common list before the scene's
    EXPECT_EQ(message->transform()->parent(), canvas->transform());
    // Index 1 is the second child, after the info popup, so the newer popup is drawn on top.
    EXPECT_EQ(message->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(controller->GetFrontPopupVC(), message);
    EXPECT_EQ(controller->GetCurrentPopupVC<InfoPopupVC>(), info);
    // Each listed template is a BasePopupVC, so asking for the base type takes the first entry of
    // the common list, "Info".
    EXPECT_EQ(controller->Create<BasePopupVC>()->name(), "Info");
    EXPECT_EQ(controller->CurrentPopups().size(), 3u);

    // Takes "Message" out of the common list. The scene's list then supplies the only template
    // left for the type.
    controller->commonPopups.pop_back();
    EXPECT_EQ(controller->Create<MessagePopupVC>()->name(), "SceneMessage");
}

TEST_F(PopupsTest, CreateWithoutATemplateLogsTheTypeAndChangesNothing) {
    EXPECT_EQ(controller->Create<UnlistedPopupVC>(), nullptr);
    EXPECT_TRUE(host.LogContains("UnlistedPopupVC"));
    EXPECT_FALSE(controller->HasActivePopup());
    // A failed creation must not leave a half-built object under the canvas.
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

TEST_F(PopupsTest, PopupGoesFromTransparentToShownToDestroyed) {
    EventLog events;
    std::vector<std::string> calls;
    auto* popup = controller->Create<MessagePopupVC>();
    // A created popup stays invisible until Setup, so it cannot flash up before it is ready.
    EXPECT_EQ(Alpha(popup), 0.0f);
    popup->Setup([&] { calls.push_back("did-hide callback"); });
    popup->SetWillHideCallback([&] { calls.push_back("will-hide callback"); });
    EXPECT_EQ(Alpha(popup), 1.0f);

    bool shown = false;
    popup->Show([&] {
        shown = true;
        EXPECT_TRUE(popup->IsAnimating());  // the show callback comes first
    });
    EXPECT_TRUE(popup->IsAnimating());
    ASSERT_TRUE(host.StepUntil([&] { return shown; }));
    // StepUntil stops at the frame in which the callback ran, when the popup still counts as
    // animating. One more frame lets that state clear.
    host.Step();
    EXPECT_FALSE(popup->IsAnimating());

    // The popup is destroyed when its hide ends, and the plain pointer must not be used after
    // that. The Ref can still be asked whether the object lives.
    Ref<GameObject> object(popup->gameObject());
    popup->Hide();
    // The will-hide event and callback have run by the time Hide returns; their did-hide
    // counterparts wait for the animation.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"will Message"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"will-hide callback"}));
    EXPECT_FALSE(controller->HasOpenedPopup());  // leaves the stack when the hide starts
    host.StepSeconds(0.3f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"will Message", "did Message"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"will-hide callback", "did-hide callback"}));
    EXPECT_FALSE(object.alive());
}

TEST_F(PopupsTest, BackKeyClosesTheFrontPopupOnlyWhenItAllowsItAndIsStill) {
    PressBack();  // nothing open: nothing happens

    auto* bottom = Open();
    auto* top = Open();
    // Only this flag keeps the back key from closing the popup, as its show animation has already
    // finished.
    top->SetHideOnBgTapEnabled(false);
    PressBack();
    EXPECT_EQ(controller->GetFrontPopupVC(), top);

    top->SetHideOnBgTapEnabled(true);
    PressBack();
    EXPECT_EQ(controller->GetFrontPopupVC(), bottom);  // top left at once, still hiding
    EXPECT_TRUE(controller->HasHidingPopup());
    PressBack();  // the second press reaches the popup below
    EXPECT_FALSE(controller->HasOpenedPopup());
    host.StepSeconds(0.3f);
    EXPECT_FALSE(controller->HasActivePopup());

    // Closable, but no time has passed since Show, so the running animation is the only reason
    // left for ignoring the key.
    auto* showing = controller->Create<MessagePopupVC>();
    showing->Setup(nullptr);
    showing->SetHideOnBgTapEnabled(true);
    showing->Show(nullptr);
    PressBack();
    EXPECT_EQ(controller->GetFrontPopupVC(), showing);  // animating: ignored
}

TEST_F(PopupsTest, BackgroundTapClosesOnlyWhenEnabledAndSetupTwiceKeepsOneHandler) {
    EventLog events;
    int hidden = 0;
    auto* popup = Open([&] { ++hidden; });
    // Both callbacks raise the same counter, so the final value of 1 shows that a single one ran.
    // A second tap listener, which would ask for the hide twice, is ruled out by the count below.
    popup->Setup([&] { ++hidden; });
    EXPECT_EQ(popup->popupBg->GetComponent<PointerEventTrigger>()->onPointerClick.listenerCount(),
              1u);

    popup->SetHideOnBgTapEnabled(false);
    TapBackground(popup);
    EXPECT_TRUE(events.lines.empty());

    // Returns the popup itself, so calls can be chained.
    EXPECT_EQ(popup->SetHideOnBgTapEnabled(true), popup);
    TapBackground(popup);
    host.StepSeconds(0.3f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"will Message", "did Message"}));
    EXPECT_EQ(hidden, 1);
}

TEST_F(PopupsTest, HideWhileHidingIsIgnored) {
    EventLog events;
    int hidden = 0;
    auto* popup = Open([&] { ++hidden; });
    // The first request starts the hide, and the four after it come by different routes:
    // controller, popup, tap and hide-all. No step lies between them, so the popup still exists
    // and its pointer stays valid. One pair of events and one callback must result.
    controller->HidePopup(popup);
    EXPECT_TRUE(controller->HasHidingPopup());
    controller->HidePopup(popup);
    popup->Hide();
    TapBackground(popup);
    controller->HideAllPopups();
    host.StepSeconds(0.3f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"will Message", "did Message"}));
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(controller->HasActivePopup());
}

TEST_F(PopupsTest, PopupsHiddenAnyWayStayActiveUntilTheirHideEnds) {
    Open();
    Open();
    // The controller is not asked to hide this one, yet has to count it as active until its
    // animation ends.
    Open()->Hide();  // by itself, as a background tap or a button does
    EXPECT_TRUE(controller->HasActivePopup());
    controller->HideAllPopups();
    // Opened covers popups whose hide has not begun, hiding those whose hide is running, and
    // active covers both. Right after HideAllPopups the first is false and the other two are true.
    EXPECT_FALSE(controller->HasOpenedPopup());
    EXPECT_TRUE(controller->HasHidingPopup());
    EXPECT_TRUE(controller->HasActivePopup());
    host.StepSeconds(0.3f);
    EXPECT_FALSE(controller->HasActivePopup());
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

TEST_F(PopupsTest, AutohideFiresOnThePhysicsStepThatReachesTheDelayAndAHideCancelsIt) {
    EventLog events;
    auto* popup = Open();
    popup->ScheduleAutohideAfter(0.1f);
    // 0.06 s is short of the 0.1 s delay; the next 0.08 s brings the total to 0.14 s and passes
    // it. The hide animation is still running then, so the pointer can be used.
    host.StepSeconds(0.06f);
    EXPECT_FALSE(popup->IsHiding());
    host.StepSeconds(0.08f);
    EXPECT_TRUE(popup->IsHiding());

    // Opening this popup takes half a second, in which the first one finishes its hide. That is
    // why its "did" comes before the second "will".
    auto* second = Open();
    second->ScheduleAutohideAfter(0.1f);
    second->Hide();
    // Runs well past the autohide time. A timer that survived the manual hide would act on a
    // destroyed popup or add further events.
    host.StepSeconds(0.5f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"will Message", "did Message", "will Message",
                                                      "did Message"}));
}

TEST_F(PopupsTest, IncompletePopupsLogAndFallBack) {
    RegisterPopup<InfoPopupVC>("Bare",
                               {.canvasGroup = false, .bgTrigger = false, .animator = false});
    // Replaces the whole list. The scene's list holds only a message popup, so InfoPopupVC can now
    // come only from "Bare".
    controller->commonPopups = {PopupTemplate::Of<InfoPopupVC>("Bare")};
    auto* popup = controller->Create<InfoPopupVC>();
    EXPECT_TRUE(host.LogContains("Failed to find canvas group on the popup"));
    popup->SetupPopup(nullptr);
    EXPECT_TRUE(host.LogContains("eventTrigger not set on popup bg image"));
    bool shown = false;
    popup->Show([&] { shown = true; });
    EXPECT_TRUE(shown);  // no animator: at once
    EXPECT_FALSE(popup->IsAnimating());

    // The flag governs the back key as well as the tap, so a popup without a tap trigger can still
    // be closed. Without an animator the hide ends at once and destroys it, so popup must not be
    // used after the key press.
    popup->SetHideOnBgTapEnabled(true);
    PressBack();  // the back key still closes it, at once
    EXPECT_FALSE(controller->HasActivePopup());
    EXPECT_EQ(canvas->transform()->childCount(), 0);
}

TEST_F(PopupsTest, ScaleAnimatorGrowsTheBodyAndPlaysItsSound) {
    auto* sounds = GameObject::Create("Sounds");
    BuildDeferred([&] {
        sounds->AddComponent<Rezuvoro::Managers::Sounds::SoundsManager>()->musicSource =
            sounds->AddComponent<AudioSource>();
    });
    auto config = std::make_shared<Rezuvoro::Managers::Sounds::SoundConfig>();
    config->audioClips = {AudioClip::Create("pop", 0.2f)};
    host.Step();

    auto* popup = controller->Create<MessagePopupVC>();
    auto* animator = popup->GetComponent<PopupScaleAnimator>();
    animator->scaleSoundEffectConfig = config;
    Transform* body = animator->popupBody.get();
    popup->Setup(nullptr);
    // Leaves only the sound that Show starts, so the single entry expected below must come from
    // it.
    AudioSystem::ClearHistory();
    popup->Show(nullptr);
    // Show sets the scale to zero before it returns; otherwise the body would be seen at full size
    // for a frame.
    EXPECT_EQ(body->localScale().x, 0.0f);
    ASSERT_EQ(AudioSystem::History().size(), 1u);
    EXPECT_EQ(AudioSystem::History()[0].clip, "pop");
    // The animation is still running after 0.2 s and over after 0.45 s, so its length lies between
    // the two.
    host.StepSeconds(0.2f);
    EXPECT_TRUE(animator->IsAnimating());
    host.StepSeconds(0.25f);
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_EQ(body->localScale().x, 1.0f);
    EXPECT_EQ(body->localScale().y, 1.0f);

    bool cleared_first = false;
    // The flag becomes true only if the callback ran and the animator was already still by then.
    // The popup's own show callback works the other way round and comes while it still counts as
    // animating. Hiding through the animator also leaves the popup alive, so the body can be read
    // afterwards.
    animator->Hide([&] { cleared_first = !animator->IsAnimating(); });
    host.StepSeconds(0.25f);
    EXPECT_TRUE(cleared_first);
    EXPECT_EQ(body->localScale().x, 0.0f);
}

// The last call decides: a hide started during a show ends hidden, and the show's callback
// never comes; a show started during a hide ends shown.
TEST_F(PopupsTest, AHideDuringAShowEndsHiddenAndAShowDuringAHideEndsShown) {
    auto* popup = controller->Create<MessagePopupVC>();
    auto* animator = popup->GetComponent<PopupScaleAnimator>();
    Transform* body = animator->popupBody.get();
    popup->Setup(nullptr);
    int shown = 0, hidden = 0;
    animator->Show([&] { ++shown; });
    // Well inside the show, which is still running at 0.2 s, so the hide interrupts it.
    host.StepSeconds(0.1f);
    animator->Hide([&] { ++hidden; });
    host.StepSeconds(1.0f);
    // The interrupted show must not report completion, not even late: a full second has passed and
    // its counter is still 0.
    EXPECT_EQ(std::make_pair(shown, hidden), std::make_pair(0, 1));
    EXPECT_EQ(body->localScale().x, 0.0f);
    EXPECT_FALSE(animator->IsAnimating());

    animator->Show([&] { ++shown; });
    host.StepSeconds(1.0f);
    animator->Hide([&] { ++hidden; });
    // Stops partway through the hide. The final counts are 2 shows and 1 hide, so the interrupted
    // hide does not call back either.
    host.StepSeconds(0.05f);
    animator->Show([&] { ++shown; });
    host.StepSeconds(1.0f);
    EXPECT_EQ(std::make_pair(shown, hidden), std::make_pair(2, 1));
    EXPECT_EQ(body->localScale().x, 1.0f);

    auto* info = controller->Create<InfoPopupVC>();
    auto* slide = info->gameObject()->AddComponent<PopupSlideInAnimator>();
    slide->popupDarkBg = info->popupBg;
    GameObject* slideBody = info->transform()->Find("body")->gameObject();
    slide->popupBody = slideBody;
    // The popup already carries a scale animator from its template. Passing slide here tells it to
    // use this one instead.
    info->SetupPopup(nullptr, slide);
    host.Step();
    const float height = info->popupBg->rectTransform()->rect().height;
    slide->Show(nullptr);
    host.StepSeconds(0.2f);
    // The body is caught partway up. The hide moves it one height down from where it is, so with a
    // height of 1920 a body at -300 would end at -2220, not at the usual -1920.
    const float hideStart = slideBody->transform()->localPosition().y;
    slide->Hide(nullptr);
    host.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(slideBody->transform()->localPosition().y, hideStart - height) << "a screen lower, not back";
    EXPECT_EQ(info->popupBg->color().a, 0.0f);
}

TEST_F(PopupsTest, SlideInAnimatorOvershootsThenSettlesAndFadesTheBackground) {
    auto* popup = controller->Create<InfoPopupVC>();
    GameObject* go = popup->gameObject();
    auto* slide = go->AddComponent<PopupSlideInAnimator>();
    slide->popupDarkBg = popup->popupBg;
    GameObject* body = go->transform()->Find("body")->gameObject();
    slide->popupBody = body;
    popup->SetupPopup(nullptr, slide);
    host.Step();

    float height = popup->popupBg->rectTransform()->rect().height;  // 1920: the screen
    bool done = false;
    slide->Show([&] { done = true; });
    // Show puts the body one screen height below its place and clears the background before it
    // returns, so neither is seen in its final state first.
    EXPECT_EQ(body->transform()->localPosition().y, -height);
    EXPECT_EQ(popup->popupBg->color().a, 0.0f);
    float highest = -height;
    ASSERT_TRUE(host.StepUntil([&] {
        // The peak lies somewhere inside the animation, so the position is sampled after each
        // step, not just at the end.
        highest = std::max(highest, body->transform()->localPosition().y);
        return done;
    }));
    // 10% of 1920 is 192. Frames may fall on either side of the peak, so anything above 172.8 is
    // enough, while going beyond 192 is not allowed apart from float error.
    EXPECT_GT(highest, 0.09f * height);  // the overshoot, 10% of the start height
    EXPECT_LE(highest, 0.1f * height + 1e-3f);
    EXPECT_EQ(body->transform()->localPosition().y, 0.0f);
    // The background fades back to the 0.5 alpha its template gave it, not to full opacity.
    EXPECT_NEAR(popup->popupBg->color().a, 0.5f, 1e-4f);

    slide->Hide(nullptr);
    host.StepSeconds(0.25f);
    EXPECT_EQ(body->transform()->localPosition().y, -height);
    EXPECT_EQ(popup->popupBg->color().a, 0.0f);
}

TEST_F(PopupsTest, PopAnimatorPointsItsTailAtTheTargetsScreenThird) {
    using Area = PopupPopAnimator::ScreenArea;
    RectTransform* bubble = MakeRect("bubble", canvas->transform(), {300, 200});
    auto* pop = bubble->gameObject()->AddComponent<PopupPopAnimator>();
    for (int i = 0; i < 4; ++i) {
        // 40 wide and 30 high: the two sizes differ so that the offsets below show which one was
        // used.
        RectTransform* tail = MakeRect("tail" + std::to_string(i), bubble, {40, 30});
        tail->gameObject()->SetActive(false);
        pop->tails[i] = tail->gameObject();
    }
    struct Case {
        Area area;
        int tail;
        Vector2 pivot;
        Vector3 offset;
    };
    // The left column uses tail 0 and the right column tail 2. In the middle column only the top
    // uses tail 1; the centre and bottom share tail 3. The pivot moves to the tail's edge and the
    // offset pushes the bubble away by the tail's size: 40 sideways or 30 up or down.
    const Case cases[] = {
        {Area::BottomLeft, 0, {0, 0.5f}, {40, 0, 0}},
        {Area::MiddleLeft, 0, {0, 0.5f}, {40, 0, 0}},
        {Area::TopLeft, 0, {0, 0.5f}, {40, 0, 0}},
        {Area::MiddleBottom, 3, {0.5f, 0}, {0, 30, 0}},
        {Area::Middle, 3, {0.5f, 0}, {0, 30, 0}},
        {Area::BottomRight, 2, {1, 0.5f}, {-40, 0, 0}},
        {Area::MiddleRight, 2, {1, 0.5f}, {-40, 0, 0}},
        {Area::TopRight, 2, {1, 0.5f}, {-40, 0, 0}},
        {Area::MiddleTop, 1, {0.5f, 1}, {0, -30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.area));
        bubble->SetLocalScale(Vector3::One());  // the tails are measured in world units
        pop->SetForcedScreenArea(c.area);
        pop->Show(nullptr);
        // The same bubble is reused for all areas, so the tail of the round before must be
        // switched off, not just the new one switched on.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pop->tails[i]->activeSelf(), i == c.tail);
        EXPECT_EQ(bubble->pivot(), c.pivot);
        EXPECT_EQ(pop->offset(), c.offset);
    }

    // A point in the middle of the camera's view: bottom tail, the bubble above the point.
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    pop->SetCamera(cam);
    // Invalid lifts the forced area, so the third of the screen is now worked out from the target
    // point and the camera.
    pop->SetForcedScreenArea(Area::Invalid);
    pop->SetTargetWorldPosition({0.2f, 0.1f, 0});
    bubble->SetLocalScale(Vector3::One());
    bool shown = false;
    pop->Show([&] { shown = true; });
    EXPECT_TRUE(pop->tails[3]->activeSelf());
    EXPECT_NEAR(bubble->position().x, 0.2f, 1e-3f);
    // The target's y of 0.1 plus the 30 units of the bottom tail gives 30.1; x has no offset and
    // stays at 0.2.
    EXPECT_NEAR(bubble->position().y, 30.1f, 1e-3f);
    ASSERT_TRUE(host.StepUntil([&] { return shown; }));
    // As with popups, the animating state is checked one frame after the callback.
    host.Step();
    EXPECT_FALSE(pop->IsAnimating());
    EXPECT_EQ(bubble->localScale(), Vector3::One());
}
