/*
 * Draws the lines and judges which of them cross. Strokes copy their nodes' positions at each
 * physics step, but judging works from the point transforms themselves: LineCollision::Ends gives
 * a segment, JudgeLines tests it against the other segments and the points' disks, and SetCrossed
 * passes the verdict to the parent stroke as a colour. All crossing tests use x and y only.
 */
#include "quendle/games/untangle/untangle_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.h"

namespace GameScripts::Untangle {

namespace {
// Below this distance a direction is taken as zero, which avoids dividing by almost nothing.
constexpr float kSamePlace = 0.00001f;
// Lines this close meet.
constexpr float kTouch = 1e-4f;
}  // namespace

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
    // A target 4 units away and a percentage of 25 give a radius of 1.
    _radius = (transform()->position() - target->transform()->position()).Magnitude() * _radiusPercentage / 100.0f;
}

// ---------------- LineRendererController ----------------

void LineRendererController::FindParent() {
    // The search runs once, even if it finds nothing, so a later change of parent goes unnoticed.
    // It starts above this object and stops at the nearest controller.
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
    // Under a parent controller the parent's stroke is the one seen, so this one is hidden.
    if (_parentLineRenderer)
        if (engine::LineRenderer* own = _lineRenderer.get()) own->SetEnabled(false);
}

void LineRendererController::SetRenderer(const std::vector<engine::Transform*>& nodes) {
    // Nodes are appended: a second call lengthens the line instead of replacing it.
    for (engine::Transform* node : nodes) _nodes.emplace_back(node);
    _lineRenderer = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* lr = _lineRenderer.get()) lr->SetPositionCount(static_cast<int>(_nodes.size()));
    // Must be set before FixedUpdate, which returns at once without it.
    _set = true;
    // The positions are right from the first frame, before the first physics step.
    FixedUpdate();
}

void LineRendererController::FixedUpdate() {
    engine::LineRenderer* lr = _lineRenderer.get();
    if (!_set || !lr) return;
    std::vector<engine::Vector3> positions;
    positions.reserve(_nodes.size());
    // A lost node is drawn at the origin, keeping the number of positions equal to the number of
    // nodes.
    for (const auto& node : _nodes) positions.push_back(node ? node->position() : engine::Vector3{});
    lr->SetPositions(std::move(positions));
}

void LineRendererController::SetColor(engine::Color color, float transparency) {
    // Once changes are disabled, later verdicts no longer reach the stroke.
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
                // Colour first, then lock; the other way round SetColor would be ignored. Inactive
                // objects are included.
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

// ---------------- crossings ----------------

namespace {

// Positive when b turns counterclockwise from a, negative when clockwise, zero when they are
// parallel.
float Cross(engine::Vector2 a, engine::Vector2 b) { return a.x * b.y - a.y * b.x; }

float PointToSegment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 ab = b - a;
    const float length2 = engine::Vector2::Dot(ab, ab);
    // t is where p projects onto the segment, 0 at a and 1 at b. For p (5, 1), a (0, 0), b (4, 0)
    // it is 1.25, clamped to 1, so the distance is taken to b: about 1.41. A segment of no length
    // measures to a.
    float t = length2 > 0 ? engine::Vector2::Dot(p - a, ab) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (p - (a + ab * t)).Magnitude();
}

// Zero counts as neither side, so touching and collinear segments fail here and are left to the
// distance test.
bool OppositeSides(float u, float v) { return (u > 0 && v < 0) || (u < 0 && v > 0); }

// Each segment must have the other's ends on opposite sides. For (0, 0)-(2, 2) and (0, 2)-(2, 0)
// the products are 4 and -4, then -4 and 4, so they cross.
bool SegmentsCrossProperly(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 d) {
    return OppositeSides(Cross(b - a, c - a), Cross(b - a, d - a)) && OppositeSides(Cross(d - c, a - c), Cross(d - c, b - c));
}

}  // namespace

// The smaller half-extent keeps the disk within the sprite's bounds; with no sprite the point has
// radius 0.
float DrawnRadius(const engine::Transform* point) {
    const auto* sr = point ? point->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sr || !sr->sprite()) return 0;
    const engine::Vector3 half = sr->bounds().extents();
    return std::min(half.x, half.y);
}

