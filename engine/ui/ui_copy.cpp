/*
 * Rebuilds a live UI object and its rectangle descendants as new objects under another parent.
 * CopyUiObject makes the object, copies its rectangle, hands its components to CopyComponent and
 * then calls itself for the children. CopyComponent picks a branch by exact type, adds a fresh
 * component of that type and carries the settings over through getters and setters, with
 * CopyGraphic, CopyLayoutGroup and CopyLine doing the parts that several kinds share. A setting
 * that no setter call here carries over stays at the new component's default.
 */
#include "engine/ui/ui_copy.h"

#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Copies the values held relative to the parent and no world position, so where the copy lands on
// screen follows from its new parent.
void CopyRect(const RectTransform* from, RectTransform* to) {
    to->SetAnchorMin(from->anchorMin());
    to->SetAnchorMax(from->anchorMax());
    to->SetPivot(from->pivot());
    to->SetSizeDelta(from->sizeDelta());
    to->SetAnchoredPosition(from->anchoredPosition());
    to->SetLocalScale(from->localScale());
    to->SetLocalRotation(from->localRotation());
}

// Takes the base class on both sides, so the Image and Text branches can pass their own types to
// it.
void CopyGraphic(const Graphic& from, Graphic& to) {
    to.SetColor(from.color());
    to.SetTint(from.tint());
    to.SetRaycastTarget(from.raycastTarget());
}

// Holds just what the row, column and grid groups have in common. Spacing is left out because
// CopyLine and the grid branch each set their own.
void CopyLayoutGroup(const LayoutGroup& from, LayoutGroup& to) {
    to.SetPadding(from.padding());
    to.SetChildAlignment(from.childAlignment());
}

void CopyLine(const HorizontalOrVerticalLayoutGroup& from, HorizontalOrVerticalLayoutGroup& to) {
    CopyLayoutGroup(from, to);
    to.SetSpacing(from.spacing());
    to.SetChildForceExpandWidth(from.childForceExpandWidth());
    to.SetChildForceExpandHeight(from.childForceExpandHeight());
    to.SetChildControlWidth(from.childControlWidth());
    to.SetChildControlHeight(from.childControlHeight());
    to.SetChildScaleWidth(from.childScaleWidth());
    to.SetChildScaleHeight(from.childScaleHeight());
}

