/*
 * Holds the table of sorting layer names, where a name's index is its sort value, and finds the
 * sorting group an object belongs to. The generation number moves whenever the table changes, so a
 * value looked up earlier can be recognised as stale.
 */
#include "engine/render/sorting.h"

#include <algorithm>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"

namespace engine {

namespace {
struct LayerTable {
    std::vector<std::string> names{"Default"};
    std::set<std::string, std::less<>> warned;
    uint64_t generation = 1;
};
LayerTable& Table() {
    static LayerTable table;
    return table;
}
int g_enabled_groups = 0;
}  // namespace

int SortingLayers::Add(std::string name) {
    // Adding a known name returns its index and leaves the generation alone.
    if (int i = IndexOf(name); i >= 0) return i;
    LayerTable& t = Table();
    t.names.push_back(std::move(name));
    ++t.generation;
    return static_cast<int>(t.names.size()) - 1;
}

int SortingLayers::IndexOf(std::string_view name) {
    const auto& names = Table().names;
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

int SortingLayers::ValueOf(std::string_view name) {
    int i = IndexOf(name);
    if (i >= 0) return i;
    LayerTable& t = Table();
    // insert reports true only for a new name, so each unknown name logs once until Reset.
    if (t.warned.insert(std::string(name)).second)
        Log::Warning("SortingLayers : unknown sorting layer '" + std::string(name) + "'; sorting as Default");
    return 0;
}

const std::vector<std::string>& SortingLayers::Names() { return Table().names; }

void SortingLayers::Reset() {
    LayerTable& t = Table();
    t.names = {"Default"};
    t.warned.clear();
    ++t.generation;
}

uint64_t SortingLayers::generation() { return Table().generation; }

SortingGroup::SortingGroup() : sequence_(NextDrawSequence()) {}

SortingGroup::~SortingGroup() = default;

void SortingGroup::OnEnable() { ++g_enabled_groups; }

void SortingGroup::OnDisable() { --g_enabled_groups; }

// Lets a camera skip the ancestor walk for each renderer while no group is enabled.
bool SortingGroup::AnyEnabled() { return g_enabled_groups > 0; }

// The search includes `go` itself, so to find the next group out, callers must pass the parent of
// the group's object, or they get the same group again.
SortingGroup* SortingGroup::GroupOf(const GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components())
            if (auto* g = dynamic_cast<SortingGroup*>(c.get()); g && g->isActiveAndEnabled()) return g;
    }
    return nullptr;
}

}  // namespace engine
