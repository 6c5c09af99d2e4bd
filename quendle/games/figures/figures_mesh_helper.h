#pragma once
// Quads of the figures board's drawn grid, written into shared mesh arrays: one quad per cell,
// rotations from a table of whole degrees.

#include <array>
#include <vector>

#include "engine/core/math.h"

namespace GameScripts::Figures {

class MeshHelper {
public:
    // Writes quad number `index` (4 corners from 4 x index, 6 indices from 6 x index) centred on
    // pos, turned by rot degrees, baseSize wide and high, its texture from uv00 to uv11. With rot
    // 0 the corners are top-left, bottom-left, bottom-right, top-right.
    static void AddToMeshArrays(std::vector<engine::Vector3>& vertices, std::vector<engine::Vector2>& uvs,
                                std::vector<int>& triangles, int index, engine::Vector3 pos, float rot,
                                engine::Vector3 baseSize, engine::Vector2 uv00, engine::Vector2 uv11);
    // The rotation about z by rotFloat degrees rounded to a whole number (halves to even).
    static const engine::Quaternion& GetQuaternionEuler(float rotFloat);
    // The table entry GetQuaternionEuler reads.
    static int EulerIndex(float rotFloat);
    static void CacheQuaternionEuler();
    static void CreateEmptyMeshArrays(int quadCount, std::vector<engine::Vector3>& vertices,
                                      std::vector<engine::Vector2>& uvs, std::vector<int>& triangles);

private:
    static inline std::vector<engine::Quaternion> cachedQuaternionEulerArr;
};

}  // namespace GameScripts::Figures
