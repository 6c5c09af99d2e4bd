#pragma once
// Cubic Bezier curves: the evaluation, a one-curve component, a two-point line and a piecewise
// spline whose interior knots can keep their handles aligned or mirrored.

#include <array>
#include <vector>

#include "engine/core/engine.h"

namespace Kestrova {

class ZubBezier {
public:
    // t is clamped to 0..1.
    static engine::Vector3 GetPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    engine::Vector3 p3, float t);
    static engine::Vector3 GetFirstDerivative(engine::Vector3 p0, engine::Vector3 p1,
                                              engine::Vector3 p2, engine::Vector3 p3, float t);
};

}  // namespace Kestrova

namespace Kestrova::Runtime::Data {

// Four local control points; the results are in world space.
class ZubBezierCurve : public engine::Component {
public:
    std::array<engine::Vector3, 4> points{};

    ZubBezierCurve() { Reset(); }
    void Reset();
    engine::Vector3 GetPoint(float t) const;
    // The derivative rotated and scaled into world space.
    engine::Vector3 GetVelocity(float t) const;
    // Unit velocity, or zero when its length is 1e-5 or less.
    engine::Vector3 GetDirection(float t) const;
};

class ZubLine : public engine::Component {
public:
    std::array<engine::Vector3, 2> points{};

    ZubLine() { Reset(); }
    void Reset();
};

}  // namespace Kestrova::Runtime::Data

namespace Kestrova {

// 3n + 1 local control points for n curves: points 0, 3, 6, ... are the knots, the two between
// two knots are that curve's handles. A handle belongs to the nearer knot. The first and last
// knots are never enforced. Results are in world space.
class ZubBezierSpline : public engine::Component {
public:
    enum class ControlPointMode { Free = 0, Aligned = 1, Mirrored = 2 };

    ZubBezierSpline() { Reset(); }

    int CurveCount() const { return (ControlPointCount() - 1) / 3; }
    int ControlPointCount() const { return static_cast<int>(_points.size()); }
    // Points (1, 0, 0) to (4, 0, 0), both knots Free.
    void Reset();
    // As authored: 3n + 1 points (n >= 1) and n + 1 modes, taken as they are; anything else is
    // refused with a log line.
    bool SetControlPoints(std::vector<engine::Vector3> points, std::vector<ControlPointMode> modes);

    engine::Vector3 GetControlPoint(int index) const;
    // A knot carries its handles along; then the mode is enforced at `index`.
    void SetControlPoint(int index, engine::Vector3 point);
    ControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, ControlPointMode mode);

    // t in 0..1 over the whole spline.
    engine::Vector3 GetPoint(float t) const;
    engine::Vector3 GetVelocity(float t) const;
    engine::Vector3 GetDirection(float t) const;
    // Appends one curve straight along +x from the last point, copying the last mode.
    void AddCurve();

private:
    bool ValidIndex(int index, const char* operation) const;
    // The first point of the curve that holds t, and t within it.
    int CurveAt(float& t) const;
    void EnforceMode(int index);

    std::vector<engine::Vector3> _points;
    std::vector<ControlPointMode> _modes;
};

}  // namespace Kestrova
