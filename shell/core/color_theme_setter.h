#pragma once
// Colours the rich-text label, UI text, UI image and sprite renderer on its object (each where
// present) with its key's colour in the settings manager's current theme, and again on every
// theme switch.

#include <string>

#include "engine/core/engine.h"
#include "shell/core/settings_manager.h"

namespace engine {
class WorldText;
class Text;
class Image;
class SpriteRenderer;
}  // namespace engine

namespace Shell {

class ColorThemeSetter : public engine::Component, public IUIThemeElement {
public:
    // Set by the scene builder.
    std::string _colorKey;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateView() override;

private:
    engine::Routine RegisterWhenReady();

    engine::Ref<engine::WorldText> _tmpText;
    engine::Ref<engine::Text> _uiText;
    engine::Ref<engine::Image> _uiImage;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
};

}  // namespace Shell
