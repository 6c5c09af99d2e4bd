/*
 * Ties the coloured components of one object to the current theme. Awake caches them, and each
 * recolouring goes through UpdateView. Registration with the settings manager happens in OnEnable
 * or, if the manager is not ready by then, in the routine that Start launches; OnDisable and
 * OnDestroy take the element out again.
 */
#include "shell/core/color_theme_setter.h"

#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "shell/core/startup_manager.h"

namespace Shell {

namespace {
using engine::Log;
}  // namespace

void ColorThemeSetter::Awake() {
    _tmpText = GetComponent<engine::WorldText>();
    _uiText = GetComponent<engine::Text>();
    _uiImage = GetComponent<engine::Image>();
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (StartupManager::InstanceCreatedAndInitialized()) UpdateView();
}

void ColorThemeSetter::Start() { StartRoutine(RegisterWhenReady()); }

engine::Routine ColorThemeSetter::RegisterWhenReady() {
    // The object may be destroyed while the routine is suspended, so this reference is tested
    // after the wait, before any member is touched.
    engine::Ref<ColorThemeSetter> self(this);
    co_await SettingsManager::WaitForInstanceCreatedAndInitialized();
    if (!self) co_return;
    SettingsManager::Instance()->AddThemeElement(this);
    UpdateView();
}

void ColorThemeSetter::OnEnable() {
    if (SettingsManager::InstanceCreatedAndInitialized()) SettingsManager::Instance()->AddThemeElement(this);
}

void ColorThemeSetter::OnDisable() {
    if (SettingsManager::InstanceCreatedAndInitialized()) SettingsManager::Instance()->RemoveThemeElement(this);
}

void ColorThemeSetter::OnDestroy() {
    // The registry must never keep a destroyed element.
    if (auto* settings = SettingsManager::Instance()) settings->RemoveThemeElement(this);
}

void ColorThemeSetter::UpdateView() {
    if (!enabled()) return;
    if (!_tmpText && !_uiText && !_uiImage && !_spriteRenderer) {
        Log::Error("Component for set color not exist");
        return;
    }
    auto* settings = SettingsManager::Instance();
    if (!settings) {
        Log::Error("ColorThemeSetter : no SettingsManager");
        return;
    }
    engine::Color color = settings->GetThemeColor(_colorKey);
    // The sum of squared channels tells an unset colour, all four channels zero, from a real one:
    // opaque black (0, 0, 0, 1) sums to 1 and passes.
    float squares = color.r * color.r + color.g * color.g + color.b * color.b + color.a * color.a;
    if (squares < 1e-10f) {
        Log::Error("Color for key " + _colorKey + " not setted for current theme");
        return;
    }
    if (_tmpText) _tmpText->SetColor(color);
    if (_uiText) _uiText->SetColor(color);
    if (_uiImage) _uiImage->SetColor(color);
    if (_spriteRenderer) _spriteRenderer->SetColor(color);
}

}  // namespace Shell
