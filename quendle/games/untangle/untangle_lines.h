#pragma once
// The lines of the untangle kind. A line is put together from three parts (see the field
// spawner):
//   - the stroke: a LineRendererController on the connection-start object (a child of the first
//     point), drawn from there to the second point;
//   - two ConnectionPoints, one under each end, kept Radius from their end towards the other end;
//   - the detector under the start ConnectionPoint: a second LineRendererController with its
//     renderer off, a LineCollision and a polygon trigger shaped into a thin rectangle between
//     the two connection points.
// A line is crossed while its detector touches another line's detector; the stroke's colour
// shows it. Detectors live on kLineLayer, which touches nothing but itself, so a line's own end
// points never count as contacts.

#include <array>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics2d.h"
#include "engine/render/line_renderer.h"

namespace GameScripts::Untangle {

// The physics layer of the detectors (unnamed).
inline constexpr int kLineLayer = 13;
// The scene's physics set-up: detectors touch one another only, neither points nor walls.
void SetupLinePhysics();

// Keeps itself Radius from its parent, towards TargetObj.
class ConnectionPoint : public engine::Component {
public:
    void Start() override;
    void Update() override { SetPosition(); }
    void SetPosition();
    // Radius = the distance to the parent, then the distance to the target x _radiusPercentage / 100.
    void RecalculateRadius();

    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }

    // Editor-set.
    float _radiusPercentage = 10;
    engine::Ref<engine::GameObject> TargetObj;

private:
    engine::Ref<engine::Transform> _parentPos;
    float _radius = 0;
};

// A line renderer that follows its nodes at every physics step. One under another is a detector:
// its own renderer is off and its trigger contacts colour the stroke above it.
class LineRendererController : public engine::Component, public engine::ITriggerHandler2D {
public:
    static constexpr engine::Color s_crossedColor{1.0f, 0.3137255f, 0.3529412f, 1.0f};
    static constexpr engine::Color s_uncrossedColor{0.3411765f, 0.6784314f, 0.8666667f, 1.0f};

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    void SetRenderer(const std::vector<engine::Transform*>& nodes);
    // Start and end colour (rgb of color, alpha transparency), unless changes are frozen.
    void SetColor(engine::Color color, float transparency);
    engine::Color GetColor() const;
    void DisableChanges() { _changesHasBeenDisabled = true; }
    // Every controller of the loaded scenes: uncrossed, and frozen.
    static void SetAllLinesToUncrossed();
    std::vector<engine::Vector3> GetLinePositions() const;
    // The renderer's start width x _widthMultiplier.
    float GetLineWidth() const;

    bool isSet() const { return _set; }
    LineRendererController* parentLineRenderer() const { return _parentLineRenderer.get(); }
    engine::LineRenderer* lineRenderer() const { return _lineRenderer.get(); }

    // Editor-set.
    float _widthMultiplier = 1;

private:
    void FindParent();

    std::vector<engine::Ref<engine::Transform>> _nodes;
    engine::Ref<engine::LineRenderer> _lineRenderer;
    bool _set = false;
    bool _changesHasBeenDisabled = false;
    bool _parentSearched = false;
    engine::Ref<LineRendererController> _parentLineRenderer;
};

// The detector's rectangle of width `width` along p0-p1, in the order p0 + h n, p1 + h n,
// p1 - h n, p0 - h n (n the unit normal with y >= 0, (-1, 0) for a vertical segment, h = width / 2).
// None for a segment too short to have a normal.
std::optional<std::array<engine::Vector2, 4>> DetectorRectangle(engine::Vector2 p0, engine::Vector2 p1, float width);

// Shapes the polygon trigger of its object into the detector rectangle every frame and tells
// whether it touches anything.
class LineCollision : public engine::Component, public engine::ITriggerHandler2D {
public:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    // Touches another collider as of the last physics step.
    bool IsColliding();
    bool NotColliding() { return !IsColliding(); }
    void DestroyThis();

    const std::vector<engine::Vector2>& colliderPoints() const { return _colliderPoints; }

private:
    void Setup();

    engine::Ref<LineRendererController> _lineRendererController;
    std::vector<engine::Vector2> _colliderPoints;
    engine::Ref<engine::PolygonCollider2D> _polygonCollider2D;
    std::vector<engine::Ref<engine::Collider2D>> _contacts;
    bool _setup = false;
};

// A line's two end points and its detector.
struct UntangleConnection {
    UntangleConnection(std::vector<engine::Ref<engine::Transform>> connectedObj, engine::Ref<LineCollision> collision)
        : ConnectedObj(std::move(connectedObj)), Collision(std::move(collision)) {}
    std::vector<engine::Ref<engine::Transform>> ConnectedObj;
    engine::Ref<LineCollision> Collision;
};

}  // namespace GameScripts::Untangle
