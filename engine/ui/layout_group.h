/*
 * Defines layout components that either arrange children or resize their own object, all driven by
 * the horizontal and vertical calls of a rebuild. LayoutGroup keeps totals per axis and answers
 * size queries from them, so a group can itself be a child of another group. Its subclasses fill
 * the totals in CalculateAxis and position children in the SetLayout methods. Setters store a
 * value and queue a rebuild only when it differs from the old one, so setting the same value
 * repeatedly is cheap.
 */
#pragma once
// Layout components: groups that arrange their children, per-child layout settings, and
// fitters that size their own rect. They act during the layout system's rebuilds.
//
// Groups place children from the parent's top-left corner (anchors at the top-left);
// childControlWidth/Height make the group set the children's sizes from their min/preferred/
// flexible sizes, childForceExpand gives every child a share of the spare space, childScale
// counts the children's local scale.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/layout_system.h"
#include "engine/ui/text.h"

namespace engine {

class RectTransform;

// The comparison operator is what lets SetPadding detect an unchanged value.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

// Both a layout element and a controller: it reports sizes upwards to a parent group and hands
// sizes down to its own children. The reported sizes are those of the last calculation and do not
// change until the next one.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
  public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(RectOffset p) { Set(padding_, p); }
    TextAnchor childAlignment() const { return child_alignment_; }
    void SetChildAlignment(TextAnchor a) { Set(child_alignment_, a); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float minWidth() const override { return totals_[0][0]; }
    float preferredWidth() const override { return totals_[0][1]; }
    float flexibleWidth() const override { return totals_[0][2]; }
    float minHeight() const override { return totals_[1][0]; }
    float preferredHeight() const override { return totals_[1][1]; }
    float flexibleHeight() const override { return totals_[1][2]; }

    // Enabling or disabling only queues work; the children keep their current rects until a
    // rebuild reaches them.
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

    // The active children that take part (not ignoring layout).
    const std::vector<RectTransform*>& rectChildren() const { return children_; }

  protected:
    LayoutGroup() = default;
    RectTransform* rectTransform() const;
    void CollectChildren();
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetTotalMinSize(int axis) const { return totals_[axis][0]; }
    float GetTotalPreferredSize(int axis) const { return totals_[axis][1]; }
    float GetTotalFlexibleSize(int axis) const { return totals_[axis][2]; }
    float GetStartOffset(int axis, float required_space_without_padding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float scale = 1.0f);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size,
                                  float scale);
    void SetDirty();
    // Writes and marks dirty only on a real change, so T needs operator==. Assigning a field
    // directly would leave the layout stale until something else queues a rebuild.
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }

    // Raw pointers that own nothing, valid as of the last CollectChildren. Both the calculating
    // and the placing steps refill the list before using it.
    std::vector<RectTransform*> children_;

  private:
    // Called with children_ freshly collected. An implementation must finish with
    // SetLayoutInputForAxis, or the group goes on reporting its previous totals.
    virtual void CalculateAxis(int axis) = 0;
    RectOffset padding_;
    TextAnchor child_alignment_ = TextAnchor::UpperLeft;
    // Indexed by axis, then by minimum, preferred and flexible size, with padding included in the
    // first two.
    float totals_[2][3] = {{0, 0, 0}, {0, 0, 0}};
};

// One implementation serves both directions; vertical_ decides which axis adds the children up and
// which takes the largest.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing() const { return spacing_; }
    void SetSpacing(float s) { Set(spacing_, s); }
    bool childForceExpandWidth() const { return expand_[0]; }
    void SetChildForceExpandWidth(bool on) { Set(expand_[0], on); }
    bool childForceExpandHeight() const { return expand_[1]; }
    void SetChildForceExpandHeight(bool on) { Set(expand_[1], on); }
    bool childControlWidth() const { return control_[0]; }
    void SetChildControlWidth(bool on) { Set(control_[0], on); }
    bool childControlHeight() const { return control_[1]; }
    void SetChildControlHeight(bool on) { Set(control_[1], on); }
    bool childScaleWidth() const { return scale_[0]; }
    void SetChildScaleWidth(bool on) { Set(scale_[0], on); }
    bool childScaleHeight() const { return scale_[1]; }
    void SetChildScaleHeight(bool on) { Set(scale_[1], on); }

    // Relies on the totals of the same axis, so CalculateLayoutInputHorizontal has to run before
    // it, and likewise for the vertical pair.
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    void CalculateAxis(int axis) override;
    void SetChildrenAlongAxis(int axis);
    void ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                    float& flexible) const;

    // Fixed at construction by the subclass, so a group cannot change direction later.
    bool vertical_;
    float spacing_ = 0;
    // In these three arrays index 0 is width and index 1 is height, whatever the group's
    // direction. By default children are both resized and stretched.
    bool expand_[2] = {true, true};
    bool control_[2] = {true, true};
    bool scale_[2] = {false, false};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Gives all children the same cell size and ignores their own min, preferred and flexible sizes.
