/*
 * Applies the ball-sort rules to plain vectors and searches for the shortest solution.
 * MovableBalls decides how much a move carries, and both ApplyMove and the fallback in HintMove
 * rely on it. SolveSort does not call it: it restates the same rule on tubes packed into words, so
 * a change to the rule has to be made in both places. Nothing is kept between calls; each search
 * builds its own tables.
 */
#include "quendle/games/sort/sort_rules.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace GameScripts::Sort {

namespace {

constexpr unsigned char kColors[kBallColorCount][3] = {
    {96, 161, 221}, {111, 217, 74}, {244, 93, 93},  {188, 122, 219}, {255, 147, 48}, {103, 234, 202},
    {255, 167, 209}, {255, 199, 0}, {236, 236, 236}, {40, 72, 170},  {139, 90, 52},  {28, 122, 64},
};

constexpr const char* kMarks[kBallColorCount] = {
    "Sort/mark_1", "Sort/mark_2", "Sort/mark_3",  "Sort/mark_4",  "Sort/mark_5",  "Sort/mark_6",
    "Sort/mark_7", "Sort/mark_8", "Sort/mark_9", "Sort/mark_10", "Sort/mark_11", "Sort/mark_12",
};

// The solver packs a tube into one word, a byte per ball from the bottom, so capacities up to
// eight and up to 255 colours fit.
constexpr size_t kMaxSolverColors = 255;
constexpr int kMaxSolverCapacity = 8;

using Word = uint64_t;

// Counts bytes from the bottom up to the first zero one, so 0x020101 gives 3. This needs colour
// bytes that start at 1 and a stack without gaps.
int Count(Word tube) {
    int n = 0;
    while (n < kMaxSolverCapacity && ((tube >> (8 * n)) & 0xff)) ++n;
    return n;
}
int At(Word tube, int i) { return static_cast<int>((tube >> (8 * i)) & 0xff); }

// The result depends on the order of the words, so boards that differ only in tube order must be
// sorted before they are hashed. A collision costs time only, since the set still compares the
// whole vectors.
struct StateHash {
    size_t operator()(const std::vector<Word>& words) const {
        uint64_t h = 1469598103934665603ull;
        for (Word w : words) h = (h ^ w) * 1099511628211ull + (h >> 29);
        return static_cast<size_t>(h);
    }
};


}  // namespace

engine::Color BallColor(int representation) {
    if (representation < 1 || representation > kBallColorCount) return {0, 0, 0, 1};
    const unsigned char* c = kColors[representation - 1];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
}

const char* BallMarkPicture(int representation) {
    if (representation < 1 || representation > kBallColorCount) return "";
    return kMarks[representation - 1];
}

// The size test comes before back() is read, so an empty tube gives 0. {2, 1, 1} gives 2.
int TopRun(const std::vector<int>& tube) {
    int n = 0;
    while (n < static_cast<int>(tube.size()) && tube[tube.size() - 1 - static_cast<size_t>(n)] == tube.back()) ++n;
    return n;
}

int MovableBalls(const Tubes& tubes, int capacity, SortMove move) {
    const int count = static_cast<int>(tubes.size());
    if (move.from == move.to || move.from < 0 || move.to < 0 || move.from >= count || move.to >= count) return 0;
    const auto& src = tubes[static_cast<size_t>(move.from)];
    const auto& dst = tubes[static_cast<size_t>(move.to)];
    if (src.empty()) return 0;
    if (!dst.empty() && dst.back() != src.back()) return 0;
    const int room = capacity - static_cast<int>(dst.size());
    // With capacity 4, {3, 5, 5} onto {5, 5, 5} has a run of 2 but room for 1, so one ball moves.
    // The lower bound of 0 covers a target that already holds more than the capacity.
    return std::max(0, std::min(TopRun(src), room));
}

bool ApplyMove(Tubes& tubes, int capacity, SortMove move) {
    const int k = MovableBalls(tubes, capacity, move);
    if (k == 0) return false;
    auto& src = tubes[static_cast<size_t>(move.from)];
    auto& dst = tubes[static_cast<size_t>(move.to)];
    // A nonzero k means that the two tubes differ, so the insert never copies from the vector it
    // is growing.
    dst.insert(dst.end(), src.end() - k, src.end());
    src.resize(src.size() - static_cast<size_t>(k));
    return true;
}

bool IsSolved(const Tubes& tubes) {
    std::vector<int> seen;
    for (const auto& tube : tubes) {
        if (tube.empty()) continue;
        // A tube need not be full: {4, 4} passes at capacity 4 as long as no other tube holds
        // colour 4.
        if (TopRun(tube) != static_cast<int>(tube.size())) return false;
        if (std::find(seen.begin(), seen.end(), tube.front()) != seen.end()) return false;
        seen.push_back(tube.front());
    }
    return true;
}

