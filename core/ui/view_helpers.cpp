/*
 * These components adjust renderers, positions and sizes frame by frame, and add helpers that
 * create temporary lines and announce a layer name. The sorting and parallax parts work by
 * difference: they remember the last offset or camera position and apply the change since then, so
 * their first reading decides what later ones are measured from. Setup in Start or Awake must
 * therefore run before the per-frame methods, which return early when a reference they need is
 * empty.
 */
#include "core/ui/view_helpers.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kestrova {

using engine::Vector3;

void ZOrderController::Start() {
    for (auto* r : GetComponentsInChildren<engine::SpriteRenderer>())
        _spriteRenderers.emplace_back(r);
}

void ZOrderController::Update() {
    if (_spriteRenderers.empty()) return;
    // The quotient is later truncated toward zero and multiplied by zOrderStep. With the defaults,
    // y = 0.25 gives 2.5, then 2 whole steps and an offset of 50, so a renderer that started at 10
    // sorts at -40.
    float steps = transform()->position().y / yPosTreshold;
    // A zero threshold gives infinity, or NaN when y is zero too. The offset already applied then
    // stays, and the error is logged once, not every frame.
    if (!std::isfinite(steps)) {
        if (!_warned) {
            _warned = true;
            engine::Log::Error(
                engine::Format("ZOrderController : yPosTreshold {0} on '{1}' gives no height "
                               "steps; set a non-zero threshold",
                               yPosTreshold, gameObject()->name()));
        }
        return;
    }
    // Clamped so that the offset stays an int.
    double limit = static_cast<double>(std::numeric_limits<int>::max() / 2);
    // Half of the int range also keeps the subtraction of two offsets of opposite sign below from
    // overflowing.
    double offset = std::clamp(
        static_cast<double>(zOrderStep) * std::trunc(static_cast<double>(steps)), -limit, limit);
    int newOffset = static_cast<int>(offset);
    if (newOffset == _currentZOrderOffset) return;
    int change = newOffset - _currentZOrderOffset;
    // Applying the difference keeps the renderers' orders relative to each other, and keeps
    // changes made to them elsewhere.
    for (auto& r : _spriteRenderers)
        if (r) r->SetSortingOrder(r->sortingOrder() - change);
    _currentZOrderOffset = newOffset;
}

void ParallaxController::Awake() {
    if (cameraToFollow) {
        _cameraPreviousPos = cameraToFollow->transform()->position();
        _recorded = true;
    }
}

void ParallaxController::LateUpdate() {
    if (!cameraToFollow) return;
    Vector3 cameraPos = cameraToFollow->transform()->position();
    // A camera assigned after Awake has no earlier position, so its first frame is only recorded
    // and the object does not jump. Later, a camera going from x = 2 to x = 5 with parallaxK 0.5
    // moves the object by 1.5.
    if (_recorded) {
        float dx = (cameraPos.x - _cameraPreviousPos.x) * parallaxK;
        if (dx != 0) {
            Vector3 p = transform()->position();
            transform()->SetPosition({p.x + dx, p.y, p.z});
        }
    }
    _cameraPreviousPos = cameraPos;
    _recorded = true;
}

void TextMeshResizer::Start() {
    // On an object with a plain transform the cast gives null, and Update then does nothing.
    _rt = dynamic_cast<engine::RectTransform*>(transform());
}

void TextMeshResizer::Update() {
    if (!_rt || !_textMesh) return;
    float width = _textMesh->preferredWidth();
    if (engine::Mathf::Approximately(width, _rt->rect().width)) return;
    _rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    engine::Vector2 size = _rt->sizeDelta();
    engine::Log::Info("Size delta: " + fmt::format("({:.2f}, {:.2f})", size.x, size.y));
}

engine::GameObject* LineDrawer::DrawLine(Vector3 start, Vector3 end, engine::Color color,
                                         float lineWidth, float duration,
                                         const std::string& sortingLayerName) {
    engine::GameObject* go = engine::GameObject::Create("Line");
    go->transform()->SetPosition(start);
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->SetColor(color);
    line->SetWidth(lineWidth);
    line->SetPositions({start, end});
    if (!sortingLayerName.empty()) line->SetSortingLayerName(sortingLayerName);
    // The destruction is delayed, so the returned object can still be changed, but the pointer
    // must not be used after `duration` has passed.
    engine::Destroy(go, duration);
    return go;
}

void LineDrawer::DrawBounds(const engine::Bounds& bounds, engine::Color color, float lineWidth,
                            float duration, const std::string& sortingLayerName) {
    Vector3 min = bounds.min, max = bounds.max;
    Vector3 topLeft{min.x, max.y, 0}, bottomRight{max.x, min.y, 0};
    // Each side is an object of its own and its pointer is dropped here, so the duration is what
    // removes it.
    DrawLine(min, topLeft, color, lineWidth, duration, sortingLayerName);
    DrawLine(topLeft, max, color, lineWidth, duration, sortingLayerName);
    DrawLine(max, bottomRight, color, lineWidth, duration, sortingLayerName);
    DrawLine(bottomRight, min, color, lineWidth, duration, sortingLayerName);
}

void LayersControl::SetSortingLayer(std::string sortingLayerName) {
    // Stored before the event, so that listeners reading sortingLayerName() get the new name. The
    // event is raised even when the name is unchanged.
    _sortingLayerName = std::move(sortingLayerName);
    sortingLayerDidChange.Invoke();
}

}  // namespace Kestrova
