/*
 * Works out how much room layout groups ask for, places their children, and lets fitters resize
 * their own rect. For each axis, CalculateAxis first turns the children's sizes into stored
 * totals. The placing step then divides the actual rect, and in horizontal and vertical groups it
 * relies on those totals, so calculation has to come first. Axis 0 is horizontal and axis 1
 * vertical throughout. Property changes only queue a rebuild with LayoutSystem; the rects move
 * when that rebuild runs.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Returns a reference so that one component can be changed while the other keeps its value;
// SetChildAlongAxis depends on this to leave the other axis alone.
float& AtRef(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(Vector3 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// One enabled ignorer that answers true is enough to leave the object out, whatever its other
// components say. Disabled ignorers have no effect.
bool IgnoresLayout(const GameObject* go) {
    for (auto& c : go->components())
        if (c->isActiveAndEnabled())
            if (auto* i = dynamic_cast<ILayoutIgnorer*>(c.get()); i && i->ignoreLayout())
                return true;
    return false;
}

// Marking climbs through parent groups by itself, so when the parent holds an enabled group both
// calls arrive at the same root and the second finds it already queued. The second call matters
// when the parent has no group, for example for a fitter on a free-standing rect.
void MarkSelf(Component* c) {
    if (!c->gameObject()) return;
    auto* rt = dynamic_cast<RectTransform*>(c->transform());
    if (!rt) return;
    // A component going away (or ignoring layout) changes its parent's layout too.
    if (RectTransform* p = rt->parentRect()) LayoutSystem::MarkLayoutForRebuild(p);
    LayoutSystem::MarkLayoutForRebuild(rt);
}

}  // namespace

// ---------------- LayoutGroup ----------------

RectTransform* LayoutGroup::rectTransform() const {
    return gameObject() ? dynamic_cast<RectTransform*>(transform()) : nullptr;
}

void LayoutGroup::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutSystem::MarkLayoutForRebuild(rt);
}

// Starts from an empty list each time, so children that were added, removed, deactivated or set to
// ignore layout since the last pass are picked up. The order of the transform's children becomes
// the layout order.
void LayoutGroup::CollectChildren() {
    children_.clear();
    for (Transform* t : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (rt && rt->gameObject()->activeInHierarchy() && !IgnoresLayout(rt->gameObject()))
            children_.push_back(rt);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    CollectChildren();
    CalculateAxis(0);
}

// Collects again instead of reusing the list from the horizontal pass, because setters and
// controllers have run in between.
void LayoutGroup::CalculateLayoutInputVertical() {
    CollectChildren();
    CalculateAxis(1);
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totals_[axis][0] = min;
    totals_[axis][1] = preferred;
    totals_[axis][2] = flexible;
}

// Splits the anchor value into a column (a % 3) and a row (a / 3) and maps 0, 1, 2 to 0, 0.5, 1. A
// value of 5 gives column 2 and row 1, so 1.0 horizontally and 0.5 vertically. This relies on
// TextAnchor listing its values row by row, three to a row.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(child_alignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Distance from the left or top edge to the start of the content. With a width of 200, padding of
// 10 on both sides, content of 100 and alignment 0.5, the surplus is 200 - 120 = 80 and the start
// is 10 + 40 = 50. When the content is too large the surplus is negative, so centred or
// far-aligned content starts before the padding edge.
float LayoutGroup::GetStartOffset(int axis, float required_space_without_padding) const {
    float required =
        required_space_without_padding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = At(rectTransform()->rect().size(), axis);
    float surplus = available - required;
    return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

// Keeps the child's current size and only moves it. The fourth argument here is the scale, while
// in the five-argument overload it is the size, so dropping an argument silently changes the
// meaning.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float scale) {
    SetChildAlongAxis(child, axis, pos, At(child->sizeDelta(), axis), scale);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size,
                                    float scale) {
    if (!child) return;
    // With both anchors on the same point, sizeDelta is the child's actual size, and the anchored
    // position is measured from the parent's top-left corner.
    child->SetAnchorMin({0, 1});
    child->SetAnchorMax({0, 1});
    Vector2 sd = child->sizeDelta();
    AtRef(sd, axis) = size;
    child->SetSizeDelta(sd);
    Vector2 ap = child->anchoredPosition();
    float pivot = At(child->pivot(), axis);
    // The anchored position refers to the pivot, so the pivot's share of the scaled size is added
    // to the edge position. Vertically, pos counts downwards while y grows upwards, hence the
    // minus signs and 1 - pivot. With pos 10, size 40, pivot 0.5 and scale 1, x becomes 30 and y
    // becomes -30.
    AtRef(ap, axis) = axis == 0 ? pos + size * pivot * scale : -pos - size * (1 - pivot) * scale;
    child->SetAnchoredPosition(ap);
}

// ---------------- horizontal / vertical ----------------

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min,
                                                 float& preferred, float& flexible) const {
    // A child whose size is not controlled is rigid: its current size serves as both minimum and
    // preferred, and its own layout properties are not read.
    if (!control_[axis]) {
        min = At(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their slot then grows although the child itself keeps
    // its size. A child with a larger flexible value keeps that larger share.
    if (expand_[axis]) flexible = std::max(flexible, 1.0f);
}

// Along the group's direction the children's sizes add up; across it the largest child decides.
void HorizontalOrVerticalLayoutGroup::CalculateAxis(int axis) {
    float padding = axis == 0 ? this->padding().horizontal() : this->padding().vertical();
    float total_min = padding, total_pref = padding, total_flex = 0;
    // True when this axis runs across the group's direction: the horizontal axis of a vertical
    // group or the vertical axis of a horizontal one.
    bool other_axis = vertical_ ^ (axis == 1);
    for (RectTransform* child : children_) {
        float min, pref, flex;
        ChildSizes(child, axis, min, pref, flex);
        // The flexible size is scaled as well because placement advances by child size times
        // scale. With both sides scaled, the shares of spare space add up to the whole surplus.
        if (scale_[axis]) {
            float s = At(child->localScale(), axis);
            min *= s;
            pref *= s;
            flex *= s;
        }
        if (other_axis) {
            total_min = std::max(min + padding, total_min);
            total_pref = std::max(pref + padding, total_pref);
            total_flex = std::max(flex, total_flex);
        } else {
            // Every child adds one spacing, and the extra one is taken off after the loop. Padding
            // 20 and three children of 50 with spacing 5 give 20 + 165 - 5 = 180.
            total_min += min + spacing_;
            total_pref += pref + spacing_;
            total_flex += flex;
        }
    }
    if (!other_axis && !children_.empty()) {
        total_min -= spacing_;
        total_pref -= spacing_;
    }
    // Keeps preferred from falling below minimum, which the interpolation between the two during
    // placement expects.
    total_pref = std::max(total_min, total_pref);
    SetLayoutInputForAxis(total_min, total_pref, total_flex, axis);
}

// Uses the totals left by CalculateAxis for the same axis, together with the rect's current size.
// Across the direction each child is handled alone; along it the children share the space in
// order.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    CollectChildren();
    float size = At(rectTransform()->rect().size(), axis);
    bool other_axis = vertical_ ^ (axis == 1);
    float align = GetAlignmentOnAxis(axis);
    float padding = axis == 0 ? this->padding().horizontal() : this->padding().vertical();
    if (other_axis) {
        float inner = size - padding;
        for (RectTransform* child : children_) {
            float min, pref, flex;
            ChildSizes(child, axis, min, pref, flex);
            float scale = scale_[axis] ? At(child->localScale(), axis) : 1.0f;
            // The child fills the inner space but stays at or above its minimum, and goes beyond
            // its preferred size only if it is flexible. With size 200, inner 180, min 30 and
            // preferred 100, a rigid child gets 100 and a flexible one 180. The inner max keeps
            // the upper bound from dropping below min, which std::clamp requires.
            float required = std::clamp(inner, min, std::max(min, flex > 0 ? size : pref));
            float start = GetStartOffset(axis, required * scale);
            if (control_[axis]) {
                SetChildAlongAxis(child, axis, start, required, scale);
            } else {
                float offset_in_cell = (required - At(child->sizeDelta(), axis)) * align;
                SetChildAlongAxis(child, axis, start + offset_in_cell, scale);
            }
        }
        return;
    }
    float pos = axis == 0 ? this->padding().left : this->padding().top;
    float flexible_multiplier = 0;
    float surplus = size - GetTotalPreferredSize(axis);
    // Spare space goes to flexible children if there are any; otherwise the whole row or column is
    // shifted by the alignment.
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0) {
            // The preferred total already contains the padding and GetStartOffset adds it again,
            // so it is subtracted here.
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - padding);
        } else {
            // Space per unit of flexible size. A rect of 300 with a preferred total of 200 and a
            // flexible total of 2 gives 50 per unit.
            flexible_multiplier = surplus / GetTotalFlexibleSize(axis);
        }
    }
    // Tells how far the children get from minimum to preferred when space is short. With a total
    // minimum of 100, a preferred total of 200 and a size of 150 it is 0.5, so each child lands
    // halfway. When the totals are equal it stays 0, which avoids dividing by zero and gives the
    // same sizes.
    float min_max_lerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        min_max_lerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                      (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : children_) {
        float min, pref, flex;
        ChildSizes(child, axis, min, pref, flex);
        float scale = scale_[axis] ? At(child->localScale(), axis) : 1.0f;
        float child_size = Mathf::Lerp(min, pref, min_max_lerp) + flex * flexible_multiplier;
        if (control_[axis]) {
            SetChildAlongAxis(child, axis, pos, child_size, scale);
        } else {
            // Aligns an uncontrolled child inside its slot. A child 40 wide with a flexible share
            // of 60 has a slot of 100, so centred alignment moves it by 30.
            float offset_in_cell = (child_size - At(child->sizeDelta(), axis)) * align;
            SetChildAlongAxis(child, axis, pos + offset_in_cell, scale);
        }
        // Advances by the slot, not by the child's own size, so neighbours stay clear of the space
        // a flexible share has added.
        pos += child_size * scale + spacing_;
    }
}

// ---------------- grid ----------------

void GridLayoutGroup::CalculateAxis(int axis) {
    int n = static_cast<int>(children_.size());
    const RectOffset& p = padding();
    if (axis == 0) {
        int min_cols = 1, pref_cols = 1;
        if (constraint_ == Constraint::FixedColumnCount) {
            min_cols = pref_cols = constraint_count_;
        } else if (constraint_ == Constraint::FixedRowCount) {
            // Integer division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. The
            // count cannot be zero because the setter raises it to at least 1.
            min_cols = pref_cols = (n + constraint_count_ - 1) / constraint_count_;
        } else {
            // Prefers a roughly square grid, so 10 children ask for 4 columns, while the minimum
            // stays at one column.
            pref_cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        // Each column is counted with a spacing and the last one is removed again. The flexible
        // value of -1 is negative, so size queries skip it as unset.
        SetLayoutInputForAxis(
            p.horizontal() + (cell_size_.x + spacing_.x) * static_cast<float>(min_cols) -
                spacing_.x,
            p.horizontal() + (cell_size_.x + spacing_.x) * static_cast<float>(pref_cols) -
                spacing_.x,
            -1, 0);
        return;
    }
    int min_rows = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        min_rows = (n + constraint_count_ - 1) / constraint_count_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        min_rows = constraint_count_;
    } else {
        // The row count follows from the actual width, so the horizontal pass must have set that
        // width before this runs.
        float width = rectTransform()->rect().width;
        // One spacing is added to the width because the last column needs none after it. With
        // width 320, no padding, cells of 100 and spacing 10, this is 330 / 110 = 3 columns. The
        // small tolerance stops rounding errors from losing a column that fits exactly.
        int cols =
            std::max(1, static_cast<int>(std::floor((width - p.horizontal() + spacing_.x + 0.001f) /
                                                    (cell_size_.x + spacing_.x))));
        min_rows = (n + cols - 1) / cols;
    }
    float space =
        p.vertical() + (cell_size_.y + spacing_.y) * static_cast<float>(min_rows) - spacing_.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

// The horizontal pass only sets anchors and sizes. Positions wait for the vertical pass because
// the arrangement can depend on both the width and the height of the rect.
void GridLayoutGroup::SetCells(int axis) {
    CollectChildren();
    if (axis == 0) {
        // Sizes first; positions come with the vertical pass.
        for (RectTransform* c : children_) {
            c->SetAnchorMin({0, 1});
            c->SetAnchorMax({0, 1});
            c->SetSizeDelta(cell_size_);
        }
        return;
    }
    int n = static_cast<int>(children_.size());
    // Leaves early because the clamps below use n as their upper bound, which must not be less
    // than 1.
    if (n == 0) return;
    Rect r = rectTransform()->rect();
    const RectOffset& p = padding();
    int cells_x = 1, cells_y = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cells_x = constraint_count_;
        if (n > cells_x) cells_y = (n + cells_x - 1) / cells_x;
    } else if (constraint_ == Constraint::FixedRowCount) {
        cells_y = constraint_count_;
        if (n > cells_y) cells_x = (n + cells_y - 1) / cells_y;
    } else {
        auto count = [](float avail, float cell, float space) {
            if (cell + space <= 0) return INT_MAX;
            return std::max(
                1, static_cast<int>(std::floor((avail + space + 0.001f) / (cell + space))));
        };
        cells_x = count(r.width - p.horizontal(), cell_size_.x, spacing_.x);
        cells_y = count(r.height - p.vertical(), cell_size_.y, spacing_.y);
    }
    // Relies on the order of Corner: odd values are on the right, and values of 2 or more are at
    // the bottom.
    int corner_x = static_cast<int>(start_corner_) % 2;
    int corner_y = static_cast<int>(start_corner_) / 2;
    // per_main is the number of cells before the index wraps to the next line. The actual counts
    // cover only the occupied cells, so alignment moves the block really used. Five children with
    // 4 cells across and 3 down, filled horizontally, occupy 4 by 2.
    int per_main, actual_x, actual_y;
    if (start_axis_ == Axis::Horizontal) {
        per_main = cells_x;
        actual_x = std::clamp(cells_x, 1, n);
        actual_y = std::clamp(cells_y, 1, (n + per_main - 1) / per_main);
    } else {
        per_main = cells_y;
        actual_y = std::clamp(cells_y, 1, n);
        actual_x = std::clamp(cells_x, 1, (n + per_main - 1) / per_main);
    }
    Vector2 required{
        static_cast<float>(actual_x) * cell_size_.x + static_cast<float>(actual_x - 1) * spacing_.x,
        static_cast<float>(actual_y) * cell_size_.y +
            static_cast<float>(actual_y - 1) * spacing_.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (start_axis_ == Axis::Horizontal) {
            px = i % per_main;
            py = i / per_main;
        } else {
            px = i / per_main;
            py = i % per_main;
        }
        // Starting from the right or bottom mirrors the index inside the occupied block. Child 5
        // in rows of 4 has column 1 and row 1; from the right, column 1 becomes 4 - 1 - 1 = 2.
        if (corner_x == 1) px = actual_x - 1 - px;
        if (corner_y == 1) py = actual_y - 1 - py;
        RectTransform* c = children_[static_cast<size_t>(i)];
        SetChildAlongAxis(c, 0, start.x + (cell_size_.x + spacing_.x) * static_cast<float>(px),
                          cell_size_.x, 1.0f);
        SetChildAlongAxis(c, 1, start.y + (cell_size_.y + spacing_.y) * static_cast<float>(py),
                          cell_size_.y, 1.0f);
    }
}

// ---------------- LayoutElement ----------------

void LayoutElement::SetDirty() {
    MarkSelf(this);
}

// ---------------- ContentSizeFitter ----------------

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    if (m == fit_[0]) return;
    fit_[0] = m;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
    if (m == fit_[1]) return;
    fit_[1] = m;
    SetDirty();
}

void ContentSizeFitter::SetDirty() {
    MarkSelf(this);
}

// The size comes from the enabled layout elements on the same object, such as a group or text
// beside the fitter, so their inputs for this axis must have been calculated before. An
// unconstrained axis keeps its size.
void ContentSizeFitter::Fit(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt || fit_[axis] == FitMode::Unconstrained) return;
    float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

// ---------------- AspectRatioFitter ----------------

void AspectRatioFitter::SetAspectMode(AspectMode m) {
    if (m == mode_) return;
    mode_ = m;
    SetDirty();
}

void AspectRatioFitter::SetAspectRatio(float r) {
    // Keeps the ratio above zero because Apply divides by it. Clamping before the comparison means
    // that repeated too-small values do not queue new rebuilds.
    r = std::max(r, 0.001f);
    if (r == ratio_) return;
    ratio_ = r;
    SetDirty();
}

void AspectRatioFitter::SetDirty() {
    MarkSelf(this);
}

void AspectRatioFitter::Apply() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    Rect r = rt->rect();
    switch (mode_) {
        case AspectMode::None:
            return;
        case AspectMode::HeightControlsWidth:
            // With a height of 50 and a ratio of 2 the width becomes 100; the height is left as it
            // is.
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.height * ratio_);
            return;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.width / ratio_);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            RectTransform* parent = rt->parentRect();
            // Without a parent rect the size is taken as zero, which leaves sizeDelta at zero too.
            Vector2 ps = parent ? parent->rect().size() : Vector2{};
            // The anchors span the whole parent, so sizeDelta below is the difference from the
            // parent's size and not a size of its own.
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({1, 1});
            rt->SetAnchoredPosition({0, 0});
            Vector2 sd;
            // The comparison is true when the parent is wider than the ratio, and the exclusive or
            // flips the choice for FitInParent. For a 200 by 100 parent and ratio 1, fitting sets
            // sd.x to 100 - 200 = -100, giving 100 by 100. Enveloping sets sd.y to 200 - 100 =
            // 100, giving 200 by 200.
            if ((ps.y * ratio_ < ps.x) ^ (mode_ == AspectMode::FitInParent)) {
                sd.y = ps.x / ratio_ - ps.y;
            } else {
                sd.x = ps.y * ratio_ - ps.x;
            }
            rt->SetSizeDelta(sd);
            return;
        }
    }
}

}  // namespace engine
