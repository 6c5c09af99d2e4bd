// The contact filter's rule: a shared group decides, else each side's mask takes the other.

#include <gtest/gtest.h>

#include "engine/physics/contact_filter.h"

namespace {

using engine::ContactFilter2D;

// `touch` is the expected answer for the pair, whichever side is asked.
struct FilterCase {
    const char* name;
    ContactFilter2D a, b;
    bool touch;
};

TEST(ContactFilterTest, AGroupDecidesBeforeTheBitsAndBothMasksMustAgree) {
    // Fields left out of a row keep their defaults. In the second row, mask 0xFFFD lacks bit 2,
    // the other side's category, so one refusal is enough. In the third, a accepts category 2 but
    // b's mask 2 does not hold a's category 1. A shared group's sign gives the answer: 3 touches,
    // -3 does not.
    const FilterCase cases[] = {
        {"defaults touch", {}, {}, true},
        {"one mask refuses the other's category", {.categoryBits = 2, .maskBits = 0xFFFD}, {.categoryBits = 2}, false},
        {"masks agree one way only", {.categoryBits = 1, .maskBits = 2}, {.categoryBits = 2, .maskBits = 2}, false},
        {"masks agree both ways", {.categoryBits = 1, .maskBits = 2}, {.categoryBits = 2, .maskBits = 1}, true},
        {"a shared positive group overrides the masks", {.maskBits = 0, .groupIndex = 3}, {.maskBits = 0, .groupIndex = 3}, true},
        {"a shared negative group overrides the masks", {.groupIndex = -3}, {.groupIndex = -3}, false},
        {"different groups fall back to the bits", {.groupIndex = -3}, {.groupIndex = -4}, true},
        {"group zero is no group", {.maskBits = 0, .groupIndex = 0}, {}, false},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(c.a.ShouldCollide(c.b), c.touch) << c.name;
        // Asking from the other side guards the symmetry: the result must not depend on which
        // shape comes first.
        EXPECT_EQ(c.b.ShouldCollide(c.a), c.touch) << c.name << " (the other way)";
    }
}

}  // namespace