class GridLayoutGroup : public LayoutGroup {
  public:
    // The order matters: placement takes the value modulo 2 as left or right and divided by 2 as
    // upper or lower.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize() const { return cell_size_; }
    void SetCellSize(Vector2 s) { Set(cell_size_, s); }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 s) { Set(spacing_, s); }
    Corner startCorner() const { return start_corner_; }
    void SetStartCorner(Corner c) { Set(start_corner_, c); }
    Axis startAxis() const { return start_axis_; }
    void SetStartAxis(Axis a) { Set(start_axis_, a); }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c) { Set(constraint_, c); }
    int constraintCount() const { return constraint_count_; }
    // Limits the count to at least 1, since it is used as a divisor when counting rows and
    // columns.
    void SetConstraintCount(int n) { Set(constraint_count_, n < 1 ? 1 : n); }

    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }

  private:
    void CalculateAxis(int axis) override;
    void SetCells(int axis);

    Vector2 cell_size_{100, 100};
    Vector2 spacing_{};
    Corner start_corner_ = Corner::UpperLeft;
    Axis start_axis_ = Axis::Horizontal;
    // Flexible derives the number of cells from the rect's size; the fixed modes use
    // constraint_count_ for one direction and the number of children for the other.
    Constraint constraint_ = Constraint::Flexible;
    int constraint_count_ = 2;
};

// Overrides the sizes a child reports to its layout group; negative means unset.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
  public:
    // Makes the parent group leave this object out entirely, so the sizes below then have no
    // effect on that group.
    bool ignoreLayout() const override { return ignore_; }
    void SetIgnoreLayout(bool on) { Set(ignore_, on); }
    float minWidth() const override { return v_[0]; }
    void SetMinWidth(float v) { Set(v_[0], v); }
    float minHeight() const override { return v_[1]; }
    void SetMinHeight(float v) { Set(v_[1], v); }
    float preferredWidth() const override { return v_[2]; }
    void SetPreferredWidth(float v) { Set(v_[2], v); }
    float preferredHeight() const override { return v_[3]; }
    void SetPreferredHeight(float v) { Set(v_[3], v); }
    float flexibleWidth() const override { return v_[4]; }
    void SetFlexibleWidth(float v) { Set(v_[4], v); }
    float flexibleHeight() const override { return v_[5]; }
    void SetFlexibleHeight(float v) { Set(v_[5], v); }
    // Among a child's elements the highest priority with a non-negative value wins, and equal
    // priorities take the larger value.
    int layoutPriority() const override { return priority_; }
    void SetLayoutPriority(int p) { Set(priority_, p); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

  private:
    void SetDirty();
    template <class T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    bool ignore_ = false;
    // Order: min width, min height, preferred width, preferred height, flexible width, flexible
    // height. A value of 0 is a real setting and can override others, unlike the negative default.
    float v_[6] = {-1, -1, -1, -1, -1, -1};
    int priority_ = 1;
};

// Sizes its own rect to its min or preferred size.
class ContentSizeFitter : public Component, public ILayoutSelfController {
  public:
    // Unconstrained leaves the axis to anchors or to a parent group.
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return fit_[0]; }
    void SetHorizontalFit(FitMode m);
    FitMode verticalFit() const { return fit_[1]; }
    void SetVerticalFit(FitMode m);

    // Each axis is fitted in its own pass, so the height can follow from the width that was just
    // set, as with wrapped text.
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

  private:
    void Fit(int axis);
    void SetDirty();
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

// Keeps its rect at an aspect ratio (width / height).
class AspectRatioFitter : public Component, public ILayoutSelfController {
  public:
    enum class AspectMode {
        None,
        WidthControlsHeight,
        HeightControlsWidth,
        FitInParent,
        EnvelopeParent
    };

    AspectMode aspectMode() const { return mode_; }
    void SetAspectMode(AspectMode m);
    float aspectRatio() const { return ratio_; }
    void SetAspectRatio(float r);

    // The whole fit happens in the horizontal pass, including the modes that change the height, so
    // the vertical pass has nothing left to do.
    void SetLayoutHorizontal() override { Apply(); }
    void SetLayoutVertical() override {}
    void OnEnable() override { SetDirty(); }

  private:
    void Apply();
    void SetDirty();
    AspectMode mode_ = AspectMode::None;
    // Kept at 0.001 or more by SetAspectRatio.
    float ratio_ = 1.0f;
};

}  // namespace engine
