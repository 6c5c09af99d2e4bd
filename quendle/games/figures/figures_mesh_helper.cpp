/*
 * Fills shared vertex, uv and index arrays with rotated quads for one mesh. AddToMeshArrays turns
 * each corner with a rotation looked up in a lazily built static table of 360 whole degrees, and
 * EulerIndex maps an angle to its entry.
 */
#include "quendle/games/figures/figures_mesh_helper.h"

#include <cmath>

namespace GameScripts::Figures {

// Rounds first, then wraps into 0..359: 450 gives 90, and -90 gives -90 % 360 = -90, then 270.
int MeshHelper::EulerIndex(float rotFloat) {
    const int whole = static_cast<int>(std::nearbyint(rotFloat));  // halves to even
    int index = whole % 360;
    if (index < 0) index += 360;
    return index;
}

void MeshHelper::CacheQuaternionEuler() {
    // Filled once and not changed afterwards, so the references GetQuaternionEuler hands out stay
    // valid.
    if (!cachedQuaternionEulerArr.empty()) return;
    cachedQuaternionEulerArr.reserve(360);
    for (int i = 0; i < 360; ++i) cachedQuaternionEulerArr.push_back(engine::Quaternion::Euler(0, 0, static_cast<float>(i)));
}

const engine::Quaternion& MeshHelper::GetQuaternionEuler(float rotFloat) {
    CacheQuaternionEuler();
    return cachedQuaternionEulerArr[static_cast<size_t>(EulerIndex(rotFloat))];
}

void MeshHelper::AddToMeshArrays(std::vector<engine::Vector3>& vertices, std::vector<engine::Vector2>& uvs,
                                 std::vector<int>& triangles, int index, engine::Vector3 pos, float rot,
                                 engine::Vector3 baseSize, engine::Vector2 uv00, engine::Vector2 uv11) {
    const size_t v = 4 * static_cast<size_t>(index);
    const size_t t = 6 * static_cast<size_t>(index);
    // The arrays grow to fit but do not shrink; index 2 needs 12 vertices and 18 indices.
    if (vertices.size() < v + 4) vertices.resize(v + 4);
    if (uvs.size() < v + 4) uvs.resize(v + 4);
    if (triangles.size() < t + 6) triangles.resize(t + 6);
    const engine::Vector3 h = baseSize * 0.5f;
    // A square's corners are one corner turned in quarter steps: rot - 270 equals rot + 90 and
    // takes top-right to top-left. Unequal sides need each corner written out.
    if (h.x == h.y) {
        vertices[v + 0] = pos + GetQuaternionEuler(rot - 270) * h;
        vertices[v + 1] = pos + GetQuaternionEuler(rot - 180) * h;
        vertices[v + 2] = pos + GetQuaternionEuler(rot - 90) * h;
        vertices[v + 3] = pos + GetQuaternionEuler(rot) * h;
    } else {
        const engine::Quaternion& q = GetQuaternionEuler(rot);
        vertices[v + 0] = pos + q * engine::Vector3{-h.x, h.y, 0};
        vertices[v + 1] = pos + q * engine::Vector3{-h.x, -h.y, 0};
        vertices[v + 2] = pos + q * engine::Vector3{h.x, -h.y, 0};
        vertices[v + 3] = pos + q * h;
    }
    uvs[v + 0] = {uv00.x, uv11.y};
    uvs[v + 1] = {uv00.x, uv00.y};
    uvs[v + 2] = {uv11.x, uv00.y};
    uvs[v + 3] = {uv11.x, uv11.y};
    const int base = static_cast<int>(v);
    // Both triangles run clockwise seen with x right and y up, sharing the edge from corner 3 to
    // corner 1.
    const int order[6] = {0, 3, 1, 1, 3, 2};
    for (int i = 0; i < 6; ++i) triangles[t + static_cast<size_t>(i)] = base + order[i];
}

// A negative count is taken as 0. Until a quad is written, its six indices are all 0 and draw no
// area.
void MeshHelper::CreateEmptyMeshArrays(int quadCount, std::vector<engine::Vector3>& vertices,
                                       std::vector<engine::Vector2>& uvs, std::vector<int>& triangles) {
    const size_t n = static_cast<size_t>(std::max(quadCount, 0));
    vertices.assign(4 * n, {});
    uvs.assign(4 * n, {});
    triangles.assign(6 * n, 0);
}

}  // namespace GameScripts::Figures
