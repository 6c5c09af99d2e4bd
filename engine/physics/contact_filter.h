#pragma once
// Which shapes may touch, as Box2D filters them: category and mask bits and a group.
//
//   ContactFilter2D pieces{.categoryBits = 0x2, .maskBits = 0x1};
//
// A value type; colliders filter by their objects' layers (layers.h), not by this.

#include <cstdint>

namespace engine {

struct ContactFilter2D {
    uint16_t categoryBits = 0x0001;  // what the shape is
    uint16_t maskBits = 0xFFFF;      // what it may touch
    int16_t groupIndex = 0;          // same non-zero group: positive always touch, negative never

    // Box2D's rule: a shared non-zero group decides; otherwise each mask must take the other's
    // category.
    bool ShouldCollide(const ContactFilter2D& other) const {
        if (groupIndex == other.groupIndex && groupIndex != 0) return groupIndex > 0;
        return (maskBits & other.categoryBits) != 0 && (categoryBits & other.maskBits) != 0;
    }
};

}  // namespace engine
