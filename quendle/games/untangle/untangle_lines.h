#pragma once
// The lines of the untangle kind. A line is put together from three parts (see the field
// spawner):
//   - the stroke: a LineRendererController on the connection-start object (a child of the first
//     point), drawn from there to the second point;
//   - two ConnectionPoints, one under each end, kept Radius from their end towards the other end;
//   - the detector under the start ConnectionPoint: a second LineRendererController with its
//     renderer off and a LineCollision that knows the line's two points.
// A line is crossed when it meets another line anywhere but at a point the two share, or runs
// through a point that is not one of its ends, a point counting as wide as it is drawn
// (JudgeLines); the stroke's colour and the win both come from that one judgement.

#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/line_renderer.h"

namespace GameScripts::Untangle {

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
// its own renderer is off and its line's crossing colours the stroke above it.
class LineRendererController : public engine::Component {
public:
    static constexpr engine::Color s_crossedColor{1.0f, 0.3137255f, 0.3529412f, 1.0f};
    static constexpr engine::Color s_uncrossedColor{0.3411765f, 0.6784314f, 0.8666667f, 1.0f};

    void Start() override;
    void FixedUpdate() override;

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
    // The stroke above a detector; null on a stroke.
    LineRendererController* parentLineRenderer() {
        FindParent();
        return _parentLineRenderer.get();
    }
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

// A point as drawn: its centre, its drawn radius and what it is, so that lines ending on one point
// are told from lines whose ends merely lie together.
struct PointDisk {
    engine::Vector2 at;
    float radius = 0;
    const void* id = nullptr;
};

// The drawn radius of a point object: half the smaller side of its sprite's world box; 0 without
// a sprite.
float DrawnRadius(const engine::Transform* point);

// A line's segment from point to point, with its two points.
struct LineEnds {
    engine::Vector2 from, to;
    const void* first = nullptr;
    const void* second = nullptr;
    float firstRadius = 0;
    float secondRadius = 0;

    PointDisk First() const { return {from, firstRadius, first}; }
    PointDisk Second() const { return {to, secondRadius, second}; }
};

// Whether the line runs through the point: the point is not one of its ends and lies within its
// drawn radius (at least 1e-4 world units) of the segment.
bool LinePassesPoint(const LineEnds& line, const PointDisk& point);

// Whether two lines meet anywhere but at a point they share: crossing, and one line running
// through an end of the other (touching it, overlapping along it) all count. Two lines between
// the same two points lie on each other and do not count.
bool LinesCross(const LineEnds& a, const LineEnds& b);

// The detector of one line: whether its line crosses another, as last judged.
class LineCollision : public engine::Component {
public:
    void Start() override;

    // The line's two points.
    void SetLine(engine::Transform* first, engine::Transform* second);
    // Null when a point is gone.
    std::optional<LineEnds> Ends() const;

    bool IsColliding() const { return _crossed; }
    bool NotColliding() const { return !_crossed; }
    // Keeps the judgement and colours the stroke above.
    void SetCrossed(bool crossed);
    void DestroyThis();

private:
    void Setup();

    engine::Ref<LineRendererController> _lineRendererController;
    engine::Ref<engine::Transform> _first;
    engine::Ref<engine::Transform> _second;
    bool _crossed = false;
    bool _setup = false;
};

// Judges every line by where its points stand now and colours the strokes; true when some line
// crosses another or runs through one of `points`. Lines without both points are left out.
bool JudgeLines(const std::vector<LineCollision*>& lines, const std::vector<engine::Transform*>& points = {});

// A line's two end points and its detector.
struct UntangleConnection {
    UntangleConnection(std::vector<engine::Ref<engine::Transform>> connectedObj, engine::Ref<LineCollision> collision)
        : ConnectedObj(std::move(connectedObj)), Collision(std::move(collision)) {}
    std::vector<engine::Ref<engine::Transform>> ConnectedObj;
    engine::Ref<LineCollision> Collision;
};

}  // namespace GameScripts::Untangle
