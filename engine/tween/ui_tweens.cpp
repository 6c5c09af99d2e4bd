// Tween shortcuts for sprites and UI. The component is each tween's target.

#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Anything with color() and SetColor(Color).
template <class T>
Tween FadeColor(T* c, const char* call, float alpha, float duration) {
    // The getter and setter hold only the bare pointer c and go through color() and SetColor, as
    // these components keep alpha inside their colour.
    return MakeShortcut<float>(
        c, call, TweenProperty::Alpha, [c] { return c->color().a; },
        [c](float a) {
            // The colour is read afresh on each write, so a tint running on the same component
            // keeps its r, g and b. A colour captured when the tween was made would put the old
            // ones back.
            Color k = c->color();
            k.a = a;
            c->SetColor(k);
        },
        alpha, duration);
}

template <class T>
Tween TintColor(T* c, const char* call, Color end, float duration) {
    // Writes all four channels, alpha included, so when a Fade runs on the same component the
    // later write of the two decides the alpha.
    return MakeShortcut<Color>(
        c, call, TweenProperty::Color, [c] { return c->color(); }, [c](Color k) { c->SetColor(k); },
        end, duration);
}

}  // namespace

Tween Tween::Fade(SpriteRenderer* r, float alpha, float duration) {
    return FadeColor(r, "Fade", alpha, duration);
}
Tween Tween::Fade(Image* image, float alpha, float duration) {
    return FadeColor(image, "Fade", alpha, duration);
}
Tween Tween::Fade(Text* text, float alpha, float duration) {
    return FadeColor(text, "Fade", alpha, duration);
}

Tween Tween::Fade(CanvasGroup* group, float alpha, float duration) {
    // A CanvasGroup has an alpha but no colour, so FadeColor doesn't fit. SetAlpha clamps to 0..1:
    // an end value of 1.5 makes the group stop changing at 1 before the tween is over.
    return MakeShortcut<float>(
        group, "Fade", TweenProperty::Alpha, [group] { return group->alpha(); },
        [group](float a) { group->SetAlpha(a); }, alpha, duration);
}

Tween Tween::ToColor(SpriteRenderer* r, Color end, float duration) {
    return TintColor(r, "ToColor", end, duration);
}
Tween Tween::ToColor(Image* image, Color end, float duration) {
    return TintColor(image, "ToColor", end, duration);
}
Tween Tween::ToColor(Text* text, Color end, float duration) {
    return TintColor(text, "ToColor", end, duration);
}

Tween Tween::AnchorPos(RectTransform* t, Vector2 end, float duration) {
    return MakeShortcut<Vector2>(
        t, "AnchorPos", TweenProperty::AnchorPos, [t] { return t->anchoredPosition(); },
        [t](Vector2 p) { t->SetAnchoredPosition(p); }, end, duration);
}

}  // namespace engine
