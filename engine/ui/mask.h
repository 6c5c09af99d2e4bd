#pragma once
// Clipping of a subtree to a rectangle.
//
// Both clip by the axis-aligned screen rectangle around their rect (rotated masks clip to
// their bounds). Nested masks intersect. Graphics clipped away entirely are not drawn and
// take no pointer hits.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Graphic;

// Clips children to the rect of the graphic on the same object; needs that graphic.
class Mask : public Component {
  public:
    bool showMaskGraphic() const { return show_mask_graphic_; }
    void SetShowMaskGraphic(bool on) { show_mask_graphic_ = on; }
    Graphic* graphic() const;
    // Enabled, active and with a graphic to clip to.
    bool MaskEnabled() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    bool show_mask_graphic_ = true;
};

// Clips children to its own rect, inset by padding (left, bottom, right, top); no graphic needed.
class RectMask2D : public Component {
  public:
    Vector4 padding() const { return padding_; }
    void SetPadding(Vector4 p) { padding_ = p; }

    void Awake() override;
    void OnDestroy() override;

  private:
    Vector4 padding_{};
};

}  // namespace engine
