#pragma once
// Sorting layers by name, and sorting groups that draw a subtree as one unit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// The sorting layer table: "Default" first, then the names added, in order. A layer's value is
// its index; later layers draw on top.
class SortingLayers {
public:
    // The layer's value; adding a known name returns its value.
    static int Add(std::string name);
    // The value of `name`, or -1 when there is no such layer.
    static int IndexOf(std::string_view name);
    // The value of `name`; an unknown name logs once and counts as Default (0).
    static int ValueOf(std::string_view name);
    static const std::vector<std::string>& Names();
    // Back to just "Default".
    static void Reset();
    // Bumped by Add and Reset, so holders of cached values know to look again.
    static uint64_t generation();
};

// Caches a layer name's value until the table changes.
class SortingLayerRef {
public:
    explicit SortingLayerRef(std::string name = "Default") : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        generation_ = ~uint64_t{0};
    }
    int value() const {
        if (generation_ != SortingLayers::generation()) {
            value_ = SortingLayers::ValueOf(name_);
            generation_ = SortingLayers::generation();
        }
        return value_;
    }

private:
    std::string name_;
    mutable int value_ = 0;
    mutable uint64_t generation_ = ~uint64_t{0};
};

// Everything under this object sorts as one unit at the group's layer and order; inside, the
// members sort among themselves by the usual rules. Groups nest.
class SortingGroup : public Component {
public:
    SortingGroup();
    ~SortingGroup() override;

    const std::string& sortingLayerName() const { return layer_.name(); }
    void SetSortingLayerName(std::string name) { layer_.SetName(std::move(name)); }
    int sortingLayerValue() const { return layer_.value(); }
    int sortingOrder() const { return order_; }
    void SetSortingOrder(int order) { order_ = order; }
    uint64_t drawSequence() const { return sequence_; }

    // The nearest enabled group on `go` or above it; null when none.
    static SortingGroup* GroupOf(const GameObject* go);
    // Enabled groups exist (lets the render system skip the walk up the hierarchy).
    static bool AnyEnabled();

    void OnEnable() override;
    void OnDisable() override;

private:
    SortingLayerRef layer_;
    int order_ = 0;
    uint64_t sequence_;
};

}  // namespace engine
