/*
 * Evaluates cubic Bezier curves and keeps a chain of them joined at shared knots. A spline query
 * goes through CurveAt, which turns the overall t into a curve's first point and a local t, then
 * through ZubBezier, and last through the object's transform. Edits to single points or modes, and
 * added curves, end in EnforceMode, which repositions the handle opposite the edited one. The
 * indexing relies on 3n + 1 points and n + 1 modes, which construction, SetControlPoints and
 * AddCurve all keep.
 */
#include "core/utils/bezier.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

using engine::Vector3;

Vector3 ZubBezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = engine::Mathf::Clamp01(t);
    float u = 1 - t;
    // The four weights sum to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At 0 and 1 the result
    // is exactly p0 and p3, which is why neighbouring curves sharing a knot meet.
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vector3 ZubBezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = engine::Mathf::Clamp01(t);
    float u = 1 - t;
    // At the ends this is 3 * (p1 - p0) and 3 * (p3 - p2), so the handles set the direction there.
    // Evenly spaced points such as those of Reset give (3, 0, 0) at every t.
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

}  // namespace Kestrova

namespace Kestrova::Runtime::Data {

using engine::Vector3;

void ZubBezierCurve::Reset() {
    points = {Vector3{1, 0, 0}, Vector3{2, 0, 0}, Vector3{3, 0, 0}, Vector3{4, 0, 0}};
}

Vector3 ZubBezierCurve::GetPoint(float t) const {
    return transform()->TransformPoint(
        ZubBezier::GetPoint(points[0], points[1], points[2], points[3], t));
}

Vector3 ZubBezierCurve::GetVelocity(float t) const {
    Vector3 d = ZubBezier::GetFirstDerivative(points[0], points[1], points[2], points[3], t);
    // TransformPoint also adds the object's position, which must not enter a velocity, so it is
    // subtracted again.
    return transform()->TransformPoint(d) - transform()->position();
}

Vector3 ZubBezierCurve::GetDirection(float t) const {
    return GetVelocity(t).Normalized();
}

void ZubLine::Reset() {
    points = {Vector3{1, 0, 0}, Vector3{2, 0, 0}};
}

}  // namespace Kestrova::Runtime::Data

