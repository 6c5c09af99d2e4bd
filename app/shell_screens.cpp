/*
 * Builds the splash, main menu, game and level-complete scenes, the manager objects and the two
 * start-up popups in code, and registers them by name. A scene builder makes a screen frame, puts
 * the screen's controller on its canvas, then creates the controls, wires their taps to the
 * controller and writes the parts it needs into its fields. The splash scene gets a sleeping
 * start-up manager for its controller to use, while the other three make a running one only when
 * none exists yet. The start-up manager finds its managers and popups through the names registered
 * at the end, and takes the ads provider that was set by then. In the game scene, events raised by
 * the puzzles reach the controllers through listener components tied to event keys.
 */
#include "app/shell_screens.h"

#include <functional>
#include <memory>

#include "app/pollund_laser_scene.h"
#include "app/pollund_memory_scene.h"
#include "app/pollund_pipes_scene.h"
#include "app/pollund_puzzle_scene.h"
#include "app/pollund_ropes_scene.h"
#include "app/quendle_scene_parts.h"
#include "app/rank_badge.h"
#include "app/tutorial_parts.h"
#include "app/ui_parts.h"
#include "contract/camera/base_camera_controller.h"
#include "contract/game_events.h"
#include "core/consent/age_popup_vc.h"
#include "core/events/game_event.h"
#include "core/popups/popup_animators.h"
#include "core/sound/sounds_manager.h"
#include "core/ui/pointer_event_trigger.h"
#include "core/ui/safe_area.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/camera.h"
#include "engine/render/sorting.h"
#include "quendle/framework/audio.h"
#include "shell/core/app_config.h"
#include "shell/core/game_data_manager.h"
#include "shell/core/localization_manager.h"
#include "shell/core/settings_manager.h"
#include "shell/core/startup_manager.h"
#include "shell/screens/game_sc.h"
#include "shell/screens/game_texts.h"
#include "shell/screens/level_complete_sc.h"
#include "shell/screens/main_menu_sc.h"
#include "shell/screens/settings_sc.h"
#include "shell/screens/splash_sc.h"
#include "shell/ui/base_ac.h"
#include "shell/ui/first_level_tutorial.h"
#include "shell/ui/logic_game_tutorial.h"
#include "shell/ui/line_progress_vc.h"
#include "shell/ui/move_obj_ac.h"
#include "shell/ui/rank_vc.h"
#include "shell/ui/sound_components.h"

