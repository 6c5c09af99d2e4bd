/*
 * Builds, sorts and evaluates keyframe curves. Each way of making a curve ends in the sorting
 * constructor, and AddKey inserts in place, so Evaluate can find its segment by binary search.
 * Keys that share a time keep the order they were given in.
 */
#include "engine/tween/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace engine {
namespace {
bool Earlier(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), Earlier);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two keys at the same time have no slope, so zero stands in for the division. With both inner
    // tangents equal to the slope the cubic becomes a line: Linear(0, 0, 2, 10) has slope 5 and
    // reads 5 at time 1.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& json) {
    if (!json.is_array()) {
        Log::Error("AnimationCurve : expected an array of keys");
        return {};
    }
    std::vector<Keyframe> keys;
    keys.reserve(json.size());
    for (const auto& item : json) {
        if (!item.is_object()) {
            Log::Error("AnimationCurve : a key is not an object");
            // One bad entry discards the keys read so far; no partial curve is returned.
            return {};
        }
        Keyframe k;
        json::Read(item, "time", k.time);
        json::Read(item, "value", k.value);
        json::Read(item, "inTangent", k.inTangent);
        json::Read(item, "outTangent", k.outTangent);
        keys.push_back(k);
    }
    return AnimationCurve(std::move(keys));
}

int AnimationCurve::AddKey(Keyframe key) {
    // Lands after existing keys of the same time. The index returned holds until a later insert in
    // front of it.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key, Earlier);
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The two range checks above put time strictly inside the curve, so there is a key on both
    // sides. With keys at 0, 1, 1 and 2, time 1 uses the second key at 1 as the left one.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0, 0, 0}, Earlier);
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Tangents are slopes per unit of time, so they are scaled by dt below. From 0 to 1 with flat
    // tangents, s = 0.25 gives 0.15625.
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void from_json(const nlohmann::json& json, AnimationCurve& curve) {
    curve = AnimationCurve::FromJson(json);
}

}  // namespace engine
