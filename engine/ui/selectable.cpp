/*
 * Turns pointer events, the interactable flag and canvas groups into one selection state, and
 * shows that state as a tint on the target graphic. Setters and pointer handlers change a field
 * and call Refresh, which picks the colour and either applies it or starts a fade that Update
 * carries on. Toggles add an on/off value on top. A toggle that goes on tells its group, and the
 * group turns the others off through the same Set path, so the two classes call back into each
 * other and depend on the order of those calls.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

// ---------------- Selectable ----------------

void Selectable::SetInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    Refresh(false);
}

void Selectable::SetTransition(Transition t) {
    transition_ = t;
    Refresh(true);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    target_graphic_ = g;
    Refresh(true);
}

// Instant, because the state is unchanged here and a plain Refresh would return before using the
// new colours.
void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    Refresh(true);
}

bool Selectable::IsInteractable() const {
    return interactable_ && gameObject() && CanvasGroup::AllowsInteraction(gameObject());
}

// Disabled wins over the pointer flags. Pressed needs both of them: pressing and sliding off shows
// Normal, and sliding back before release shows Pressed again.
Selectable::SelectionState Selectable::ComputeState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointer_down_ && pointer_inside_) return SelectionState::Pressed;
    if (pointer_inside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
    SelectionState s = ComputeState();
    bool changed = s != state_;
    // Stored before the early returns, so currentSelectionState() is right even without a graphic
    // or with Transition::None.
    state_ = s;
    Graphic* g = target_graphic_.get();
    if (!g || transition_ != Transition::ColorTint) return;
    // An unchanged state leaves a running fade alone instead of restarting it.
    if (!changed && !instant) return;
    const ColorBlock& c = colors_;
    Color target = s == SelectionState::Disabled      ? c.disabledColor
                   : s == SelectionState::Pressed     ? c.pressedColor
                   : s == SelectionState::Highlighted ? c.highlightedColor
                                                      : c.normalColor;
    target = target * c.colorMultiplier;
    if (instant || c.fadeDuration <= 0 || !isActiveAndEnabled()) {
        g->SetTint(target);
        fading_ = false;
        return;
    }
    // Starts from the tint now shown, so a fade cut short carries on without a jump. Halfway from
    // 1 to 0.78, for example, the next fade begins at 0.89.
    fade_from_ = g->tint();
    fade_to_ = target;
    fade_elapsed_ = 0;
    fading_ = true;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointer_inside_ = true;
    Refresh(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointer_inside_ = false;
    Refresh(false);
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    pointer_down_ = true;
    Refresh(false);
}

void Selectable::OnPointerUp(PointerEventData& data) {
    // Releasing another button must not end a left press.
    if (data.button != PointerButton::Left) return;
    pointer_down_ = false;
    Refresh(false);
}

void Selectable::Awake() {
    if (!target_graphic_) target_graphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    state_ = ComputeState();
    Refresh(true);
}

void Selectable::OnDisable() {
    // Without this, an object disabled under the pointer would come back highlighted or pressed.
    pointer_inside_ = pointer_down_ = false;
    fading_ = false;
    if (Graphic* g = target_graphic_.get(); g && transition_ == Transition::ColorTint)
        g->SetTint(Color::White());
}

void Selectable::Update() {
    // Canvas groups can change interactability without telling anyone.
    if (ComputeState() != state_) Refresh(false);
    if (!fading_) return;
    Graphic* g = target_graphic_.get();
    if (!g) {
        fading_ = false;
        return;
    }
    fade_elapsed_ += Time::unscaledDeltaTime();
    float t = colors_.fadeDuration > 0 ? fade_elapsed_ / colors_.fadeDuration : 1.0f;
    g->SetTint(Color::Lerp(fade_from_, fade_to_, t));
    if (t >= 1) fading_ = false;
}

// ---------------- Button ----------------

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---------------- Toggle ----------------

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.get()) {
        // Changes the alpha alone and keeps the tint's other channels.
        Color t = g->tint();
        t.a = is_on_ ? 1.0f : 0.0f;
        g->SetTint(t);
    }
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (g == group_.get()) return;
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        // Register before notifying: the others refuse to go off while the group counts just one
        // toggle on, so this one has to be counted first.
        g->RegisterToggle(this);
        if (is_on_) g->NotifyToggleOn(this, true);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (on == is_on_) return;
    ToggleGroup* g = group_.get();
    // An inactive toggle isn't registered, so the group's rule doesn't bind it and it can be
    // switched freely.
    bool grouped = g && isActiveAndEnabled();
    // The last toggle on in a group that can't be empty stays on.
    if (!on && grouped && !g->allowSwitchOff() && g->ActiveToggles().size() <= 1) return;
    // Set before the group is told. With A on and B going on, the group then counts two, so A may
    // go off; the nested call also finds B already on.
    is_on_ = on;
    ShowGraphic();
    // The group goes first, so the others' off events come before this toggle's on event.
    if (on && grouped) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(is_on_);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    // Goes through Set, so clicking the last toggle on in a group that can't be empty changes
    // nothing.
    SetIsOn(!is_on_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) {
        g->RegisterToggle(this);
        // When several toggles start on, the one enabled last stays on and turns the earlier ones
        // off.
        if (is_on_) g->NotifyToggleOn(this, true);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

// ---------------- ToggleGroup ----------------

void ToggleGroup::RegisterToggle(Toggle* t) {
    // A toggle listed twice would count as two in ActiveToggles() and get past the last-one-on
    // check in Set.
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(t)) == toggles_.end())
        toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also drops refs whose toggle is gone.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Iterates over a copy, since listeners run by SetIsOn may register or unregister toggles.
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get(); t && t != on && t->isOn()) {
            if (notify) {
                t->SetIsOn(false);
            } else {
                t->SetIsOnWithoutNotify(false);
            }
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool old = allow_switch_off_;
    // Lifted for the loop, or Set would refuse to turn the last toggle off.
    allow_switch_off_ = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get()) {
            if (notify) {
                t->SetIsOn(false);
            } else {
                t->SetIsOnWithoutNotify(false);
            }
        }
    allow_switch_off_ = old;
}

}  // namespace engine
