/*
 * Maps layer numbers to names and back through one process-wide table of 32 strings guarded by a
 * mutex. Lookups scan upward from index 0 and hand back plain indices or copies, so no caller
 * holds a reference into the table. Building a mask goes through the name lookup and takes the
 * lock once per name, so a concurrent rename can land between two names of the same mask.
 */
#include "engine/physics/layers.h"

#include <array>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

struct LayerNames {
    std::mutex mutex;
    std::array<std::string, LayerMask::kLayerCount> names;
    LayerNames() {
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        names[8] = "GridS";
        names[9] = "GridRayTarget";
        names[10] = "LabyrinthWalls";
    }
};

LayerNames& Names() {
    static LayerNames names;
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // unnamed slot.
    if (name.empty()) return -1;
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    for (int i = 0; i < kLayerCount; ++i)
        if (n.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int index) {
    if (index < 0 || index >= kLayerCount) return {};
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    return n.names[static_cast<size_t>(index)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning(Format("LayerMask : unknown layer '{0}'", name));
            continue;
        }
        // The unsigned shift keeps layer 31 well defined. "Default" and "UI" give 1 | 32 = 33.
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::Define(int index, std::string name) {
    if (index < 0 || index >= kLayerCount) {
        Log::Error(Format("LayerMask : layer index {0} is out of range 0..31", index));
        return;
    }
    auto& n = Names();
    std::lock_guard lock(n.mutex);
    n.names[static_cast<size_t>(index)] = std::move(name);
}

}  // namespace engine
