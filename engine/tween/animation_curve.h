#pragma once
// A curve of keyframes evaluated with cubic Hermite segments; flat before the first key and
// after the last.

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
  public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two keys.
    static AnimationCurve Linear(float time_start, float value_start, float time_end,
                                 float value_end);
    // An S-shaped curve with flat tangents at both keys.
    static AnimationCurve EaseInOut(float time_start, float value_start, float time_end,
                                    float value_end);
    // [{"time":0,"value":0,"inTangent":0,"outTangent":1}, ...]; missing fields read as 0.
    // Anything else is logged and gives an empty curve.
    static AnimationCurve FromJson(const nlohmann::json& json);

    // An empty curve reads 0; a single key reads its value everywhere. A segment whose keys have an
    // infinite tangent holds the first key's value (a step).
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Returns the key's index once sorted in.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

  private:
    std::vector<Keyframe> keys_;
};

// Lets nlohmann::json convert into curves (get<AnimationCurve>()).
void from_json(const nlohmann::json& json, AnimationCurve& curve);

}  // namespace engine
