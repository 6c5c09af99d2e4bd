#pragma once
// Polylines drawn as one triangle strip.
//
// Width and colour blend from start to end by distance along the line. Repeated points are
// skipped; corners sharper than a 2:1 miter get a bevel, and a full turn back folds the strip
// over itself, so no vertex lands further than the width from its point.

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n))); }
    const std::vector<Vector3>& positions() const { return positions_; }
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 p);

    float startWidth() const { return start_width_; }
    void SetStartWidth(float w) { start_width_ = w; }
    float endWidth() const { return end_width_; }
    void SetEndWidth(float w) { end_width_ = w; }
    void SetWidth(float w) { start_width_ = end_width_ = w; }
    Color startColor() const { return start_color_; }
    void SetStartColor(Color c) { start_color_ = c; }
    Color endColor() const { return end_color_; }
    void SetEndColor(Color c) { end_color_ = c; }
    void SetColor(Color c) { start_color_ = end_color_ = c; }
    // Positions are world points when on, else local to this object's transform.
    bool useWorldSpace() const { return use_world_space_; }
    void SetUseWorldSpace(bool on) { use_world_space_ = on; }
    // Joins the last point back to the first.
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    // Draws only the part inside this world rectangle; the positions stay as set.
    void SetDrawClip(Rect world) {
        clip_ = world;
        clipped_ = true;
    }
    void ClearDrawClip() { clipped_ = false; }
    bool drawClipped() const { return clipped_; }
    Rect drawClip() const { return clip_; }

    Bounds bounds() const override;
    bool HasContent() const override { return positions_.size() >= 2; }
    void EmitDraw(DrawList& list, const RenderView& view) override;

    // The strip in world space: two vertices (left, right) per join, and its triangles.
    struct Strip {
        std::vector<Vector3> vertices;
        std::vector<Color> colors;
        std::vector<int> indices;
    };
    Strip BuildStrip() const;

private:
    std::vector<Vector3> WorldPoints() const;

    std::vector<Vector3> positions_;
    float start_width_ = 0.1f;
    float end_width_ = 0.1f;
    Color start_color_ = Color::White();
    Color end_color_ = Color::White();
    bool use_world_space_ = true;
    bool loop_ = false;
    bool clipped_ = false;
    Rect clip_;
};

}  // namespace engine