// The copy of `c` on `to`, when c's exact kind is one of the engine's UI kinds.
Component* CopyComponent(const Component& c, GameObject* to) {
    // On a reference to a polymorphic object typeid gives the dynamic type, and the tests below
    // are for equality. A class derived from Image therefore fails the Image test and falls
    // through to null, where a dynamic_cast would have accepted it and copied its Image part
    // alone. A new UI kind needs its own branch here to be copied.
    const std::type_info& kind = typeid(c);
    if (kind == typeid(Image)) {
        // The cast needs no check of its own, since the exact type has just been compared.
        const auto& from = static_cast<const Image&>(c);
        auto* copy = to->AddComponent<Image>();
        CopyGraphic(from, *copy);
        copy->SetSprite(from.sprite());
        copy->SetType(from.type());
        copy->SetFillMethod(from.fillMethod());
        copy->SetFillOrigin(from.fillOrigin());
        copy->SetFillAmount(from.fillAmount());
        copy->SetFillClockwise(from.fillClockwise());
        copy->SetFillCenter(from.fillCenter());
        copy->SetPreserveAspect(from.preserveAspect());
        return copy;
    }
    if (kind == typeid(Text)) {
        const auto& from = static_cast<const Text&>(c);
        auto* copy = to->AddComponent<Text>();
        CopyGraphic(from, *copy);
        copy->SetFont(from.font());
        copy->SetFontSize(from.fontSize());
        copy->SetFontStyle(from.fontStyle());
        copy->SetAlignment(from.alignment());
        copy->SetHorizontalOverflow(from.horizontalOverflow());
        copy->SetVerticalOverflow(from.verticalOverflow());
        copy->SetBestFit(from.bestFit());
        copy->SetBestFitMinSize(from.bestFitMinSize());
        copy->SetBestFitMaxSize(from.bestFitMaxSize());
        copy->SetLineSpacing(from.lineSpacing());
        copy->SetSupportRichText(from.supportRichText());
        copy->SetText(from.text());
        return copy;
    }
    if (kind == typeid(CanvasGroup)) {
        const auto& from = static_cast<const CanvasGroup&>(c);
        auto* copy = to->AddComponent<CanvasGroup>();
        copy->SetAlpha(from.alpha());
        copy->SetInteractable(from.interactable());
        copy->SetBlocksRaycasts(from.blocksRaycasts());
        copy->SetIgnoreParentGroups(from.ignoreParentGroups());
        return copy;
    }
    if (kind == typeid(LayoutElement)) {
        const auto& from = static_cast<const LayoutElement&>(c);
        auto* copy = to->AddComponent<LayoutElement>();
        copy->SetIgnoreLayout(from.ignoreLayout());
        copy->SetMinWidth(from.minWidth());
        copy->SetMinHeight(from.minHeight());
        copy->SetPreferredWidth(from.preferredWidth());
        copy->SetPreferredHeight(from.preferredHeight());
        copy->SetFlexibleWidth(from.flexibleWidth());
        copy->SetFlexibleHeight(from.flexibleHeight());
        copy->SetLayoutPriority(from.layoutPriority());
        return copy;
    }
    if (kind == typeid(HorizontalLayoutGroup)) {
        auto* copy = to->AddComponent<HorizontalLayoutGroup>();
        // CopyLine works on the common base, so the row and column branches differ just in the
        // type they add.
        CopyLine(static_cast<const HorizontalLayoutGroup&>(c), *copy);
        return copy;
    }
    if (kind == typeid(VerticalLayoutGroup)) {
        auto* copy = to->AddComponent<VerticalLayoutGroup>();
        CopyLine(static_cast<const VerticalLayoutGroup&>(c), *copy);
        return copy;
    }
    if (kind == typeid(GridLayoutGroup)) {
        const auto& from = static_cast<const GridLayoutGroup&>(c);
        auto* copy = to->AddComponent<GridLayoutGroup>();
        CopyLayoutGroup(from, *copy);
        copy->SetCellSize(from.cellSize());
        copy->SetSpacing(from.spacing());
        copy->SetStartCorner(from.startCorner());
        copy->SetStartAxis(from.startAxis());
        copy->SetConstraint(from.constraint());
        copy->SetConstraintCount(from.constraintCount());
        return copy;
    }
    if (kind == typeid(ContentSizeFitter)) {
        const auto& from = static_cast<const ContentSizeFitter&>(c);
        auto* copy = to->AddComponent<ContentSizeFitter>();
        copy->SetHorizontalFit(from.horizontalFit());
        copy->SetVerticalFit(from.verticalFit());
        return copy;
    }
    if (kind == typeid(AspectRatioFitter)) {
        const auto& from = static_cast<const AspectRatioFitter&>(c);
        auto* copy = to->AddComponent<AspectRatioFitter>();
        copy->SetAspectMode(from.aspectMode());
        copy->SetAspectRatio(from.aspectRatio());
        return copy;
    }
    if (kind == typeid(Mask)) {
        auto* copy = to->AddComponent<Mask>();
        copy->SetShowMaskGraphic(static_cast<const Mask&>(c).showMaskGraphic());
        return copy;
    }
    if (kind == typeid(RectMask2D)) {
        auto* copy = to->AddComponent<RectMask2D>();
        copy->SetPadding(static_cast<const RectMask2D&>(c).padding());
        return copy;
    }
    // Null tells CopyUiObject to skip this component; the rest of the object is still copied.
    return nullptr;
}

}  // namespace

// Works from the top down: the object and its components are in place before its children are
// made, and each child gets the new rectangle as its parent. The recursion goes as deep as the
// chain of rectangles in the source.
RectTransform* CopyUiObject(const RectTransform* source, Transform* parent) {
    if (!source) return nullptr;
    const GameObject* from = source->gameObject();
    GameObject* go = GameObject::CreateWith<RectTransform>(from->name(), parent);
    go->SetTag(from->tag());
    go->SetLayer(from->layer());
    // The object was created with RectTransform as its transform, which is what this unchecked
    // cast relies on.
    auto* rt = static_cast<RectTransform*>(go->transform());
    CopyRect(source, rt);
    // Empty entries are passed over. The enabled state is set after CopyComponent has filled in
    // the settings, so a disabled source component ends as a disabled copy.
    for (const auto& c : from->components())
        if (Component* copy = c ? CopyComponent(*c, go) : nullptr) copy->SetEnabled(c->enabled());
    // A child with a plain Transform fails the cast and is left out with everything below it,
    // including any rectangles further down.
    for (int i = 0; i < source->childCount(); ++i)
        if (auto* child = dynamic_cast<const RectTransform*>(source->GetChild(i))) CopyUiObject(child, rt);
    // Comes after the components and children are in place. It uses the object's own flag, not the
    // state it gets from its parents, so a source hidden only by its parent gives a copy that is
    // itself switched on.
    go->SetActive(from->activeSelf());
    return rt;
}

}  // namespace engine
