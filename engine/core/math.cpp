/*
 * Does the rotation, matrix and rounding arithmetic that is too long for the header. Angles enter
 * and leave in degrees and are turned into radians only around the trigonometric calls.
 * Quaternions are expected to have unit length, and matrices to have 0, 0, 0, 1 as their bottom
 * row.
 */
#include "engine/core/math.h"

#include <cfenv>

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // A quaternion stores half the angle: 90 degrees about y gives sin 45 and cos 45, so (0,
    // 0.707, 0, 0.707). The axis must be longer than 1e-5, or Normalized() returns zero.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    // Applied about z first, then x, then y.
    return AngleAxis(ey, {0, 1, 0}) * AngleAxis(ex, {1, 0, 0}) * AngleAxis(ez, {0, 0, 1});
}

static float NormalizeAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which this turns into 0. An
    // ordinary case is -90, which becomes 270.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler() for the y * x * z order.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sinx = Mathf::Clamp(sinx, -1.0f, 1.0f);
    float ax, ay, az;
    // Near x = 90 or -90 degrees, y and z turn about the same axis and can't be told apart. z is
    // set to 0 and y takes the whole turn: Euler(90, 30, 10) reads back as (90, 20, 0).
    if (std::fabs(sinx) > 0.9999f) {
        ax = std::copysign(90.0f, sinx);
        ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg;
        az = 0;
    } else {
        ax = std::asin(sinx) * Mathf::Rad2Deg;
        ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
        az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    return {NormalizeAngle(ax), NormalizeAngle(ay), NormalizeAngle(az)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 q{x, y, z};
    // Gives the same result as q * v * inverse(q) for a unit quaternion, with two cross products
    // instead of two quaternion products.
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    d = std::min(d, 1.0f);
    // acos is imprecise near 1, so angles under about 0.16 degrees count as 0. The factor 2 undoes
    // the half angle: d = 0.707 gives 90 degrees.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    // For nearly equal rotations sin(th) is close to 0 and the division would lose precision, so
    // plain linear weights are used. The normalisation below restores unit length.
    if (d > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float th = std::acos(d);
        float s = std::sin(th);
        wa = std::sin((1 - t) * th) / s;
        wb = std::sin(t * th) / s;
    }
    Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / n, r.y / n, r.z / n, r.w / n};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Scale multiplies whole columns, so a point is scaled first, then rotated, then moved. The
    // bottom row stays as the default identity set it.
    r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r.at(1, 0) = (2 * (xy + wz)) * s.x;
    r.at(2, 0) = (2 * (xz - wy)) * s.x;
    r.at(0, 1) = (2 * (xy - wz)) * s.y;
    r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r.at(2, 1) = (2 * (yz + wx)) * s.y;
    r.at(0, 2) = (2 * (xz + wy)) * s.z;
    r.at(1, 2) = (2 * (yz - wx)) * s.z;
    r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            // The right-hand matrix acts first: (A * B) applied to p equals A applied to (B
            // applied to p).
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

// Ignores the bottom row and does no division by w, so it suits affine matrices but not
// projections.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column, so directions and offsets are turned and scaled but not
// moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

namespace Mathf {
int RoundToInt(float v) {
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(static_cast<double>(v));
    // The negated test also catches NaN, for which both comparisons are false. Working in double
    // matters because 2147483647 has no exact float form. An input of 3e9 returns the smallest
    // int.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}
int FloorToInt(float v) {
    double r = std::floor(static_cast<double>(v));
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}
int CeilToInt(float v) {
    double r = std::ceil(static_cast<double>(v));
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}
float DeltaAngle(float current, float target) {
    // Repeat brings the difference into 0 to 360, then the larger half is folded to negative. From
    // 350 to 10 gives 20, and from 10 to 350 gives 340, which becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve is flat at both ends: t = 0.25 becomes 0.1875 - 0.03125 = 0.15625, so going from 0
    // to 10 yields 1.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
}  // namespace Mathf

}  // namespace engine
