/*
 * Records each clipping component in its rect transform's parts slot from Awake to OnDestroy;
 * graphic() reads that slot and searches components only when there is no rect transform.
 */
#include "engine/ui/mask.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Graphic* Mask::graphic() const {
    auto* rt = gameObject() ? dynamic_cast<RectTransform*>(transform()) : nullptr;
    return rt ? rt->parts().graphic : GetComponent<Graphic>();
}

void Mask::Awake() {
    RectTransform::Attach<Mask>(this, &RectTransform::Parts::mask, this);
}
void Mask::OnDestroy() {
    RectTransform::Detach<Mask>(this, &RectTransform::Parts::mask, this);
}
void RectMask2D::Awake() {
    RectTransform::Attach<RectMask2D>(this, &RectTransform::Parts::rectMask, this);
}
void RectMask2D::OnDestroy() {
    RectTransform::Detach<RectMask2D>(this, &RectTransform::Parts::rectMask, this);
}

bool Mask::MaskEnabled() const {
    Graphic* g = graphic();
    // The graphic must be active too: disabling it switches the mask off.
    return isActiveAndEnabled() && g && g->isActiveAndEnabled();
}

}  // namespace engine
