/*
 * Tracks which pan holds each stone, tests the pans for balance and searches for an even split. A
 * stone's place is held twice, by stone in _panOf and by pan in _stonesIn, and Make and Move keep
 * the two in step. IsBalanced adds up each pan through Sum and hands the results to PansBalance,
 * while SolveWeights works on bare weights and shares only the tolerance.
 */
#include "quendle/games/weights/weights_pans.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace GameScripts::Weights {

std::optional<WeightsPans> WeightsPans::Make(std::vector<float> stoneWeights, int pans) {
    if (pans < 2) return std::nullopt;
    WeightsPans model;
    model._weights = std::move(stoneWeights);
    model._panOf.assign(model._weights.size(), 0);
    model._stonesIn.assign(static_cast<size_t>(pans), {});
    for (int i = 0; i < model.StoneCount(); ++i) model._stonesIn[0].push_back(i);
    return model;
}

bool WeightsPans::Move(int stone, int pan) {
    if (stone < 0 || stone >= StoneCount() || pan < 0 || pan >= PanCount()) return false;
    auto& from = _stonesIn[static_cast<size_t>(_panOf[static_cast<size_t>(stone)])];
    // The old pan comes from _panOf, so the entry is overwritten only after this. Moving a stone
    // to the pan it is already in puts it last in that pan's list.
    from.erase(std::remove(from.begin(), from.end(), stone), from.end());
    _stonesIn[static_cast<size_t>(pan)].push_back(stone);
    _panOf[static_cast<size_t>(stone)] = pan;
    return true;
}

float WeightsPans::Total() const {
    double total = 0;
    for (float w : _weights) total += w;
    return static_cast<float>(total);
}

float WeightsPans::Sum(int pan) const {
    double sum = 0;
    for (int stone : StonesIn(pan)) sum += _weights[static_cast<size_t>(stone)];
    return static_cast<float>(sum);
}

// The floor rules up to a total of 100; a total of 1000 gives 0.01.
float WeightsPans::Tolerance(float total) { return std::max(1e-3f, std::fabs(total) * 1e-5f); }

bool WeightsPans::IsBalanced() const {
    std::vector<float> sums;
    for (int pan = 0; pan < PanCount(); ++pan) sums.push_back(Sum(pan));
    return PansBalance(sums, Total());
}

bool PansBalance(const std::vector<float>& panSums, float total) {
    if (panSums.size() < 2) return false;
    const float tolerance = WeightsPans::Tolerance(total);
    const float target = total / static_cast<float>(panSums.size());
    double sum = 0;
    for (float s : panSums) sum += s;
    if (std::fabs(sum - total) > tolerance) return false;
    for (float s : panSums)
        if (std::fabs(s - target) > tolerance) return false;
    return true;
}

std::optional<std::vector<int>> SolveWeights(const std::vector<float>& stoneWeights) {
    const int n = static_cast<int>(stoneWeights.size());
    // 24 stones already mean 2^23 masks, about 8 million splits.
    if (n < 2 || n > 24) return std::nullopt;
    double total = 0;
    for (float w : stoneWeights) total += w;
    const double half = total / 2;
    const double tolerance = WeightsPans::Tolerance(static_cast<float>(total));
    // stone 0 stays in pan 0, which halves the search without losing a split
    for (unsigned mask = 0; mask < (1u << (n - 1)); ++mask) {
        double right = 0;
        for (int i = 1; i < n; ++i) {
            if (mask & (1u << (i - 1))) right += stoneWeights[static_cast<size_t>(i)];
        }
        // For weights 3, 1, 2 half is 3: masks 0, 1 and 2 put 0, 1 and 2 on the right, then mask 3
        // puts 3 there and the pans are 0, 1, 1.
        if (std::fabs(right - half) > tolerance) continue;
        std::vector<int> pans(static_cast<size_t>(n), 0);
        for (int i = 1; i < n; ++i) pans[static_cast<size_t>(i)] = (mask & (1u << (i - 1))) ? 1 : 0;
        return pans;
    }
    return std::nullopt;
}

}  // namespace GameScripts::Weights
