/*
 * Lays root canvases over the screen or a camera's view, and walks a drawable canvas's subtree in
 * draw order, gathering group alpha, raycast blocking and mask clips on the way down. Enabled
 * canvases sit in a shared registry that UpdateRootCanvases goes through; RefreshRoot sizes each
 * root, with the scale of an enabled CanvasScaler on the same object. EmitDraw runs WalkCanvas,
 * which passes a CanvasWalkState from parent to child and hands graphics to a callback. Layout has
 * to come before the walk, because clips are computed from the current transforms. The static
 * CanvasGroup queries climb the parents instead and need no walk.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_system.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Holds bare pointers and owns nothing: a canvas enters in OnEnable and leaves in OnDisable or its
// destructor.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}

template <class T>
T* EnabledOn(const GameObject* go) {
    for (auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Rects that don't meet give an empty rect, not a negative size: 0..10 against 20..30 gives x0 =
// 20 and x1 = 10, and the max holds the right edge at 20.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Until clipped is set, s.clip means nothing, so the first rect is taken as it is. Later ones can
// only shrink it.
void ClipTo(CanvasWalkState& s, const Rect& r) {
    s.clip = s.clipped ? Intersect(s.clip, r) : r;
    s.clipped = true;
}

// Alpha 0.5 under a parent at 0.5 gives 0.25; a group that ignores its parents puts its own 0.5 in
// place of the product. The clip is left alone, so masks above still cut such a group.
void ApplyGroup(const CanvasGroup* g, CanvasWalkState& s) {
    if (!g || !g->isActiveAndEnabled()) return;
    if (g->ignoreParentGroups()) {
        s.alpha = g->alpha();
        s.blocksRaycasts = g->blocksRaycasts();
    } else {
        s.alpha *= g->alpha();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
    }
}

// The clip the masks on `rt` give its children.
void ApplyMasks(const RectTransform* rt, const Camera* cam, CanvasWalkState& s) {
    const RectTransform::Parts& p = rt->parts();
    if (p.mask && p.mask->MaskEnabled()) ClipTo(s, RectTransformUtility::ScreenRectOf(rt, cam));
    if (p.rectMask && p.rectMask->isActiveAndEnabled()) {
        // The padding is in the rect's local units: x, y, z and w come off the left, bottom, right
        // and top. A rect 100 wide with x = 10 and z = 20 keeps 70.
        Vector4 pad = p.rectMask->padding();
        Rect r = rt->rect();
        Rect inner =
            Rect::MinMax(r.xMin() + pad.x, r.yMin() + pad.y, r.xMax() - pad.z, r.yMax() - pad.w);
        // Padding wider than the rect would turn it inside out, and the min/max below would make a
        // real area of it again. Zero size makes the clip empty.
        inner.width = std::max(inner.width, 0.0f);
        inner.height = std::max(inner.height, 0.0f);
        const Matrix4x4& m = rt->localToWorldMatrix();
        const Vector2 pts[4] = {
            inner.min(), {inner.xMin(), inner.yMax()}, inner.max(), {inner.xMax(), inner.yMin()}};
        // Under rotation any corner can be the outermost, so all four are projected and the clip
        // is the axis-aligned box around them.
        Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
        for (Vector2 pt : pts) {
            Vector2 sp = RectTransformUtility::WorldToScreenPoint(cam, m.MultiplyPoint(pt));
            lo = {std::min(lo.x, sp.x), std::min(lo.y, sp.y)};
            hi = {std::max(hi.x, sp.x), std::max(hi.y, sp.y)};
        }
        ClipTo(s, Rect::MinMax(lo.x, lo.y, hi.x, hi.y));
    }
}

using Visit = std::function<void(Graphic*, const CanvasWalkState&, bool)>;

// Objects under a canvas without a rect transform are left out, with their subtrees.
void WalkNode(const RectTransform* rt, const Camera* cam, CanvasWalkState s, const Visit& visit,
              bool is_root) {
    const RectTransform::Parts& p = rt->parts();
    // A nested canvas that draws on its own, or a switched-off one, takes its subtree along.
    if (!is_root && p.canvas && (!p.canvas->enabled() || p.canvas->overrideSorting())) return;
    // s is this call's own copy, so what is added here reaches the children but not the siblings.
    // The group goes first because its alpha also applies to the graphic on the same object.
    ApplyGroup(p.group, s);
    if (p.graphic && p.graphic->isActiveAndEnabled()) {
        bool hidden = p.mask && p.mask->isActiveAndEnabled() && !p.mask->showMaskGraphic();
        visit(p.graphic, s, !hidden);
    }
    // Comes after the visit because a mask clips its children, not the graphic on its own object.
    ApplyMasks(rt, cam, s);
    for (Transform* child : rt->children())
        if (auto* c = dynamic_cast<const RectTransform*>(child);
            c && c->gameObject()->activeInHierarchy())
            WalkNode(c, cam, s, visit, false);
}

}  // namespace

// ---------------- Canvas ----------------

Canvas::Canvas() {
    LayoutSystem::Ensure();
}

Canvas::~Canvas() {
    // UpdateRootCanvases follows the registry's pointers, so none may outlive its canvas. Erasing
    // one that OnDisable already took out does nothing.
    std::erase(Registry(), this);
}

void Canvas::Awake() {
    // rootCanvas and WalkNode read this slot instead of searching the components, so a canvas on a
    // rect transform is found only while attached.
    RectTransform::Attach<Canvas>(this, &RectTransform::Parts::canvas, this);
}
void Canvas::OnDestroy() {
    RectTransform::Detach<Canvas>(this, &RectTransform::Parts::canvas, this);
}
void CanvasGroup::Awake() {
    RectTransform::Attach<CanvasGroup>(this, &RectTransform::Parts::group, this);
}
void CanvasGroup::OnDestroy() {
    RectTransform::Detach<CanvasGroup>(this, &RectTransform::Parts::group, this);
}

void Canvas::OnEnable() {
    // A second entry would lay the canvas out twice in each pass.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
        Registry().push_back(this);
    if (isRootCanvas()) RefreshRoot();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    // A disabled canvas no longer decides its rect, so the transform is released from the size and
    // position RefreshRoot gave it.
    if (auto* rt = rectTransform()) rt->ReleaseCanvasDrive();
}

const std::vector<Canvas*>& Canvas::allCanvases() {
    return Registry();
}

void Canvas::SetRenderMode(RenderMode mode) {
    render_mode_ = mode;
    if (isActiveAndEnabled() && isRootCanvas()) RefreshRoot();
}

void Canvas::SetWorldCamera(Camera* camera) {
    world_camera_ = camera;
    if (isActiveAndEnabled() && isRootCanvas()) RefreshRoot();
}

void Canvas::SetPlaneDistance(float d) {
    plane_distance_ = d;
    if (isActiveAndEnabled() && isRootCanvas()) RefreshRoot();
}

// A nested canvas's own scale_factor_ is not used. The recursion is one step deep, since the root
// has no enabled canvas above it and returns its field.
float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root && root != this ? root->scaleFactor() : scale_factor_;
}

void Canvas::SetScaleFactor(float s) {
    // The negated test also catches NaN, which fails every comparison. RefreshRoot divides by this
    // value; an enabled CanvasScaler on the object replaces it there.
    if (!(s > 0.0001f)) {
        Log::Warning(Format("Canvas : scale factor {0} is not positive; using 1", s));
        s = 1.0f;
    }
    scale_factor_ = s;
    if (isActiveAndEnabled() && isRootCanvas()) RefreshRoot();
}

float Canvas::referencePixelsPerUnit() const {
    const Canvas* root = rootCanvas();
    return root && root != this ? root->referencePixelsPerUnit() : reference_ppu_;
}

void Canvas::SetReferencePixelsPerUnit(float ppu) {
    reference_ppu_ = ppu > 0 ? ppu : 100.0f;
}

RectTransform* Canvas::rectTransform() const {
    return gameObject() ? dynamic_cast<RectTransform*>(gameObject()->transform()) : nullptr;
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

// Climbs all the way up, so the outermost enabled canvas wins, not the nearest. With none above,
// the result is this canvas even when it is disabled, which is why the setters test
// isActiveAndEnabled as well.
Canvas* Canvas::rootCanvas() const {
    if (!gameObject()) return nullptr;
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        Canvas* c = rt ? rt->parts().canvas : EnabledOn<Canvas>(t->gameObject());
        if (c && c->isActiveAndEnabled()) root = c;
    }
    return root;
}

Camera* Canvas::TargetCamera() const {
    const Canvas* root = rootCanvas();
    if (!root) return nullptr;
    switch (root->render_mode_) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            // Null when no camera is set, which is treated as overlay; RefreshRoot falls back to
            // the screen size in the same case.
            return root->world_camera_.get();
        case RenderMode::WorldSpace:
            return root->world_camera_ ? root->world_camera_.get() : Camera::main();
    }
    return nullptr;
}

// Without overrideSorting a nested canvas is drawn in its root's walk, so it reports the root's
// layer.
int Canvas::SortingLayerValue() const {
    const Canvas* c = (isRootCanvas() || override_sorting_) ? this : rootCanvas();
    return c->sorting_layer_.value();
}

int Canvas::SortingOrder() const {
    const Canvas* c = (isRootCanvas() || override_sorting_) ? this : rootCanvas();
    return c->sorting_order_;
}

bool Canvas::IsDrawable() const {
    return isActiveAndEnabled() && rectTransform() && (override_sorting_ || isRootCanvas());
}

void Canvas::ForceUpdateCanvases() {
    LayoutSystem::ResolveAll();
}

void Canvas::UpdateRootCanvases() {
    // Iterates over a copy, so a canvas that registers or leaves during the pass doesn't
    // invalidate the loop.
    auto list = Registry();
    for (Canvas* c : list) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isRootCanvas()) {
            c->RefreshRoot();
        } else if (RectTransform* rt = c->rectTransform()) {
            rt->ReleaseCanvasDrive();  // nested since it was last a root
        }
    }
}

void Canvas::RefreshRoot() {
    RectTransform* rt = rectTransform();
    if (!rt) {
        if (!warned_rect_) Log::Warning(Format("Canvas : '{0}' needs a RectTransform", name()));
        warned_rect_ = true;
        return;
    }
    // In world space the object's own transform decides size and place, so any earlier drive is
    // dropped.
    if (render_mode_ == RenderMode::WorldSpace) {
        rt->ReleaseCanvasDrive();
        return;
    }
    Camera* cam = render_mode_ == RenderMode::ScreenSpaceCamera ? world_camera_.get() : nullptr;
    Vector2 screen =
        cam ? Vector2(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()))
            : Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (auto* scaler = EnabledOn<CanvasScaler>(gameObject())) {
        scale_factor_ = scaler->ComputeScaleFactor(screen);
        reference_ppu_ = scaler->referencePixelsPerUnit();
    }
    float s = scale_factor_;
    // Size in canvas units: a 1920 x 1080 screen at scale 2 gives 960 x 540, placed at (960, 540)
    // and scaled by 2, so it covers the screen again.
    Vector2 size = screen / s;
    if (!cam) {
        rt->DriveFromCanvas(size, {screen.x / 2, screen.y / 2, 0}, {s, s, 1},
                            Quaternion::Identity());
        return;
    }
    // Fills the camera's view at planeDistance in front of it.
    float units_per_pixel = screen.y > 0 ? 2 * cam->orthographicSize() / screen.y : 1.0f;
    Transform* ct = cam->transform();
    Vector3 pos = ct->position() + ct->forward() * plane_distance_;
    // With orthographic size 5 and a view 1000 pixels high, a pixel is 0.01 units. At s = 2 the
    // rect is 500 high and k is 0.02, which gives 10 units, the height of the view.
    float k = s * units_per_pixel;
    rt->DriveFromCanvas(size, pos, {k, k, k}, ct->rotation());
}

void Canvas::EmitDraw(DrawList& list) {
    Camera* cam = TargetCamera();
    float h =
        list.height > 0 ? static_cast<float>(list.height) : static_cast<float>(Screen::height());
    float scale = scaleFactor();
    float ppu = referencePixelsPerUnit();
    int depth = 0;
    WalkCanvas(this, [&](Graphic* g, const CanvasWalkState& s, bool visible) {
        // Hidden mask graphics use up a number too, so hiding one doesn't shift the depth of those
        // after it.
        int d = depth++;
        if (visible) g->EmitTo(list, cam, h, s, d, scale, ppu);
    });
}

void WalkCanvas(Canvas* canvas, const Visit& visit) {
    if (!canvas || !canvas->IsDrawable()) return;
    Camera* cam = canvas->TargetCamera();
    // Groups and masks above a nested canvas still apply to it.
    CanvasWalkState s;
    std::vector<const GameObject*> above;
    for (Transform* t = canvas->transform()->parent(); t; t = t->parent())
        above.push_back(t->gameObject());
    // Collected from the parent upwards but applied from the top down, since a group that ignores
    // its parents must discard only what lies above it.
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        if (auto* rt = dynamic_cast<const RectTransform*>((*it)->transform())) {
            ApplyGroup(rt->parts().group, s);
            ApplyMasks(rt, cam, s);
        }
    }
    if (RectTransform* rt = canvas->rectTransform()) WalkNode(rt, cam, s, visit, true);
}

// ---------------- CanvasScaler ----------------

void CanvasScaler::SetMatchWidthOrHeight(float m) {
    match_ = Mathf::Clamp01(m);
    Refresh();
}

void CanvasScaler::Refresh() {
    if (!isActiveAndEnabled()) return;
    if (auto* c = GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->isRootCanvas())
        c->RefreshRoot();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    // RefreshRoot divides by the result, so both modes fall back to 1 when their settings or the
    // screen size aren't positive.
    if (mode_ == ScaleMode::ConstantPixelSize) return scale_factor_ > 0 ? scale_factor_ : 1.0f;
    if (reference_resolution_.x <= 0 || reference_resolution_.y <= 0 || screen.x <= 0 ||
        screen.y <= 0) {
        return 1.0f;
    }
    // Blending logarithms makes opposite ratios cancel: with twice the reference width, half its
    // height and match 0.5, the logs 1 and -1 blend to 0 and the scale is 1. A plain average would
    // give 1.25.
    float log_w = std::log2(screen.x / reference_resolution_.x);
    float log_h = std::log2(screen.y / reference_resolution_.y);
    return std::pow(2.0f, Mathf::LerpUnclamped(log_w, log_h, match_));
}

void CanvasScaler::OnDisable() {
    // Stops the canvas from keeping the last scale this scaler computed.
    if (auto* c = GetComponent<Canvas>()) c->SetScaleFactor(1.0f);
}

// ---------------- CanvasGroup ----------------

void CanvasGroup::SetAlpha(float a) {
    alpha_ = Mathf::Clamp01(a);
}

namespace {
// The groups on one object: its rect transform knows; other transforms are searched.
template <class F>
bool ForGroupsOn(const GameObject* go, F&& f) {
    // Returns false once f asks to stop. The callers ignore that and end their climb through their
    // own done flag.
    if (auto* rt = dynamic_cast<const RectTransform*>(go->transform())) {
        CanvasGroup* g = rt->parts().group;
        return g && g->isActiveAndEnabled() ? f(g) : true;
    }
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->isActiveAndEnabled())
            if (!f(g)) return false;
    return true;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    bool done = false;
    for (Transform* t = go ? go->transform() : nullptr; t && !done; t = t->parent())
        ForGroupsOn(t->gameObject(), [&](CanvasGroup* g) {
            a *= g->alpha_;
            // The group's own alpha is multiplied in before this test, so a group that ignores its
            // parents still counts itself.
            done = g->ignore_parent_groups_;
            return !done;
        });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool allowed = true, done = false;
    for (Transform* t = go ? go->transform() : nullptr; t && !done; t = t->parent())
        ForGroupsOn(t->gameObject(), [&](CanvasGroup* g) {
            if (!g->interactable_) allowed = false;
            // Once a group forbids interaction nothing above can allow it again, so the climb ends
            // early.
            done = !allowed || g->ignore_parent_groups_;
            return !done;
        });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool allowed = true, done = false;
    for (Transform* t = go ? go->transform() : nullptr; t && !done; t = t->parent())
        ForGroupsOn(t->gameObject(), [&](CanvasGroup* g) {
            if (!g->blocks_raycasts_) allowed = false;
            done = !allowed || g->ignore_parent_groups_;
            return !done;
        });
    return allowed;
}

}  // namespace engine
