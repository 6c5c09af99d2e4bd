#pragma once
// Named object layers (0-31) and the bit masks queries and collision filtering take.
// Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; the game's:
// 8 "GridS", 9 "GridRayTarget", 10 "LabyrinthWalls". Layer 12 has no name and is used by number.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // Index of the lowest layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or an index out of range.
    static std::string LayerToName(int index);
    // Bits of the named layers; an unknown name is logged and skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
    // Names a layer (an empty name clears it). Names are shared by every engine in the process.
    static void Define(int index, std::string name);
};

}  // namespace engine
