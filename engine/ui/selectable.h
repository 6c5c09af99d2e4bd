#pragma once
// Buttons and toggles: components that react to the pointer and tint a target graphic.
//
// The tint multiplies the target graphic's colour (Graphic::SetTint) and fades over
// fadeDuration seconds of unscaled time. A selectable is interactable when its own flag is on
// and every CanvasGroup above it allows interaction.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class ToggleGroup;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    // Defaults to the graphic on the same object.
    Graphic* targetGraphic() const { return target_graphic_.get(); }
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);

    bool IsInteractable() const;
    SelectionState currentSelectionState() const { return state_; }

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  protected:
    Selectable() = default;
    SelectionState ComputeState() const;
    void Refresh(bool instant);

  private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    Ref<Graphic> target_graphic_;
    ColorBlock colors_;
    SelectionState state_ = SelectionState::Normal;
    bool pointer_inside_ = false;
    bool pointer_down_ = false;
    Color fade_from_ = Color::White();
    Color fade_to_ = Color::White();
    float fade_elapsed_ = 0;
    bool fading_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& data) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool isOn() const { return is_on_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    UIEvent<bool> onValueChanged;
    // Shown while on (through its tint's alpha).
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool is_on_ = true;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

// At most one toggle of a group is on; with allowSwitchOff off, exactly one.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff() const { return allow_switch_off_; }
    void SetAllowSwitchOff(bool on) { allow_switch_off_ = on; }
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    // Internal: toggles keep the group informed.
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool notify);

  private:
    std::vector<Ref<Toggle>> toggles_;
    bool allow_switch_off_ = false;
};

}  // namespace engine
