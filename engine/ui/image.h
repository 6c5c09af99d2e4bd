/*
 * Holds a sprite and the settings for drawing it, with one mesh helper for each of the four draw
 * types. It is also a layout element, so a layout group or fitter can ask it for a preferred width
 * and height. The canvas values are refreshed in the horizontal input step, which a rebuild runs
 * before the vertical one.
 */
#pragma once
// A sprite (or a flat colour) drawn in a rect: stretched, nine-sliced, tiled or partly filled.

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_system.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
    enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite);
    Type type() const { return type_; }
    void SetType(Type t);
    FillMethod fillMethod() const { return fill_method_; }
    void SetFillMethod(FillMethod m);
    int fillOrigin() const { return fill_origin_; }
    void SetFillOrigin(int origin);
    float fillAmount() const { return fill_amount_; }
    void SetFillAmount(float amount);
    bool fillClockwise() const { return fill_clockwise_; }
    void SetFillClockwise(bool on);
    bool fillCenter() const { return fill_center_; }
    void SetFillCenter(bool on);
    bool preserveAspect() const { return preserve_aspect_; }
    void SetPreserveAspect(bool on);

    // Sprite pixels per canvas unit: the sprite's pixelsPerUnit over the canvas's reference.
    float pixelsPerUnit();
    // Sizes the rect to the sprite's pixels.
    void SetNativeSize();

    // Null when there is no sprite, which is the flat colour case.
    TexturePtr mainTexture() override { return sprite_ ? sprite_->texture : nullptr; }

    // ILayoutElement: the sprite's native size.
    void CalculateLayoutInputHorizontal() override { RefreshCanvasValues(); }
    float preferredWidth() const override;
    float preferredHeight() const override;

  protected:
    void OnPopulateMesh(UIMesh& mesh) override;

  private:
    float PreferredSize(int axis) const;
    void Simple(UIMesh& m, Rect r, Color c) const;
    // The const helpers cannot call the non-const pixelsPerUnit(), so Sliced and Tiled receive a
    // ratio as an argument.
    void Sliced(UIMesh& m, Rect r, Color c, float ppu) const;
    void Tiled(UIMesh& m, Rect r, Color c, float ppu) const;
    void Filled(UIMesh& m, Rect r, Color c) const;

    SpritePtr sprite_;
    Type type_ = Type::Simple;
    FillMethod fill_method_ = FillMethod::Radial360;
    // A plain int because its meaning depends on fill_method_: 1 is Right for Horizontal, Top for
    // Vertical, TopLeft for Radial90 and Right360 for Radial360. Changing the method without the
    // origin can therefore select a different side or corner.
    int fill_origin_ = 0;
    float fill_amount_ = 1.0f;
    bool fill_clockwise_ = true;
    bool fill_center_ = true;
    bool preserve_aspect_ = false;
};

}  // namespace engine
