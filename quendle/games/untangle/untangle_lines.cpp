#include "quendle/games/untangle/untangle_lines.h"

#include <algorithm>
#include <cmath>

namespace GameScripts::Untangle {

namespace {
constexpr float kSamePlace = 0.00001f;
// Shorter detectors have no usable normal and touch nothing.
constexpr float kShortestDetector = 1e-4f;
}  // namespace

void SetupLinePhysics() {
    for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
        engine::Physics2D::IgnoreLayerCollision(kLineLayer, layer, layer != kLineLayer);
}

// ---------------- ConnectionPoint ----------------

void ConnectionPoint::Start() { _parentPos = transform()->parent(); }

void ConnectionPoint::SetPosition() {
    engine::GameObject* target = TargetObj.get();
    if (!target) {
        engine::Log::Info("Target null");
        return;
    }
    engine::Transform* parent = _parentPos ? _parentPos.get() : transform()->parent();
    if (!parent) {
        engine::Log::Info("no paretn");
        return;
    }
    const engine::Vector3 from = parent->position();
    const engine::Vector3 to = target->transform()->position();
    engine::Vector3 u = to - from;
    const float distance = u.Magnitude();
    u = distance > kSamePlace ? u / distance : engine::Vector3{};
    transform()->SetPosition(from + u * _radius);
}

void ConnectionPoint::RecalculateRadius() {
    engine::Transform* parent = transform()->parent();
    engine::GameObject* target = TargetObj.get();
    if (!parent || !target) return;
    _radius = (transform()->position() - parent->position()).Magnitude();
    _radius = (transform()->position() - target->transform()->position()).Magnitude() * _radiusPercentage / 100.0f;
}

// ---------------- LineRendererController ----------------

void LineRendererController::FindParent() {
    if (_parentSearched) return;
    _parentSearched = true;
    for (engine::Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* lrc = t->gameObject()->GetComponent<LineRendererController>()) {
            _parentLineRenderer = lrc;
            break;
        }
    }
}

void LineRendererController::Start() {
    FindParent();
    if (!_lineRenderer) _lineRenderer = GetComponent<engine::LineRenderer>();
    SetColor(s_uncrossedColor, 1);
    if (_parentLineRenderer)
        if (engine::LineRenderer* own = _lineRenderer.get()) own->SetEnabled(false);
}

void LineRendererController::SetRenderer(const std::vector<engine::Transform*>& nodes) {
    for (engine::Transform* node : nodes) _nodes.emplace_back(node);
    _lineRenderer = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* lr = _lineRenderer.get()) lr->SetPositionCount(static_cast<int>(_nodes.size()));
    _set = true;
    // The positions are right from the first frame, before the first physics step.
    FixedUpdate();
}

void LineRendererController::FixedUpdate() {
    engine::LineRenderer* lr = _lineRenderer.get();
    if (!_set || !lr) return;
    std::vector<engine::Vector3> positions;
    positions.reserve(_nodes.size());
    for (const auto& node : _nodes) positions.push_back(node ? node->position() : engine::Vector3{});
    lr->SetPositions(std::move(positions));
}

void LineRendererController::OnTriggerStay2D(engine::Collider2D* other) {
    FindParent();
    if (LineRendererController* parent = _parentLineRenderer.get())
        parent->SetColor(other ? s_crossedColor : s_uncrossedColor, 1);
}

void LineRendererController::OnTriggerExit2D(engine::Collider2D*) {
    FindParent();
    if (LineRendererController* parent = _parentLineRenderer.get()) parent->SetColor(s_uncrossedColor, 1);
}

void LineRendererController::SetColor(engine::Color color, float transparency) {
    if (_changesHasBeenDisabled) return;
    if (!_lineRenderer) _lineRenderer = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* lr = _lineRenderer.get()) lr->SetColor({color.r, color.g, color.b, transparency});
}

engine::Color LineRendererController::GetColor() const {
    engine::LineRenderer* lr = _lineRenderer.get();
    return lr ? lr->startColor() : engine::Color{};
}