bool LinePassesPoint(const LineEnds& line, const PointDisk& point) {
    // A line starts inside its own points' disks, so they are excluded by identity, not by
    // distance.
    if (point.id && (point.id == line.first || point.id == line.second)) return false;
    // kTouch lets a point of radius 0 still be hit. Exactly touching the rim counts.
    return PointToSegment(point.at, line.from, line.to) <= std::max(point.radius, kTouch);
}

bool LinesCross(const LineEnds& a, const LineEnds& b) {
    // Null ids never count as a shared point.
    auto same = [](const void* p, const void* q) { return p && p == q; };
    const bool ff = same(a.first, b.first), fs = same(a.first, b.second);
    const bool sf = same(a.second, b.first), ss = same(a.second, b.second);
    const int shared = ff + fs + sf + ss;
    // Two lines joining the same pair of points lie on each other and are not counted as crossing.
    if (shared > 1) return false;
    // Lines apart come closest at an end of one of them, so the ends' test covers touching and
    // overlapping; from a shared point only the two far ends can meet the other line.
    if (shared == 0 && SegmentsCrossProperly(a.from, a.to, b.from, b.to)) return true;
    // LinePassesPoint skips the shared point by itself. With P-Q and Q-R only P and R are tested,
    // which catches one line folding back over the other.
    return LinePassesPoint(a, b.First()) || LinePassesPoint(a, b.Second()) || LinePassesPoint(b, a.First()) ||
           LinePassesPoint(b, a.Second());
}

bool JudgeLines(const std::vector<LineCollision*>& lines, const std::vector<engine::Transform*>& points) {
    // Ends are read once, so every pair is judged from the same positions; index i matches
    // lines[i].
    std::vector<std::optional<LineEnds>> ends;
    ends.reserve(lines.size());
    for (LineCollision* line : lines) ends.push_back(line ? line->Ends() : std::nullopt);
    std::vector<PointDisk> disks;
    disks.reserve(points.size());
    for (engine::Transform* point : points) {
        if (!point) continue;
        const engine::Vector3 at = point->position();
        disks.push_back({{at.x, at.y}, DrawnRadius(point), point});
    }
    bool any = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        bool crossed = false;
        // Each pair is met from both sides, so both lines get marked. A line without ends is
        // neither crossed nor an obstacle.
        for (size_t j = 0; j < lines.size() && ends[i] && !crossed; ++j)
            crossed = j != i && ends[j] && LinesCross(*ends[i], *ends[j]);
        for (size_t k = 0; k < disks.size() && ends[i] && !crossed; ++k) crossed = LinePassesPoint(*ends[i], disks[k]);
        lines[i]->SetCrossed(crossed);
        // No early return, since every stroke needs its own colour.
        any = any || crossed;
    }
    return any;
}

// ---------------- LineCollision ----------------

void LineCollision::Setup() {
    // Start or the first SetCrossed gets here, whichever comes first; later calls do nothing.
    if (_setup) return;
    _setup = true;
    _lineRendererController = GetComponent<LineRendererController>();
    if (!_lineRendererController) engine::Log::Info("LRC null");
}

void LineCollision::Start() { Setup(); }

void LineCollision::SetLine(engine::Transform* first, engine::Transform* second) {
    _first = first;
    _second = second;
}

std::optional<LineEnds> LineCollision::Ends() const {
    const engine::Transform* first = _first.get();
    const engine::Transform* second = _second.get();
    // If either point is gone the line has no segment, and JudgeLines sets it uncrossed.
    if (!first || !second) return std::nullopt;
    const engine::Vector3 a = first->position(), b = second->position();
    return LineEnds{{a.x, a.y}, {b.x, b.y}, first, second, DrawnRadius(first), DrawnRadius(second)};
}

void LineCollision::SetCrossed(bool crossed) {
    Setup();
    // The state is kept even when there is no parent stroke to colour.
    _crossed = crossed;
    if (LineRendererController* lrc = _lineRendererController.get())
        if (LineRendererController* stroke = lrc->parentLineRenderer())
            stroke->SetColor(crossed ? LineRendererController::s_crossedColor : LineRendererController::s_uncrossedColor, 1);
}

void LineCollision::DestroyThis() { engine::Destroy(gameObject()); }

}  // namespace GameScripts::Untangle