namespace Kestrova {

void ZubBezierSpline::Reset() {
    _points = {Vector3{1, 0, 0}, Vector3{2, 0, 0}, Vector3{3, 0, 0}, Vector3{4, 0, 0}};
    _modes = {ControlPointMode::Free, ControlPointMode::Free};
}

bool ZubBezierSpline::SetControlPoints(std::vector<Vector3> points,
                                       std::vector<ControlPointMode> modes) {
    // The size test comes first because size() - 1 would wrap around for an empty list. Seven
    // points give n = 2 and need three modes; eight also give n = 2 but fail the 3n + 1 test.
    size_t n = points.size() >= 4 ? (points.size() - 1) / 3 : 0;
    if (n == 0 || points.size() != 3 * n + 1 || modes.size() != n + 1) {
        engine::Log::Error(
            engine::Format("ZubBezierSpline : {0} points and {1} modes do not make a spline; give "
                           "3n + 1 points and n + 1 modes",
                           points.size(), modes.size()));
        return false;
    }
    // The modes are not enforced here, so handles may disagree with them until an edit at that
    // knot.
    _points = std::move(points);
    _modes = std::move(modes);
    return true;
}

bool ZubBezierSpline::ValidIndex(int index, const char* operation) const {
    if (index >= 0 && index < ControlPointCount()) return true;
    engine::Log::Error(engine::Format("ZubBezierSpline : {0} index {1} is outside 0..{2}",
                                      operation, index, ControlPointCount() - 1));
    return false;
}

Vector3 ZubBezierSpline::GetControlPoint(int index) const {
    return ValidIndex(index, "GetControlPoint") ? _points[static_cast<size_t>(index)] : Vector3{};
}

void ZubBezierSpline::SetControlPoint(int index, Vector3 point) {
    if (!ValidIndex(index, "SetControlPoint")) return;
    size_t i = static_cast<size_t>(index);
    // Indexes divisible by 3 are knots. Moving knot 3 by (0, 1, 0) moves points 2 and 4 equally;
    // the first and last knots have one handle each. The delta must be taken before the point is
    // overwritten.
    if (index % 3 == 0) {
        Vector3 delta = point - _points[i];
        if (index > 0) _points[i - 1] += delta;
        if (i + 1 < _points.size()) _points[i + 1] += delta;
    }
    _points[i] = point;
    EnforceMode(index);
}

ZubBezierSpline::ControlPointMode ZubBezierSpline::GetControlPointMode(int index) const {
    if (!ValidIndex(index, "GetControlPointMode")) return ControlPointMode::Free;
    // Maps a handle to its knot's mode: points 2, 3 and 4 share mode 1, while 0 and 1 share mode
    // 0.
    return _modes[static_cast<size_t>((index + 1) / 3)];
}

void ZubBezierSpline::SetControlPointMode(int index, ControlPointMode mode) {
    if (!ValidIndex(index, "SetControlPointMode")) return;
    _modes[static_cast<size_t>((index + 1) / 3)] = mode;
    EnforceMode(index);
}

void ZubBezierSpline::EnforceMode(int index) {
    int k = (index + 1) / 3;
    ControlPointMode mode = _modes[static_cast<size_t>(k)];
    // End knots have a handle on one side only, so there is nothing to line up.
    if (index <= 1 || k == static_cast<int>(_modes.size()) - 1 || mode == ControlPointMode::Free)
        return;
    size_t m = static_cast<size_t>(3 * k);
    // The handle on the edited side stays and the opposite one moves; when the knot itself was
    // edited, the handle before it stays. With knot 3 at x = 3 and point 2 at x = 2, Mirrored puts
    // point 4 at x = 4. Aligned keeps point 4's own distance, so if that was 2 it lands at x = 5.
    size_t fixed = index <= static_cast<int>(m) ? m - 1 : m + 1;
    size_t enforced = index <= static_cast<int>(m) ? m + 1 : m - 1;
    Vector3 tangent = _points[m] - _points[fixed];
    if (mode == ControlPointMode::Aligned)
        tangent = tangent.Normalized() * Vector3::Distance(_points[m], _points[enforced]);
    _points[enforced] = _points[m] + tangent;
}

int ZubBezierSpline::CurveAt(float& t) const {
    // The end belongs to the last curve at local t = 1; scaling it would name a curve past the
    // end.
    if (t >= 1) {
        t = 1;
        return ControlPointCount() - 4;
    }
    int count = CurveCount();
    // With two curves, t = 0.75 gives s = 1.5: curve 1, local t 0.5, first point 3. NaN counts as
    // 0, since converting it to int is undefined.
    float s = (std::isnan(t) ? 0.0f : engine::Mathf::Clamp01(t)) * static_cast<float>(count);
    // A t just below 1 can round up to the full count when multiplied, so the index is capped.
    int i = std::min(static_cast<int>(s), count - 1);
    t = s - static_cast<float>(i);
    return 3 * i;
}

Vector3 ZubBezierSpline::GetPoint(float t) const {
    size_t i = static_cast<size_t>(CurveAt(t));
    return transform()->TransformPoint(
        ZubBezier::GetPoint(_points[i], _points[i + 1], _points[i + 2], _points[i + 3], t));
}

Vector3 ZubBezierSpline::GetVelocity(float t) const {
    size_t i = static_cast<size_t>(CurveAt(t));
    // The derivative is taken over the curve's own t, not over the whole spline's.
    Vector3 d = ZubBezier::GetFirstDerivative(_points[i], _points[i + 1], _points[i + 2],
                                              _points[i + 3], t);
    return transform()->TransformPoint(d) - transform()->position();
}

Vector3 ZubBezierSpline::GetDirection(float t) const {
    return GetVelocity(t).Normalized();
}

void ZubBezierSpline::AddCurve() {
    Vector3 p = _points.back();
    _points.push_back(p + Vector3{1, 0, 0});
    _points.push_back(p + Vector3{2, 0, 0});
    _points.push_back(p + Vector3{3, 0, 0});
    _modes.push_back(_modes.back());
    // The former last knot is now an inner one, so its mode starts to apply: its old handle stays
    // and the first new one may move. The new mode must already be added, or the knot would still
    // count as the last.
    EnforceMode(ControlPointCount() - 4);
}

}  // namespace Kestrova
