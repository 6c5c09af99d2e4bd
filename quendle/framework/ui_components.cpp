/*
 * Small independent UI components, mostly set up once in Start or Awake and then driven by pointer
 * events, by calls from other code or by a per-frame Update. They share no state with one another.
 * References to texts, panels and images are tested before use, so a component with an unset
 * reference does nothing. The icon code works in two stages: from_json fills the icon list, and
 * SetIcon searches it by name.
 */
#include "quendle/framework/ui_components.h"

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/ui.h"
#include "quendle/framework/level_json.h"
#include "quendle/framework/level_routing.h"

namespace GameScripts {

void BtnEventTrigger::Start() {
    _defaultScale = transform()->localScale();
    // A squared length under 1e-10 means a scale shorter than 0.00001. Handing that to the
    // listeners as the resting scale would leave the button invisible.
    if (_defaultScale.SqrMagnitude() < 1e-10f) _defaultScale = engine::Vector3::One();
}

void BtnEventTrigger::OnPointerDown(engine::PointerEventData&) { OnDown.Invoke(transform(), _defaultScale); }
void BtnEventTrigger::OnPointerUp(engine::PointerEventData&) { OnUp.Invoke(transform(), _defaultScale); }

void BtnEventTrigger::OnDestroy() {
    OnDown.Clear();
    OnUp.Clear();
}

void BtnScaler::Start() {
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    engine::RectTransform* parent = _parentPanel.get();
    if (!own || !parent) return;
    const engine::Rect mine = own->rect();
    // The height is the divisor below, so a rect without height keeps its size.
    if (mine.height <= 0) return;
    const float height = parent->rect().height * _percentsOfPanel / 100.0f;
    // With a panel 800 high and 25 percent, height is 200; a rect 100 wide and 50 high then
    // becomes 200 / 50 * 100 = 400 wide and 200 high.
    own->SetSizeDelta({height / mine.height * mine.width, height});
}

void BackButtonMainMenu::Update() { (void)engine::Input::GetKeyDown(engine::KeyCode::Escape); }

void PanelManagerLevelChoice::Awake() {
    if (s_instance && s_instance.get() != this) engine::Log::Error("Another instance of PanelManager already exists");
    s_instance = this;
}

void PanelManagerLevelChoice::Start() {
    if (engine::GameObject* panel = _randomLevelPanel.get()) panel->SetActive(false);
}

void PanelManagerLevelChoice::ToggleRandomLevelPanel() {
    if (engine::GameObject* panel = _randomLevelPanel.get()) panel->SetActive(!panel->activeSelf());
}

void TextSizeCalculator::Start() { StartRoutine(Run()); }

engine::Routine TextSizeCalculator::Run() {
    co_await engine::WaitForSeconds(0.5f);
    if (auto* text = GetComponent<engine::Text>()) engine::Log::Info(engine::Format("FontSize: {0}", text->fontSizeUsed()));
}

void VersionDisplay::OnSingletonAwake() {
    if (engine::Text* text = _text.get())
        text->SetText(engine::Application::Version() + "(" + LevelTracker::Version() + ")");
}

void CustomUnderline::Start() { StartRoutine(Run()); }

engine::Routine CustomUnderline::Run() {
    co_await engine::WaitForFixedUpdate{};
    Set();
}

void CustomUnderline::Set() {
    auto* own = dynamic_cast<engine::RectTransform*>(transform());
    // The true argument includes inactive parents in the search.
    auto* text = gameObject()->GetComponentInParent<engine::Text>(true);
    if (!own || !text) return;
    // Only the width follows the text; the line keeps its own thickness.
    own->SetSizeDelta({text->preferredWidth(), own->sizeDelta().y});
}

void from_json(const nlohmann::json& j, IconSetterSO& so) {
    LevelJsonReader reader(j, "IconSetterSO");
    const nlohmann::json* icons = reader.Find("icons");
    if (!icons || !icons->is_array()) return;
    for (const auto& item : *icons) {
        LevelJsonReader entry = reader.Child("icons", item);
        IconSetterSO::Icon icon;
        std::string sprite;
        entry.Require("name", icon.name);
        // The sprite is optional: an entry with only a name is still added, with a null sprite.
        if (entry.Optional("sprite", sprite) && !sprite.empty()) icon.sprite = engine::LoadSprite(sprite);
        if (entry.ok()) so.icons.push_back(std::move(icon));
    }
}

void IconSetter::SetIcon(const std::string& iconName, engine::Image* image) {
    if (!image || !_setterSo) return;
    for (const auto& icon : _setterSo->icons) {
        // The first entry with the name ends the search. If it has no sprite the image keeps its
        // current one, and later entries of the same name are not tried.
        if (icon.name != iconName) continue;
        if (icon.sprite) image->SetSprite(icon.sprite);
        return;
    }
}

void TouchCounter::Start() { _text = GetComponent<engine::Text>(); }

void TouchCounter::Update() {
    if (engine::Text* text = _text.get()) text->SetText(std::to_string(engine::Input::touchCount()));
}

}  // namespace GameScripts
