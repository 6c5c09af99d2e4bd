/*
 * Checks layer names, layer bit masks and the matrix of layer pairs that ignore each other. Names
 * map to indices 0 to 31, and a mask holds bit 1 << index for each layer. Bad names and indices
 * give a neutral result, with a log entry where a host is there to record it. The matrix and
 * gravity belong to the engine, so a new host starts from the defaults.
 */
#include "engine/physics/layers.h"

#include <gtest/gtest.h>

#include "engine/physics/physics2d.h"
#include "engine/testing/test_host.h"

using namespace engine;

TEST(LayerMaskTest, BuiltInAndGameLayersResolveBothWays) {
    struct Named {
        int index;
        const char* name;
    };
    for (Named n : {Named{0, "Default"}, Named{1, "TransparentFX"}, Named{2, "Ignore Raycast"},
                    Named{4, "Water"}, Named{5, "UI"}, Named{8, "GridS"}, Named{9, "GridRayTarget"},
                    Named{10, "LabyrinthWalls"}}) {
        EXPECT_EQ(LayerMask::NameToLayer(n.name), n.index) << n.name;
        EXPECT_EQ(LayerMask::LayerToName(n.index), n.name);
    }
    // Index 12 is valid but has no name, while 32 and -1 are out of range; the result is the same
    // empty string.
    EXPECT_EQ(LayerMask::LayerToName(12), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::NameToLayer("gridS"), -1) << "names are case sensitive";
    // Unnamed layers do not count as matches for an empty name.
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // The default mask is every layer except number 2, "Ignore Raycast".
    EXPECT_EQ(Physics2D::DefaultRaycastLayers & (1 << 2), 0);
    EXPECT_EQ(Physics2D::DefaultRaycastLayers | (1 << 2), Physics2D::AllLayers);
}

TEST(LayerMaskTest, MasksDefinitionsAndBadInput) {
    engine::testing::TestHost host;
    EXPECT_EQ(LayerMask::GetMask({"GridS", "Water"}), (1 << 8) | (1 << 4));
    // An unknown name adds no bit; the rest of the mask still counts.
    EXPECT_EQ(LayerMask::GetMask({"GridS", "Nope"}), 1 << 8);
    EXPECT_TRUE(host.LogContains("LayerMask : unknown layer 'Nope'"));

    LayerMask::Define(31, "Late");
    EXPECT_EQ(LayerMask::NameToLayer("Late"), 31);
    // Bit 31 is the sign bit of an int, so the shift is done unsigned and the mask comes out
    // negative.
    EXPECT_EQ(LayerMask::GetMask({"Late"}), static_cast<int>(1u << 31));
    // Defining a layer with an empty name removes it from lookup.
    LayerMask::Define(31, "");
    EXPECT_EQ(LayerMask::NameToLayer("Late"), -1);

    LayerMask::Define(32, "TooFar");
    EXPECT_TRUE(host.LogContains("LayerMask : layer index 32 is out of range"));
    Physics2D::IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(host.LogContains("Physics2D : layer numbers must be in 0..31"));
    // The refused pair was not recorded, and asking about it is harmless.
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 40));
}

TEST(LayerMaskTest, CollisionMatrixIsSymmetricAndBelongsToTheEngine) {
    {
        engine::testing::TestHost host;
        Physics2D::IgnoreLayerCollision(8, 12);
        EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(12, 8));
        EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
        Physics2D::SetGravity({0, -1});
        Physics2D::IgnoreLayerCollision(12, 8, false);
        EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 12));
        Physics2D::IgnoreLayerCollision(5, 5);
        EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(5, 5));
    }
    // The first host is destroyed at the brace above, before this one is built, so neither the
    // ignored pair nor the gravity of -1 may carry over.
    engine::testing::TestHost fresh;
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(5, 5));
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.81f}));
}