namespace app {

namespace {

using namespace engine;
using namespace app::ui;
using Kestrova::Runtime::Managers::Events::BoolGameEvent;
using Kestrova::Runtime::Managers::Events::BoolGameEventListener;
using Kestrova::Runtime::Managers::Events::IntGameEvent;
using Kestrova::Runtime::Managers::Events::IntGameEventListener;

// The static lives inside the function, so it exists from the first call on, whatever the order in
// which globals are set up. Returning a reference lets the setter assign through it; until then
// the pointer is null.
std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdsProvider>& StartupAdsProvider() {
    static std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdsProvider> provider;
    return provider;
}

// Looks the text up once and returns a plain string, which suits popups that are built with their
// words already in place. The screens pass the bare key through Localized instead.
std::string T(const char* key) { return Shell::LocalizedText::T(key); }

// The bottom toolbar's strip of the players line, Like and Skip, above the banner's space: the
// game's bottom offset beyond the banner ("_betweenGameAndBottomBannerOffset").
constexpr float kPlayersStripHeight = 170;

// The screens' buttons are rounded.
Button* Btn(Transform* parent, const std::string& name, const std::string& caption, Vector2 min, Vector2 max,
            Color color = Palette::AccentSoft(), Color ink = Palette::Ink(), int size = 44) {
    return Round(MakeButton(parent, name, caption, min, max, color, ink, size));
}

// A rounded button showing a picture in place of a caption.
Button* PictureBtn(Transform* parent, const std::string& name, const std::string& picture, Vector2 min, Vector2 max,
                   Color color = Palette::AccentSoft()) {
    // The caption is left empty, and the picture becomes an extra child over the middle 56 % of
    // the width and 60 % of the height.
    Button* button = Btn(parent, name, "", min, max, color);
    RectTransform* icon = Area("Icon", button->transform(), {0.22f, 0.2f}, {0.78f, 0.8f});
    auto* image = icon->gameObject()->AddComponent<Image>();
    image->SetSprite(LoadSprite(picture));
    image->SetPreserveAspect(true);
    // The picture lies over the button, so it takes no pointer hits and leaves them to the button.
    image->SetRaycastTarget(false);
    return button;
}

// ---- manager templates ----

GameObject* BuildSoundsManager(Transform* parent) {
    auto* go = GameObject::Create("SoundsManager", parent);
    auto* music = go->AddComponent<AudioSource>();
    // The source loops by itself, so a track goes on without anyone starting it again.
    music->SetLoop(true);
    go->AddComponent<Rezuvoro::Managers::Sounds::SoundsManager>()->musicSource = music;
    return go;
}

GameObject* BuildLocalizationManager(Transform* parent) {
    auto* go = GameObject::Create("LocalizationManager", parent);
    go->AddComponent<Shell::LocalizationManager>();
    return go;
}

GameObject* BuildSettingsManager(Transform* parent) {
    auto* go = GameObject::Create("SettingsManager", parent);
    go->AddComponent<Shell::SettingsManager>();
    return go;
}

GameObject* BuildGameDataManager(Transform* parent) {
    auto* go = GameObject::Create("GameDataManager", parent);
    auto* data = go->AddComponent<Shell::GameDataManager>();
    // Ranks come from the settings manager's configuration bundle.
    data->SetGameConfigData(Shell::BaseGameConfigData::Load("Configs/GameConfigData"));
    return go;
}

// ---- start-up popups ----

GameObject* BuildPolicyPopup(Transform* parent) {
    // No listeners are added here: the three buttons are handed over as fields, and reacting to
    // them is left to the popup's controller.
    RectTransform* body = nullptr;
    auto* popup = MakePopup<Shell::CustomPrivacyPolicyPopupVC>("PolicyPopup", parent, {0.08f, 0.3f}, {0.92f, 0.7f}, body);
    Label(body, "Title", T("kPrivacyPolicyTitle"), 56, {0.05f, 0.8f}, {0.95f, 0.96f});
    Label(body, "Message", T("kPrivacyPolicyText"), 38, {0.08f, 0.52f}, {0.92f, 0.8f})->SetColor(Palette::InkSoft());
    popup->_policyButton = Btn(body, "PolicyButton", T("kPrivacyPolicy"), {0.06f, 0.3f}, {0.49f, 0.46f}, Palette::AccentSoft(), Palette::Ink(), 34);
    popup->_termsButton = Btn(body, "TermsButton", T("kTermsOfUse"), {0.51f, 0.3f}, {0.94f, 0.46f}, Palette::AccentSoft(), Palette::Ink(), 34);
    popup->_acceptButton = Btn(body, "AcceptButton", T("kAccept"), {0.25f, 0.06f}, {0.75f, 0.24f}, Palette::Good(), Palette::OnAccent());
    return popup->gameObject();
}

// Builds a phone-style keypad under the age field. The digit buttons and OK are handed over as
// fields, while Backspace has no field and is wired here.
GameObject* BuildAgePopup(Transform* parent) {
    RectTransform* body = nullptr;
    auto* popup = MakePopup<Kestrova::Runtime::Services::AgePopupVC>("AgePopup", parent, {0.1f, 0.22f}, {0.9f, 0.78f}, body);
    Label(body, "Title", T("kAgeQuestion"), 52, {0.05f, 0.86f}, {0.95f, 0.98f});
    RectTransform* field = Area("AgeField", body, {0.3f, 0.72f}, {0.7f, 0.85f});
    field->gameObject()->AddComponent<Image>()->SetColor(Palette::AccentSoft());
    popup->ageFieldLabel = Label(field, "AgeLabel", "", 60);
    // Sized before the buttons are made, because each one is stored at the index of its own digit
    // and 0 is created after 1 to 9.
    popup->numericBtns.resize(10);
    // Turns a grid place into anchors, with row 0 at the top. The grid is three columns by four
    // rows, from 0.08 to 0.92 across and from 0.7 down to 0.04, and each cell is cut by the gap on
    // all sides. Row 0, column 0 gives 0.095 to 0.345 across and 0.55 to 0.685 up.
    auto cell = [](int row, int col, Vector2& min, Vector2& max) {
        const float w = 0.84f / 3, h = 0.66f / 4, gap = 0.015f;
        min = {0.08f + col * w + gap, 0.7f - (row + 1) * h + gap};
        max = {0.08f + (col + 1) * w - gap, 0.7f - row * h - gap};
    };
    Vector2 min, max;
    for (int digit = 1; digit <= 9; ++digit) {
        // Digits count from 1 and cells from 0, hence the subtraction: 5 becomes 4, which is row
        // 1, column 1, the middle of the pad.
        cell((digit - 1) / 3, (digit - 1) % 3, min, max);
        popup->numericBtns[static_cast<size_t>(digit)] = Btn(body, "Digit" + std::to_string(digit), std::to_string(digit), min, max);
    }
    // The last row holds Backspace, 0 and OK. min and max are reused, so each call to cell has to
    // come before the button it is meant for.
    cell(3, 0, min, max);
    Button* backspace = Btn(body, "Backspace", "<", min, max);
    backspace->onClick.AddListener(popup, [popup] { popup->ArrowBtnTapped(); });
    cell(3, 1, min, max);
    popup->numericBtns[0] = Btn(body, "Digit0", "0", min, max);
    cell(3, 2, min, max);
    popup->okBtn = Btn(body, "OK", T("kOk"), min, max, Palette::Good(), Palette::OnAccent());
    return popup->gameObject();
}

// ---- SplashScene ----

void BuildSplashScene(Scene&) {
    ScreenFrame frame = BuildScreenFrame("Splash");
    // The splash starts uncovered: the fader is clear and the touch blocker is off from the
    // beginning.
    frame.fader->initialAlpha = 0;
    frame.blockTouches->SetActive(false);

    // The logo and the progress line are two full-size pages over each other. Only the logo is
    // active at first, and the controller gets both objects to switch between them.
    RectTransform* logo = Area("Logo", frame.content, {0, 0}, {1, 1});
    RectTransform* mark = Area("Mark", logo, {0.3f, 0.5f}, {0.7f, 0.72f});
    mark->gameObject()->AddComponent<Image>()->SetSprite(LoadSprite("Splash/logo"));
    mark->gameObject()->GetComponent<Image>()->SetPreserveAspect(true);

    RectTransform* progress = Area("Progress", frame.content, {0, 0}, {1, 1});
    Label(progress, "Title", "Puzzle Ladder", 84, {0.05f, 0.55f}, {0.95f, 0.68f});
    Shell::LineProgressVC* line = MakeLineProgress(progress, "ProgressLine", {0.15f, 0.3f}, {0.85f, 0.33f});
    progress->gameObject()->SetActive(false);

    // Created inactive, so start-up waits until someone activates the object; the splash
    // controller receives it for that purpose.
    GameObject* startupObject = AddStartupManager(frame.popups, false);

    // Added directly and not through AddScreen, so the frame's blocker, fader and popups are not
    // handed to this controller.
    auto* splash = frame.canvasObject->AddComponent<Shell::SplashSC>();
    splash->_veltaroLogoContent = logo->gameObject();
    splash->_progressLineContent = progress->gameObject();
    splash->_startupManagerGo = startupObject;
    splash->_lineProgressVC = line;
}

// The screen's controller on the frame's canvas, with the frame's blocker, fader and popups.
template <class TScreen>
TScreen* AddScreen(const ScreenFrame& frame) {
    // Works for any controller that has these three fields. Everything else a screen needs is set
    // by its own builder.
    auto* screen = frame.canvasObject->AddComponent<TScreen>();
    screen->_blockTouches = frame.blockTouches;
    screen->_sceneFader = frame.fader;
    screen->_popupsController = frame.popups;
    return screen;
}

// ---- MainMenuScene ----

void BuildMainMenuScene(Scene&) {
    ScreenFrame frame = BuildScreenFrame("MainMenu");
    RectTransform* c = frame.content;
    // No callback is given, because the menu has no debug parameters to fill once the managers are
    // up.
    StartAppIfOpenedDirectly(frame);
    auto* menu = AddScreen<Shell::MainMenuSC>(frame);

    // The title is a button with a clear background: it looks like plain text but still takes
    // taps. It is made with MakeButton because there is no visible plate to round.
    Button* logo = Localized(MakeButton(c, "Logo", "kGameTitle", {0.05f, 0.78f}, {0.95f, 0.9f}, Color::Clear(), Palette::Ink(), 80));
    logo->onClick.AddListener(menu, [menu] { menu->OnLogoClick(); });
    Localized(Label(c, "Subtitle", "kGameSubtitle", 40, {0.05f, 0.73f}, {0.95f, 0.78f}))->SetColor(Palette::InkSoft());

    RectTransform* ranks = Area("Ranks", c, {0.08f, 0.42f}, {0.92f, 0.70f});
    ranks->gameObject()->AddComponent<Image>()->SetColor(Palette::Panel());
    Localized(Label(ranks, "CurrentTitle", "kYourRank", 36, {0.02f, 0.84f}, {0.48f, 0.97f}))->SetColor(Palette::InkSoft());
    menu->_currentRankVC = MakeRankBadge(ranks, "CurrentRank", {0.06f, 0.04f}, {0.44f, 0.84f});
    Localized(Label(ranks, "NextTitle", "kRankInProgress", 36, {0.52f, 0.84f}, {0.98f, 0.97f}))->SetColor(Palette::InkSoft());
    menu->_inProgressRankVC = MakeRankBadge(ranks, "InProgressRank", {0.56f, 0.04f}, {0.94f, 0.84f});

    Button* play = Localized(Btn(c, "PlayButton", "kPlay", {0.2f, 0.28f}, {0.8f, 0.38f}, Palette::Accent(), Palette::OnAccent(), 64));
    play->onClick.AddListener(menu, [menu] { menu->PlayBtnTapped(); });
    Button* settings = Localized(Btn(c, "SettingsButton", "kSettings", {0.3f, 0.17f}, {0.7f, 0.24f}));
    settings->onClick.AddListener(menu, [menu] { menu->SettingsBtnTapped(); });

    // Developer rows for opening a chosen level. In other builds none of this is created, so the
    // menu's dropdown labels and the two row objects stay unset.
    if (Shell::DeveloperModeBuilt()) {
        RectTransform* byType = Area("DebugByType", c, {0.05f, 0.06f}, {0.95f, 0.12f});
        Button* kind = Btn(byType, "Kind", "", {0, 0}, {0.4f, 1}, Palette::AccentSoft(), Palette::Ink(), 32);
        Button* index = Btn(byType, "Index", "", {0.42f, 0}, {0.62f, 1}, Palette::AccentSoft(), Palette::Ink(), 32);
        Button* go = Btn(byType, "Go", "Play", {0.66f, 0}, {1, 1}, Palette::Good(), Palette::OnAccent(), 32);
        // The dropdowns are ordinary buttons: the caption shows the current choice and a tap moves
        // on to the next one.
        menu->_gameTypeDD.label = kind->GetComponentInChildren<Text>();
        menu->_gameIndexesDD.label = index->GetComponentInChildren<Text>();
        kind->onClick.AddListener(menu, [menu] {
            // The index list depends on the kind, so the menu is told only when Advance reports
            // success.
            if (menu->_gameTypeDD.Advance()) menu->OnGameTypeDDValueChanged();
        });
        index->onClick.AddListener(menu, [menu] { menu->_gameIndexesDD.Advance(); });
        go->onClick.AddListener(menu, [menu] { menu->DebugByTypePlayGameBtnTapped(); });
        // Both rows start hidden; the menu keeps the objects so that it can show them.
        byType->gameObject()->SetActive(false);
        menu->_debugByTypePlayGameBtnCell = byType->gameObject();

        RectTransform* byNumber = Area("DebugByNumber", c, {0.05f, 0.0f}, {0.95f, 0.05f});
        Button* number = Btn(byNumber, "Number", "", {0, 0}, {0.62f, 1}, Palette::AccentSoft(), Palette::Ink(), 32);
        Button* goNumber = Btn(byNumber, "Go", "Play", {0.66f, 0}, {1, 1}, Palette::Good(), Palette::OnAccent(), 32);
        menu->_levelNumberDD.label = number->GetComponentInChildren<Text>();
        number->onClick.AddListener(menu, [menu] { menu->_levelNumberDD.Advance(); });
        goNumber->onClick.AddListener(menu, [menu] { menu->DebugByLevelNumberPlayGameBtnTapped(); });
        byNumber->gameObject()->SetActive(false);
        menu->_debugByLevelNumberPlayGameBtnCell = byNumber->gameObject();
    }
}

// ---- GameScene ----

template <class TListener, class TEvent, class F>
void Listen(GameObject* owner, std::string_view key, F handler) {
    // The event is fetched by its key, so the sender and this listener are tied by that string
    // alone. The component sits on the owner and goes away with it.
    auto* listener = owner->AddComponent<TListener>();
    listener->SetEvent(Resources::Shared<TEvent>(key));
    listener->response.AddListener(std::move(handler));
}

void BuildGameScene(Scene&) {
    // The shell's own camera comes first because later parts need it: the camera controller, the
    // canvas under the pieces and the hand tutorial.
    GameObject* cameraObject = GameObject::Create("Shell Camera");
    cameraObject->transform()->SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetMain(true);
    // The orthographic size is half the visible height, so the camera shows 10 units from top to
    // bottom.
    camera->SetOrthographicSize(5);
    camera->SetBackgroundColor(Palette::Background());
    // Cameras draw in order of depth, so one with a depth above -1 draws over what this camera
    // shows.
    camera->SetDepth(-1);
    cameraObject->AddComponent<AudioListener>();
    auto* cameraController = cameraObject->AddComponent<Kestrova::BaseCameraController>();
    cameraController->_gameCamera = camera;

    ScreenFrame frame = BuildScreenFrame("Game", false);
    RectTransform* c = frame.content;
    auto* game = AddScreen<Shell::GameSC>(frame);
    // The start-up callback can run much later than this function, when the screen may be gone, so
    // it holds a Ref and tests it. The screen is added before the start-up call for the same
    // reason: the callback needs something to refer to.
    Ref<Shell::GameSC> opened(game);
    // Opened directly: the next level of the plan.
    StartAppIfOpenedDirectly(frame, [opened] {
        Shell::LevelDataPtr next;
        // Looked up inside the callback, since the data manager is created by the start-up that
        // has just finished.
        auto* data = Shell::GameDataManager::Instance();
        // Without a next level the debug parameters keep their defaults.
        if (opened && data && data->TryGetNextToPlayLevelData(next) && next)
            opened->_debugSceneParameters = {next->logicGameType(), next->indexInTheListOfThisTypeOfGame()};
    });
    // This field takes the canvas scaler, not the canvas itself.
    game->_canvas = frame.scaler;
    game->_cameraController = cameraController;
    game->_safeAreaContainer = frame.safeArea;
    game->_externalLogicGameDatasContainer =
        Shell::ExternalLogicGameDatasContainer::Load(Shell::ExternalLogicGameDatasContainer::c_defaultPath);
    // Fetched through Shared because the pause popup asks for the same key and reads the bottom
    // offset from it; both have to see one object for the panel to follow the toolbar.
    game->_logicGamePropertiesConfigData =
        Resources::Shared<Shell::LogicGamePropertiesConfigData>("Configs/LogicGamePropertiesConfigData");
    game->_logicGameRulesConfig = Resources::LoadConfig<Shell::LogicGameRulesConfig>("Configs/LogicGameRulesConfig");
    game->_debugConfig = Resources::LoadConfig<Shell::DebugConfig>(Shell::SettingsManager::c_debugConfigPath);
    game->_uIBtnTappedGameEvent = Resources::Shared<Kestrova::UIBtnTappedGameEvent>(Kestrova::kUIBtnTappedGameEventKey);

    // Top toolbar: one row of buttons, then the task.
    RectTransform* top = Area("TopToolbar", c, {0, 1}, {1, 1});
    // With the pivot on the top edge the bar hangs down from it by its 300 units. A width delta of
    // 0 on stretched anchors means the full width.
    top->SetPivot({0.5f, 1});
    top->SetSizeDelta({0, 300});
    top->gameObject()->AddComponent<Image>()->SetColor(Palette::Panel());
    struct Tool {
        const char* name;
        const char* picture;
        float x0, x1;
        void (Shell::GameSC::*handler)();
    };
    // Each button owns a slot of 14 % of the bar: two on the left, three on the right, and 0.28 to
    // 0.58 between them left for the level label.
    const Tool tools[] = {
        {"BackButton", "UI/Toolbar/back", 0.0f, 0.14f, &Shell::GameSC::BackBtnTapped},
        {"RestartButton", "UI/Toolbar/restart", 0.14f, 0.28f, &Shell::GameSC::RestartLevelBtnTapped},
        {"HintButton", "UI/Toolbar/hint", 0.58f, 0.72f, &Shell::GameSC::HintBtnTapped},
        {"QuestionButton", "UI/Toolbar/rules", 0.72f, 0.86f, &Shell::GameSC::QuestionBtnTapped},
        {"PauseButton", "UI/Toolbar/pause", 0.86f, 1.0f, &Shell::GameSC::PauseBtnTapped},
    };
    for (const Tool& tool : tools) {
        // Each side is cut by 0.012 to keep neighbours apart, so Back spans 0.012 to 0.128. The
        // tutorial bubbles further down use these cut edges as numbers of their own.
        Button* b = PictureBtn(top, tool.name, tool.picture, {tool.x0 + 0.012f, 0.58f}, {tool.x1 - 0.012f, 0.96f});
        // Copied so that the lambda does not refer to the local table after this function returns.
        auto handler = tool.handler;
        b->onClick.AddListener(game, [game, handler] { (game->*handler)(); });
    }
    // One line between the buttons, smaller for a long word or number.
    game->_levelNameLabel = Localized(Label(top, "LevelLabel", "kLevel", 52, {0.28f, 0.58f}, {0.58f, 0.96f}));
    game->_levelNameLabel->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    game->_levelNameLabel->SetBestFit(true);
    game->_levelNameLabel->SetBestFitMinSize(30);
    game->_levelNameLabel->SetBestFitMaxSize(52);

    auto* data = frame.canvasObject->AddComponent<Shell::AdditionalDataController>();
    auto* texts = frame.canvasObject->AddComponent<Shell::LogicGameTextController>();
    // The text controller reads the extra numbers of a puzzle from the data controller, so both
    // are made here and linked.
    texts->_additionalDataController = data;
    texts->_logicGamesTextFormatterConfig =
        Resources::LoadConfig<Shell::LogicGamesTextFormatterConfig>("Configs/LogicGamesTextFormatterConfig");
    texts->_topTextLabel = Label(top, "Description", "", 40, {0.04f, 0.04f}, {0.96f, 0.54f});
    texts->_topTextLabel->gameObject()->SetActive(false);
    // The turns line lies under a carried piece: on a canvas of the shell's camera, which draws
    // before the game's, scaled and kept in the safe area as the screen's own canvas.
    GameObject* underPieces = GameObject::CreateWith<RectTransform>("UnderPiecesCanvas");
    auto* underCanvas = underPieces->AddComponent<Canvas>();
    underCanvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    underCanvas->SetWorldCamera(camera);
    auto* underScaler = underPieces->AddComponent<CanvasScaler>();
    underScaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The values are taken from the frame's scaler and not written out again, so a change of the
    // frame's scale carries over to this canvas.
    underScaler->SetReferenceResolution(frame.scaler->referenceResolution());
    underScaler->SetMatchWidthOrHeight(frame.scaler->matchWidthOrHeight());
    RectTransform* underSafe = Area("SafeArea", underPieces->transform(), {0, 0}, {1, 1});
    underSafe->gameObject()->AddComponent<Kestrova::Runtime::Utils::SafeAreaHelper>();
    texts->_remainingTurnsTextLabel = Label(underSafe, "Turns", "", 40, {0.3f, 0.8f}, {0.7f, 0.84f});
    texts->_remainingTurnsTextLabel->gameObject()->SetActive(false);
    game->_logicGameTextController = texts;

    // Bottom toolbar: the players line and Skip above the banner's space.
    RectTransform* bottom = Area("BottomToolbar", c, {0, 0}, {1, 0});
    // Grows upward from the bottom edge. The height of 400 is a starting value, and the game
    // receives the bar itself so that it can change it.
    bottom->SetPivot({0.5f, 0});
    bottom->SetSizeDelta({0, 400});
    game->_bottomToolBar = bottom;
    // Tied to the bar's top edge, so the strip stays on top whatever height the bar has. At 400 it
    // covers 230 to 400 and leaves 230 below for the banner.
    RectTransform* strip = Area("Strip", bottom, {0, 1}, {1, 1});
    strip->SetPivot({0.5f, 1});
    strip->SetSizeDelta({0, kPlayersStripHeight});
    auto* players = frame.canvasObject->AddComponent<Shell::YouAreSmarterThenPlayersVC>();
    players->_youAreSmarterThenPlayersConfig =
        Resources::LoadConfig<Shell::YouAreSmarterThenPlayersConfig>("Configs/YouAreSmarterThenPlayersConfig");
    // The line stands on a light plate of its own, readable over any board.
    RectTransform* playersPlate = Area("PlayersPlate", strip, {0.02f, 0.14f}, {0.63f, 0.86f});
    auto* plateUnder = playersPlate->gameObject()->AddComponent<Image>();
    plateUnder->SetSprite(RoundedSprite());
    // Slicing stretches only the middle of the sprite, so the rounded corners keep their shape at
    // any plate size.
    plateUnder->SetType(Image::Type::Sliced);
    plateUnder->SetColor({1, 1, 1, 0.9f});
    plateUnder->SetRaycastTarget(false);
    players->label = Label(playersPlate, "PlayersLine", "", 34, {0.02f, 0.04f}, {0.98f, 0.96f});
    players->label->SetColor(Palette::Ink());
    players->_localizedKey = "kSmarterThanPlayers";
    players->_percentParameterToReplaceString = "#percent";
    game->_youAreSmarterThenPlayersVC = players;
    // Skip: a toolbar button at the strip's end, the size of the top toolbar's.
    Button* skip = PictureBtn(strip, "SkipButton", "UI/Toolbar/skip", {0.847f, 0.16f}, {0.965f, 0.84f}, Palette::Accent());
    skip->onClick.AddListener(game, [game] { game->SkipLevelBtnTapped(); });
    game->_skipLevelBtn = skip->gameObject();

    // Unlike the menu's developer rows this bar is built in every build and left inactive; the
    // game holds it and decides whether it shows.
    GameObject* debugBar = Area("DebugToolbar", c, {0.1f, 0.86f}, {0.9f, 0.9f})->gameObject();
    Btn(debugBar->transform(), "Prev", "<<", {0, 0}, {0.3f, 1})->onClick.AddListener(game, [game] { game->PrevLevelBtnTapped(); });
    Btn(debugBar->transform(), "Win", "Win", {0.35f, 0}, {0.65f, 1})->onClick.AddListener(game, [game] { game->WinLevelBtnTapped(); });
    Btn(debugBar->transform(), "Next", ">>", {0.7f, 0}, {1, 1})->onClick.AddListener(game, [game] { game->NextLevelBtnTapped(); });
    debugBar->SetActive(false);
    game->_debugToolbar = debugBar;

    game->_pickedItemVisualController = frame.canvasObject->AddComponent<Shell::PickedItemVisualController>();
    game->_reviewController = frame.canvasObject->AddComponent<Shell::ReviewController>();
    game->_logicGameTutorialController = AddHandTutorial(frame.canvas, camera);
    auto* bubbles = AddFirstLevelTutorial(frame.canvas);
    // In the buttons' row beside the button each names, pointing at it: clear of the task line
    // under the row and of the board. Back's and Restart's reach right over their neighbours,
    // Rules' and Pause's left; each hangs from its button's inner edge, so it follows the button
    // at any width.
    struct BubbleAt {
        // buttonEdge is the inner edge of the button as a share of the bar's width, and toward
        // tells which way the bubble reaches from it: 1 to the right, -1 to the left.
        const char* key;
        float buttonEdge;
        int spriteId;
        float toward;
    };
    // The edges repeat the button table with its 0.012 cut: 0.14 - 0.012 = 0.128, 0.28 - 0.012 =
    // 0.268, 0.72 + 0.012 = 0.732 and 0.86 + 0.012 = 0.872. Moving a button there means changing
    // its number here.
    const BubbleAt bubbleTexts[] = {{"kTutorialBack", 0.128f, kBubbleTailLeft, 1},
                                    {"kTutorialRestart", 0.268f, kBubbleTailLeft, 1},
                                    {"kTutorialRules", 0.732f, kBubbleTailRight, -1},
                                    {"kTutorialPause", 0.872f, kBubbleTailRight, -1}};
    constexpr Vector2 kToolbarBubble{420, 108};
    for (const BubbleAt& b : bubbleTexts) {
        // An area without size, used as a point to hang the bubble on. 0.77 is the middle of the
        // button row, halfway between 0.58 and 0.96.
        RectTransform* beside = Area(std::string("BubbleBeside") + b.key, top, {b.buttonEdge, 0.77f}, {b.buttonEdge, 0.77f});
        // The bubble is placed by its centre, so a shift of half its width, 210 units, puts its
        // near side on the button's edge. The text box of 360 leaves 30 units free on each side of
        // the 420.
        bubbles->_bubblesProperties.push_back(
            {beside, b.spriteId, b.key, {b.toward * kToolbarBubble.x / 2, 0}, kToolbarBubble, {0, 0}, {360, 100}});
    }
    game->_firstLevelTutorialControler = bubbles;

    // The like button beside the players line; a tap thanks.
    Button* like = PictureBtn(strip, "LikeButton", "UI/heart", {0.645f, 0.12f}, {0.755f, 0.88f});
    // The tutorial is tested on every tap, so the like itself still counts when the tutorial
    // object is gone.
    Ref<Shell::FirstLevelTutorialControler> bubblesRef(bubbles);
    like->onClick.AddListener(game, [game, bubblesRef] {
        game->LikeBtnTapped();
        if (bubblesRef) bubblesRef->TryChangeLikeBtnTutorialBubbleText("kThanksForLike");
    });
    // Its bubble lies under the strip, pointing up at it: in the upper half of the banner's space,
    // which the banner leaves free, clear of the players line and the board; the picture's tail,
    // at 82 % of its width, under the button's middle. The trigger fits its height to that room
    // when it shows.
    RectTransform* likeRoom = Area("LikeBubbleRoom", bottom, {0.7f, 0.5f}, {0.7f, 1});
    // With a bar of height H these offsets give a room from H / 2 - 85 to H - 170, exactly the
    // upper half of what lies under the strip. At 400 that is 115 to 230. It follows the bar's
    // height with no further code.
    likeRoom->SetOffsetMin({0, -kPlayersStripHeight / 2});
    likeRoom->SetOffsetMax({0, -kPlayersStripHeight});
    // 82 % of the width is 0.32 right of the bubble's centre. Moving the 880-unit bubble left by
    // 0.32 * 880 = 281.6 brings the tail back to the room's line, under the button.
    bubbles->_likeBtnTutorialBubblesProperties = {likeRoom, kBubbleTailUpRight, "kLikeBubble", {-0.32f * 880, 0}, {880, 100}, {0, -10}, {820, 70}};
    bubbles->_thanksTextAnchoredPoition = {0, -10};
    // The trigger gets the room as well as the screen and the tutorial, because the bubble's
    // height is fitted to it only at showing time.
    auto* likeTrigger = frame.canvasObject->AddComponent<LikeBubbleTrigger>();
    likeTrigger->_room = likeRoom;
    likeTrigger->_gameSC = game;
    likeTrigger->_tutorial = bubbles;
    game->_tadamSfx.audioClips = {LoadAudioClip("Sounds/level_complete")};

    // Completion: a "well done" plate pops up over the board, then the level-complete screen.
    RectTransform* doneArea = Area("LevelCompleteEffect", c, {0, 0}, {1, 1});
    RectTransform* plate = Area("Plate", doneArea, {0.12f, 0.44f}, {0.88f, 0.56f});
    auto* plateImage = plate->gameObject()->AddComponent<Image>();
    plateImage->SetSprite(RoundedSprite());
    plateImage->SetType(Image::Type::Sliced);
    plateImage->SetColor(Palette::Good());
    plateImage->SetRaycastTarget(false);
    Localized(Label(plate, "Text", "kLevelCompleteTitle", 64))->SetColor(Palette::OnAccent());
    doneArea->gameObject()->SetActive(false);
    auto* effect = doneArea->gameObject()->AddComponent<Shell::UniversalEffectsAC>();
    Shell::UniversalEffectsAC::PropertiesOfObjectToShowUp step;
    // One step: the plate grows from nothing in 0.35 s, a little past its size because of the
    // easing, then stands for 0.6 s. The effect therefore lasts 0.95 s in all.
    step.gos = {plate->gameObject()};
    step.showUpType = Shell::UniversalEffectsAC::ShowUpType::Scale0To1;
    step.duration = 0.35f;
    step.easing = Ease::OutBack;
    step.waitAfterEnd = 0.6f;
    effect->_propertiesOfObjectToShowUp.push_back(step);
    // Keeps the object after the effect has run, so it can be played again.
    effect->notDestroyOnEnd = true;
    game->_levelCompleteAC = effect;

    // One object carries all the event listeners of the scene. Their handlers hold Refs and test
    // them, since an event can arrive while the scene is being taken down and the controllers are
    // already gone.
    GameObject* listeners = GameObject::Create("GameEventListeners");
    Ref<Shell::GameSC> gameRef(game);
    Ref<Shell::AdditionalDataController> dataRef(data);
    Ref<Shell::LogicGameTextController> textsRef(texts);
    // The result is passed on as it comes, so the game screen hears of a failed puzzle as well as
    // a solved one.
    Listen<BoolGameEventListener, BoolGameEvent>(listeners, Kestrova::kGameCompleteEventKey, [gameRef](bool success) {
        if (gameRef) gameRef->OnGameCompleted(success);
    });
    Listen<IntGameEventListener, IntGameEvent>(listeners, Kestrova::kDifferencesCountEventKey, [dataRef](int n) {
        if (dataRef) dataRef->DifferencesCountOnChanged(n);
    });
    Listen<IntGameEventListener, IntGameEvent>(listeners, Kestrova::kSticksCountEventKey, [dataRef](int n) {
        if (dataRef) dataRef->SticksCountOnChanged(n);
    });
    Listen<IntGameEventListener, IntGameEvent>(listeners, Kestrova::kSquaresCountEventKey, [dataRef](int n) {
        if (dataRef) dataRef->SquaresCountOnChanged(n);
    });
    // The number goes to the data controller first, so it is already up to date when the text
    // controller, which is linked to it, refreshes the line.
    Listen<IntGameEventListener, IntGameEvent>(listeners, Kestrova::kRemainingTurnsEventKey, [dataRef, textsRef](int n) {
        if (dataRef) dataRef->RemainingTurnsOnChanged(n);
        if (textsRef) textsRef->UpdateRemainingTurnsTextView(n);
    });
    Listen<Kestrova::SticksGameTypeEventListener, Kestrova::SticksGameTypeEvent>(
        listeners, Kestrova::kSticksGameTypeEventKey, [dataRef](Kestrova::SticksGameType type) {
            if (dataRef) dataRef->SticksGameTypeReceived(type);
        });

    // The kinds' sound cues, each sound started at most once at a time, under the sound switch.
    // The family's tap, which every button gives as well, is heard by every screen's frame.
    auto* sounds = listeners->AddComponent<Shell::SoundEventsHandler>();
    Ref<Shell::SoundEventsHandler> soundsRef(sounds);
    // Twelve event keys share four sounds. A new cue takes one row here, and its second name has
    // to match a configuration under Sounds/Configs.
    const std::pair<const char*, const char*> cues[] = {
        {GameScripts::kQuendleUnTapSoundKey, "untap"},
        {GameScripts::kQuendleWooshSoundKey, "woosh"}, {GameScripts::kQuendleTickSoundKey, "tick"},
        {kPollundPuzzleTapSoundKey, "tap"},          {kPollundPuzzleSwapSoundKey, "untap"},
        {kPollundMemoryTapSoundKey, "tap"},          {kPollundMemoryWrongSoundKey, "untap"},
        {kPollundPipesTapSoundKey, "tap"},           {kPollundLaserPickSoundKey, "tap"},
        {kPollundLaserDropSoundKey, "untap"},        {kPollundRopesTapSoundKey, "tap"},
        {kPollundRopesDropSoundKey, "untap"},
    };
    for (const auto& [key, sound] : cues) {
        // Loaded once while the scene is built and captured by value, so the configuration lives
        // as long as the listener that plays it.
        auto config = Resources::LoadConfig<Shell::ImprovedSoundConfig>(std::string("Sounds/Configs/") + sound);
        // The event's value is ignored: that it was raised is enough to start the sound.
        Listen<BoolGameEventListener, BoolGameEvent>(listeners, key, [soundsRef, config](bool) {
            if (soundsRef) soundsRef->PlaySoundEffectWitDiscardSoundsInOneFrame(config.get());
        });
    }
}

// ---- LevelCompleteScene ----

void BuildLevelCompleteScene(Scene&) {
    ScreenFrame frame = BuildScreenFrame("LevelComplete");
    RectTransform* c = frame.content;
    auto* screen = AddScreen<Shell::LevelCompleteSC>(frame);
    // Held as a Ref for the start-up callback, which may run after the screen has closed.
    Ref<Shell::LevelCompleteSC> opened(screen);
    // Opened directly: the last completed level, the entry before the next one in the plan.
    StartAppIfOpenedDirectly(frame, [opened] {
        auto* data = Shell::GameDataManager::Instance();
        if (!opened || !data) return;
        Shell::LevelCompleteSC::SceneParameters& p = opened->_debugSceneParameters;
        Shell::LevelDataPtr next;
        // 0 stands for "no level left to play". The number is asked for only when a next level was
        // really returned.
        const int nextNumber = data->TryGetNextToPlayLevelData(next) && next ? data->GetLevelNumber(next) : 0;
        // Three cases: if level 8 is next, the last one done is 7; if nothing is next, the plan is
        // finished and the last is the final level; if level 1 is next, nothing is done yet and
        // the result is 0.
        const int lastNumber = nextNumber > 1 ? nextNumber - 1 : nextNumber == 0 ? data->GetLevelsCount() : 0;
        // With 0 there is no level to look up, so the type and index keep their defaults. The
        // totals and percentages below are filled in either way.
        if (Shell::LevelDataPtr last = lastNumber > 0 ? data->GetLevelDataByLevelNumber(lastNumber) : nullptr) {
            p.logicGameType = last->logicGameType();
            p.indexOfLogicGameType = last->indexInTheListOfThisTypeOfGame();
        }
        p.totalLevelsComplete = data->gameProgressData().GetTotalCompletedLevelsCount();
        // The rank in progress is the one after the rank the player holds, hence the 1.
        p.currentInProgressRankIndex = data->playerData().rankIndex() + 1;
        data->TryGetCompletedPercentsInProgressRank(p.fromPercents, p.toPercents);
    });
    screen->_safeAreaPanel = frame.safeArea;
    Localized(Label(c, "Title", "kLevelCompleteTitle", 80, {0.05f, 0.74f}, {0.95f, 0.86f}));
    screen->_levelNumCompleteLabel = Localized(Label(c, "LevelsDone", "kLevelsDone", 48, {0.05f, 0.66f}, {0.95f, 0.72f}));
    screen->_levelNumCompleteLabel->SetColor(Palette::InkSoft());
    RectTransform* rank = Area("Rank", c, {0.1f, 0.4f}, {0.9f, 0.64f});
    rank->gameObject()->AddComponent<Image>()->SetColor(Palette::Panel());
    screen->_inProgressRankVC = MakeRankBadge(rank, "InProgressRank", {0.25f, 0.04f}, {0.75f, 0.96f});
    Button* doubleBtn = Localized(Btn(c, "DoubleButton", "kDoubleReward", {0.15f, 0.3f}, {0.85f, 0.38f}, Palette::AccentSoft(), Palette::Ink(), 48));
    doubleBtn->onClick.AddListener(screen, [screen] { screen->DoubleTheAscendryBtnTapped(); });
    screen->_doubleAscendryBtn = doubleBtn;
    Button* continueBtn = Localized(Btn(c, "ContinueButton", "kContinue", {0.2f, 0.17f}, {0.8f, 0.27f}, Palette::Accent(), Palette::OnAccent(), 60));
    continueBtn->onClick.AddListener(screen, [screen] { screen->ContinueBtnTapped(); });
    screen->_continueBtn = continueBtn;

    using Step = Shell::UniversalEffectsAC::PropertiesOfObjectToShowUp;
    using ShowUp = Shell::UniversalEffectsAC::ShowUpType;
    // Makes one step of an effect. The easing follows from the type: growing objects overshoot
    // slightly, the other kinds speed up from rest. A step that needs another easing changes it
    // afterwards.
    auto step = [](std::vector<Ref<GameObject>> gos, ShowUp type, float duration, float waitAfterEnd) {
        Step s;
        s.gos = std::move(gos);
        s.showUpType = type;
        s.duration = duration;
        s.easing = type == ShowUp::Scale0To1 ? Ease::OutBack : Ease::InQuad;
        s.waitAfterEnd = waitAfterEnd;
        return s;
    };
    Ref<Shell::LevelCompleteSC> screenRef(screen);

    // Show-up: the bar, its fill, then Double and Continue; the screen skips what the result asks.
    auto* showUp = GameObject::Create("ShowUp", c)->AddComponent<Shell::UniversalEffectsAC>();
    showUp->notDestroyOnEnd = true;
    auto& showSteps = showUp->_propertiesOfObjectToShowUp;
    showSteps.push_back(step({rank->gameObject()}, ShowUp::Scale0To1, 0.35f, 0.1f));
    // A step without objects and without duration: it only starts the bar's own animation, then
    // waits until that has ended plus a quarter of a second. The bar's duration is read here once,
    // so a later change to it would not lengthen the wait.
    Step fill = step({}, ShowUp::Scale0To1, 0, screen->_inProgressRankVC->_animationDuration + 0.25f);
    fill.action->AddListener([screenRef] {
        if (screenRef && screenRef->_inProgressRankVC) screenRef->_inProgressRankVC->PlayAnimation();
    });
    showSteps.push_back(std::move(fill));
    showSteps.push_back(step({doubleBtn->gameObject()}, ShowUp::Scale0To1, 0.3f, 0.05f));
    // With no step skipped, Continue stands at full size 1.35 s plus the bar's animation time
    // after the start.
    showSteps.push_back(step({continueBtn->gameObject()}, ShowUp::Scale0To1, 0.3f, 0));
    screen->_showUpAC = showUp;
    // These numbers are positions in the list above: bar, fill, Double, Continue. Adding, removing
    // or moving a step means changing them too, or the screen will skip the wrong one.
    screen->_showRankAnimationIndex = 0;
    screen->_calculatingPercentsAnimationIndex = 1;
    screen->_showDoubleAscendryBtnAnimationIndex = 2;
    screen->_showContinueBtnAnimationIndex = 3;

    // New rank: a plate and a turning star over the bar; the bar's pictures fly off as it opens.
    RectTransform* celebration = Area("NewRankCelebration", c, {0, 0}, {1, 1});
    RectTransform* plate = Area("NewRankPlate", celebration, {0.14f, 0.86f}, {0.86f, 0.96f});
    auto* plateImage = plate->gameObject()->AddComponent<Image>();
    plateImage->SetSprite(RoundedSprite());
    plateImage->SetType(Image::Type::Sliced);
    plateImage->SetColor(Palette::Good());
    plateImage->SetRaycastTarget(false);
    Localized(Label(plate, "Text", "kNewRank", 60))->SetColor(Palette::OnAccent());
    // 0.52 is the middle of the rank panel, which spans 0.4 to 0.64, so the star turns right over
    // the badge.
    RectTransform* star = Area("NewRankStar", celebration, {0.5f, 0.52f}, {0.5f, 0.52f});
    star->SetSizeDelta({220, 220});
    auto* starImage = star->gameObject()->AddComponent<Image>();
    starImage->SetSprite(LoadSprite("UI/star"));
    // The plate and the star take no pointer hits, so the celebration does not block the buttons
    // beneath it.
    starImage->SetRaycastTarget(false);
    auto* newRank = celebration->gameObject()->AddComponent<Shell::UniversalEffectsAC>();
    newRank->notDestroyOnEnd = true;
    auto& rankSteps = newRank->_propertiesOfObjectToShowUp;
    // The plate and the star grow together in one step, and the listener sends the old rank's
    // picture off during it.
    Step opening = step({plate->gameObject(), star->gameObject()}, ShowUp::Scale0To1, 0.35f, 0.1f);
    opening.action->AddListener([screenRef] {
        if (screenRef) screenRef->PlayMoveCurrentRankImgAnimation();
    });
    rankSteps.push_back(std::move(opening));
    // Only the star turns. Its easing replaces the one the helper picks, so the turn slows down at
    // the end.
    Step turn = step({star->gameObject()}, ShowUp::Rotate, 0.6f, 0.2f);
    turn.speed = 360;
    turn.easing = Ease::OutQuad;
    rankSteps.push_back(std::move(turn));
    // The object is kept after the effect, so this step shrinks both pictures away; otherwise they
    // would stay over the screen.
    Step closing = step({plate->gameObject(), star->gameObject()}, ShowUp::Scale1To0, 0.25f, 0);
    rankSteps.push_back(std::move(closing));
    celebration->gameObject()->SetActive(false);
    screen->_newRankReceivingAC = newRank;

    // The flights above everything but the popups, blocker and fader.
    RectTransform* flights = Area("RankFlights", frame.canvas, {0, 0}, {1, 1});
    // A new child comes last and would draw over everything. Taking the popups' place pushes them
    // and all later siblings one further, so the flying pictures stay below them. The parent is
    // the canvas and not the content, as only there are these siblings.
    flights->SetSiblingIndex(frame.popups->popupsParent->GetSiblingIndex());
    auto* mover = flights->gameObject()->AddComponent<Shell::MoveObjAC>();
    // One mover serves each flight, so it has to survive the end of the first.
    mover->SetDestroyAfterAimationFinish(false);
    mover->_properties.scale = 1.15f;
    mover->_properties.alpha = 0.85f;
    mover->_properties.time = 0.8f;
    mover->_properties.easing = Ease::InQuad;
    screen->_moveObjAC = mover;
}

}  // namespace

// Creates the start-up manager and gives it what it needs. The two popups are listed in the same
// controller the manager receives, so it can open them by type; the scene's own popups stay as
// they are.
GameObject* AddStartupManager(Kestrova::PopupsController* popups, bool active) {
    popups->commonPopups.push_back(Kestrova::PopupTemplate::Of<Shell::CustomPrivacyPolicyPopupVC>("Popups/ShellPolicy"));
    popups->commonPopups.push_back(Kestrova::PopupTemplate::Of<Kestrova::Runtime::Services::AgePopupVC>("Popups/ShellAge"));
    GameObject* startupObject = GameObject::Create("StartupManager");
    // Set before the component is added: with false the manager does not wake here but when the
    // object is activated later.
    startupObject->SetActive(active);
    auto* startup = startupObject->AddComponent<Shell::StartupManager>();
    startup->_popupsController = popups;
    // Settings comes before GameData, whose ranks depend on the settings manager's configuration.
    // Keep that order when adding a manager. Apart from the last, the names must match those in
    // RegisterShellScreens.
    startup->_managerTemplates = {Template{"Managers/Sounds"}, Template{"Managers/Localization"},
                                  Template{"Managers/Settings"}, Template{"Managers/GameData"},
                                  Template{quendle::kFamilyStartupTemplate}};
    // The provider is copied at this moment, so one set later does not reach this manager. It is
    // null if none was set.
    startup->_adsProvider = StartupAdsProvider();
    return startupObject;
}

void StartAppIfOpenedDirectly(const ui::ScreenFrame& frame, std::function<void()> onStarted) {
    // When the player came through the splash the manager already exists, and the callback is
    // dropped as well: the debug parameters are filled only for a scene opened on its own.
    if (Shell::StartupManager::Instance()) return;
    AddStartupManager(frame.popups, true);
    if (!onStarted) return;
    // The handler has to remove itself, but its id is known only once Add has returned. The shared
    // number gives the lambda a place to read the id from later.
    auto token = std::make_shared<int>(0);
    *token = Shell::StartupManager::InitializationDidFinished.Add([token, onStarted] {
        // Removed before the callback runs, so a later start-up does not call it again for this
        // screen.
        Shell::StartupManager::InitializationDidFinished.Remove(*token);
        onStarted();
    });
}

void SetAdsProviderForStartup(std::shared_ptr<Kestrova::Runtime::Managers::Ads::IAdsProvider> provider) {
    // Has to be called before AddStartupManager, which reads the value once.
    StartupAdsProvider() = std::move(provider);
}

// Call this before a scene is loaded or a start-up manager is made, since both look their parts up
// by these names. Nothing is built here; only the builders are stored.
void RegisterShellScreens() {
    // The shell's sorting layers above Default: a picked piece draws over the board and the others.
    SortingLayers::Add(Shell::PickedItemVisualController::kPickedItemSortingLayer);
    Templates::Register("Managers/Sounds", BuildSoundsManager);
    Templates::Register("Managers/Localization", BuildLocalizationManager);
    Templates::Register("Managers/Settings", BuildSettingsManager);
    Templates::Register("Managers/GameData", BuildGameDataManager);
    Templates::Register("Popups/ShellPolicy", BuildPolicyPopup);
    Templates::Register("Popups/ShellAge", BuildAgePopup);
    // The controllers load scenes by name, so these strings are part of the contract with them and
    // cannot be renamed here alone.
    SceneManager::Register(kSplashSceneName, BuildSplashScene);
    SceneManager::Register("MainMenuScene", BuildMainMenuScene);
    SceneManager::Register("GameScene", BuildGameScene);
    SceneManager::Register("LevelCompleteScene", BuildLevelCompleteScene);
}

}  // namespace app
