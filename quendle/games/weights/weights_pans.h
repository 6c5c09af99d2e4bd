#pragma once
// The pan sums of a balance: which stones each pan holds, each pan's weight summed from those
// stones (never kept as a running total), and the balance test with a small tolerance, so a
// balanced position reads balanced whatever order the stones were moved in.

#include <optional>
#include <vector>

#include "quendle/games/weights/weights_level.h"

namespace GameScripts::Weights {

class WeightsPans {
public:
    // Every stone starts in pan 0. Fewer than two pans cannot balance and are refused (nullopt).
    static std::optional<WeightsPans> Make(std::vector<float> stoneWeights, int pans = 2);

    int PanCount() const { return static_cast<int>(_stonesIn.size()); }
    int StoneCount() const { return static_cast<int>(_weights.size()); }
    int PanOf(int stone) const { return _panOf[static_cast<size_t>(stone)]; }
    const std::vector<int>& StonesIn(int pan) const { return _stonesIn[static_cast<size_t>(pan)]; }

    // Moves a stone to another pan; false (and nothing moves) for an unknown stone or pan.
    bool Move(int stone, int pan);

    float Total() const;
    // The sum of the stones the pan holds, added in double precision.
    float Sum(int pan) const;
    float TargetWeight() const { return Total() / static_cast<float>(PanCount()); }
    // Every pan within the tolerance of an equal share.
    bool IsBalanced() const;

    // Relative to the total, with a floor for light levels.
    static float Tolerance(float total);

private:
    WeightsPans() = default;
    std::vector<float> _weights;
    std::vector<int> _panOf;
    std::vector<std::vector<int>> _stonesIn;
};

// Pans whose sums add up to the total and each carry an equal share, within Tolerance(total).
// Fewer than two pans never balance.
bool PansBalance(const std::vector<float>& panSums, float total);

// A split of the stones into two pans of equal weight, as the pan of each stone (0 or 1), or
// nullopt when there is none. Exhaustive over the stones, for level-sized inputs (up to ~24).
std::optional<std::vector<int>> SolveWeights(const std::vector<float>& stoneWeights);

}  // namespace GameScripts::Weights