std::optional<std::vector<SortMove>> SolveSort(const Tubes& level, int capacity) {
    // Tested before the capacity, so a solved board gives an empty path even for a capacity the
    // search refuses.
    if (IsSolved(level)) return std::vector<SortMove>{};
    if (capacity < 1 || capacity > kMaxSolverCapacity) return std::nullopt;
    // Colour ids renumbered 1, 2, ... so that each fits one byte.
    std::vector<int> ids;
    const size_t n = level.size();
    std::vector<Word> start(n, 0);
    for (size_t t = 0; t < n; ++t) {
        if (static_cast<int>(level[t].size()) > capacity) return std::nullopt;
        for (size_t i = 0; i < level[t].size(); ++i) {
            auto it = std::find(ids.begin(), ids.end(), level[t][i]);
            if (it == ids.end()) it = ids.insert(ids.end(), level[t][i]);
            // The index is stored plus one because a zero byte means no ball. {7, 7, 3} becomes
            // the bytes 1, 1, 2 from the bottom, which is 0x020101.
            start[t] |= static_cast<Word>(it - ids.begin() + 1) << (8 * i);
        }
    }
    if (ids.size() > kMaxSolverColors) return std::nullopt;

    struct Node {
        int parent;
        SortMove move;
    };
    // States keep the caller's tube order, so the indices in the recorded moves fit the real
    // board. Only the keys in the seen set are sorted.
    std::vector<Word> states = start;  // node k's tubes at [k * n, (k + 1) * n)
    std::vector<Node> nodes{{-1, {}}};
    auto canonical = [](std::vector<Word> words) {
        std::sort(words.begin(), words.end());
        return words;
    };
    std::unordered_set<std::vector<Word>, StateHash> seen{canonical(start)};
    auto solved = [n](const Word* tubes) {
        std::vector<int> colours;
        for (size_t t = 0; t < n; ++t) {
            const int count = Count(tubes[t]);
            if (count == 0) continue;
            for (int i = 1; i < count; ++i)
                if (At(tubes[t], i) != At(tubes[t], 0)) return false;
            if (std::find(colours.begin(), colours.end(), At(tubes[t], 0)) != colours.end()) return false;
            colours.push_back(At(tubes[t], 0));
        }
        return true;
    };
    std::vector<Word> next(n);
    // The node list doubles as the queue and grows inside the loop, so it is walked by index. When
    // no solution exists, the loop ends only after every state it can reach has been expanded.
    for (size_t at = 0; at < nodes.size(); ++at) {
        // A copy, because appending to states below may reallocate it.
        const std::vector<Word> here(states.begin() + static_cast<std::ptrdiff_t>(at * n),
                                     states.begin() + static_cast<std::ptrdiff_t>((at + 1) * n));
        for (size_t from = 0; from < n; ++from) {
            const int srcCount = Count(here[from]);
            if (srcCount == 0) continue;
            const int top = At(here[from], srcCount - 1);
            int run = 1;
            while (run < srcCount && At(here[from], srcCount - 1 - run) == top) ++run;
            // A finished tube never needs to move, nor a whole one-colour tube into an empty one.
            if (run == srcCount && srcCount == capacity) continue;
            for (size_t to = 0; to < n; ++to) {
                if (to == from) continue;
                const int dstCount = Count(here[to]);
                // An empty target is skipped when the source has one colour only; any other target
                // is skipped when its top colour differs.
                if (dstCount == 0 ? run == srcCount : At(here[to], dstCount - 1) != top) continue;
                const int k = std::min(run, capacity - dstCount);
                if (k <= 0) continue;
                next = here;
                for (int i = 0; i < k; ++i) {
                    // Takes the ball from the top down. With srcCount 3 and k 1, only byte 2 is
                    // cleared.
                    next[from] &= ~(static_cast<Word>(0xff) << (8 * (srcCount - 1 - i)));
                    next[to] |= static_cast<Word>(top) << (8 * (dstCount + i));
                }
                if (!seen.insert(canonical(next)).second) continue;
                states.insert(states.end(), next.begin(), next.end());
                nodes.push_back({static_cast<int>(at), {static_cast<int>(from), static_cast<int>(to)}});
                // Nodes are created in order of depth, so the first solved one already has the
                // fewest moves and can be returned at once.
                if (!solved(next.data())) continue;
                std::vector<SortMove> path;
                // Follows the parents back to the root, whose parent is -1. This collects the
                // moves last first, hence the reverse.
                for (int k2 = static_cast<int>(nodes.size()) - 1; nodes[static_cast<size_t>(k2)].parent >= 0;
                     k2 = nodes[static_cast<size_t>(k2)].parent)
                    path.push_back(nodes[static_cast<size_t>(k2)].move);
                std::reverse(path.begin(), path.end());
                return path;
            }
        }
    }
    return std::nullopt;
}

std::optional<SortMove> HintMove(const Tubes& tubes, int capacity) {
    if (IsSolved(tubes)) return std::nullopt;
    if (auto moves = SolveSort(tubes, capacity); moves && !moves->empty()) return moves->front();
    const int count = static_cast<int>(tubes.size());
    // Reached when the solver finds no solution or gives up, so this move is legal but need not
    // lead to a win.
    for (int from = 0; from < count; ++from)
        for (int to = 0; to < count; ++to)
            if (MovableBalls(tubes, capacity, {from, to}) > 0) return SortMove{from, to};
    return std::nullopt;
}

}  // namespace GameScripts::Sort
