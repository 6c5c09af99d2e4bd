// The quads of the figures board's drawn grid.

#include <gtest/gtest.h>

#include "quendle/games/figures/figures_mesh_helper.h"

namespace {

using namespace GameScripts::Figures;
using engine::Vector2;
using engine::Vector3;

TEST(FiguresMeshHelperTest, RotationsComeFromWholeDegreesRoundedHalfToEven) {
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, 358},
                                           {360, 0},  {-90, 270}, {725, 5}};
    for (auto [degrees, entry] : cases) EXPECT_EQ(MeshHelper::EulerIndex(degrees), entry) << degrees;
    const Vector3 turned = MeshHelper::GetQuaternionEuler(90) * Vector3{1, 0, 0};
    EXPECT_NEAR(turned.x, 0, 1e-5f);
    EXPECT_NEAR(turned.y, 1, 1e-5f);
}

TEST(FiguresMeshHelperTest, AQuadSpansItsCellWithCornersUvsAndTwoTriangles) {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    // Each quad owns 4 vertices and 6 triangle indexes, so quad 1 starts at vertex 4 and index 6.
    MeshHelper::CreateEmptyMeshArrays(2, vertices, uvs, triangles);
    ASSERT_EQ(vertices.size(), 8u);
    ASSERT_EQ(triangles.size(), 12u);
    // cell 1 at lower-left (3, 1) of size 2: centred at (4, 2)
    MeshHelper::AddToMeshArrays(vertices, uvs, triangles, 1, {4, 2, 0}, 0, {2, 2, 0}, {0, 0}, {1, 1});
    const Vector3 corners[4] = {{3, 3, 0}, {3, 1, 0}, {5, 1, 0}, {5, 3, 0}};  // TL, BL, BR, TR
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(vertices[static_cast<size_t>(4 + i)].x, corners[i].x, 1e-5f) << i;
        EXPECT_NEAR(vertices[static_cast<size_t>(4 + i)].y, corners[i].y, 1e-5f) << i;
    }
    EXPECT_EQ(uvs[4], (Vector2{0, 1}));
    EXPECT_EQ(uvs[6], (Vector2{1, 0}));
    // Top left, top right, bottom left, then bottom left, top right, bottom right: both triangles
    // run clockwise, and they share the diagonal from 5 to 7.
    EXPECT_EQ(std::vector<int>(triangles.begin() + 6, triangles.end()), (std::vector<int>{4, 7, 5, 5, 7, 6}));
    // a wide quad takes the other branch and still spans its box
    MeshHelper::AddToMeshArrays(vertices, uvs, triangles, 0, {0, 0, 0}, 0, {4, 2, 0}, {0, 0}, {1, 1});
    EXPECT_EQ(vertices[0], (Vector3{-2, 1, 0}));
    EXPECT_EQ(vertices[2], (Vector3{2, -1, 0}));
    // Asking for 0 quads must also empty arrays that were filled before, since callers may pass
    // the same vectors again.
    MeshHelper::CreateEmptyMeshArrays(0, vertices, uvs, triangles);
    EXPECT_TRUE(vertices.empty() && uvs.empty() && triangles.empty());
}

}  // namespace