void LineRendererController::SetAllLinesToUncrossed() {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (LineRendererController* lrc : root->GetComponentsInChildren<LineRendererController>(true)) {
                lrc->SetColor(s_uncrossedColor, 1);
                lrc->DisableChanges();
            }
    }
}

std::vector<engine::Vector3> LineRendererController::GetLinePositions() const {
    engine::LineRenderer* lr = _lineRenderer.get();
    return lr ? lr->positions() : std::vector<engine::Vector3>{};
}

float LineRendererController::GetLineWidth() const {
    engine::LineRenderer* lr = _lineRenderer.get();
    return lr ? lr->startWidth() * _widthMultiplier : 0.0f;
}

// ---------------- LineCollision ----------------

std::optional<std::array<engine::Vector2, 4>> DetectorRectangle(engine::Vector2 p0, engine::Vector2 p1, float width) {
    const engine::Vector2 d = p1 - p0;
    const float length = d.Magnitude();
    if (!(length > kShortestDetector) || !std::isfinite(length)) return std::nullopt;
    // The unit normal with a non-negative y: (-m, 1) / sqrt(1 + m^2) for the slope m, worked out
    // from the direction so that steep segments stay exact.
    engine::Vector2 n{-d.y / length, d.x / length};
    if (n.y < 0 || (n.y == 0 && n.x > 0)) n = n * -1.0f;
    const engine::Vector2 h = n * (width * 0.5f);
    return std::array<engine::Vector2, 4>{p0 + h, p1 + h, p1 - h, p0 - h};
}

void LineCollision::Setup() {
    if (_setup) return;
    _setup = true;
    _lineRendererController = GetComponent<LineRendererController>();
    if (!_lineRendererController) engine::Log::Info("LRC null");
    _polygonCollider2D = GetComponent<engine::PolygonCollider2D>();
    if (engine::PolygonCollider2D* polygon = _polygonCollider2D.get()) polygon->SetIsTrigger(true);
}

void LineCollision::Start() { Setup(); }

void LineCollision::Update() {
    Setup();
    LineRendererController* lrc = _lineRendererController.get();
    engine::PolygonCollider2D* polygon = _polygonCollider2D.get();
    if (!lrc || !polygon) return;
    const std::vector<engine::Vector3> line = lrc->GetLinePositions();
    std::optional<std::array<engine::Vector2, 4>> rectangle;
    if (line.size() >= 2)
        rectangle = DetectorRectangle({line[0].x, line[0].y}, {line[1].x, line[1].y}, lrc->GetLineWidth());
    _colliderPoints.clear();
    if (!rectangle) {
        // Two connection points in one place: no shape, so no contacts.
        if (!polygon->points().empty()) polygon->SetPoints({});
        return;
    }
    std::vector<engine::Vector2> local;
    local.reserve(4);
    for (const engine::Vector2& corner : *rectangle) {
        _colliderPoints.push_back(corner);
        const engine::Vector3 p = transform()->InverseTransformPoint({corner.x, corner.y, 0});
        local.push_back({p.x, p.y});
    }
    polygon->SetPoints(std::move(local));
}

void LineCollision::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other) _contacts.emplace_back(other);
}

void LineCollision::OnTriggerExit2D(engine::Collider2D* other) {
    std::erase_if(_contacts, [other](const engine::Ref<engine::Collider2D>& c) { return !c || c.get() == other; });
}

bool LineCollision::IsColliding() {
    std::erase_if(_contacts, [](const engine::Ref<engine::Collider2D>& c) { return !c; });
    engine::PolygonCollider2D* own = _polygonCollider2D.get();
    if (!own || own->points().empty()) return false;
    return std::any_of(_contacts.begin(), _contacts.end(),
                       [own](const engine::Ref<engine::Collider2D>& c) { return own->IsTouching(c.get()); });
}

void LineCollision::DestroyThis() { engine::Destroy(gameObject()); }

}  // namespace GameScripts::Untangle
