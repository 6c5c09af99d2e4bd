// The ball-sort rules on plain numbers: which moves carry how many balls, the win, the solver,
// the level record's decoding and its errors, the colours and the generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/testing/test_host.h"
#include "quendle/games/sort/sort_level.h"
#include "quendle/games/sort/sort_rules.h"

namespace {

using namespace GameScripts::Sort;

// Whether any sequence of moves solves the tubes, searched depth first with moves onto a ball of
// the same colour tried first: the generator's larger levels are past the fewest-moves solver.
// Nothing (not known) when the search grows past `limit` positions.
std::optional<bool> Solvable(const Tubes& start, int capacity, size_t limit = 2'000'000) {
    // A position whatever the tubes' order: each tube's balls as bytes, sorted, joined.
    auto key = [](const Tubes& tubes) {
        // An id becomes a single char here, so the key is sound only for ids that fit in a byte
        // and differ from '|' (124). The generated levels stay within 1 to kBallColorCount.
        std::vector<std::string> each;
        for (const auto& tube : tubes) each.emplace_back(tube.begin(), tube.end());
        // Tubes are interchangeable, so [1] [2] and [2] [1] get the same key and are searched
        // once.
        std::sort(each.begin(), each.end());
        std::string joined;
        for (const auto& t : each) joined += t + '|';
        return joined;
    };
    std::unordered_set<std::string> seen;
    // Used as a stack: the position pushed last is taken next, which makes the search depth first.
    std::vector<Tubes> open{start};
    while (!open.empty()) {
        Tubes here = std::move(open.back());
        open.pop_back();
        if (IsSolved(here)) return true;
        // A position can be pushed several times before it is first taken, so repeats are dropped
        // here. This is also what ends the loop when moves undo each other.
        if (!seen.insert(key(here)).second) continue;
        // Giving up is kept apart from `false`, which means that the search ran dry.
        if (seen.size() > limit) return std::nullopt;
        const int n = static_cast<int>(here.size());
        // The order looks reversed but is not: moves into empty tubes are pushed first and moves
        // onto a colour last, so the latter come off the stack first.
        for (bool ontoColour : {false, true}) {
            for (int from = 0; from < n; ++from) {
                const auto& src = here[static_cast<size_t>(from)];
                // a tube of one colour gains nothing by moving into an empty one
                const bool oneColour = std::count(src.begin(), src.end(), src.empty() ? 0 : src.front()) ==
                                       static_cast<long>(src.size());
                // An empty source also counts as one colour (0 balls of 0), so it is skipped here.
                // In the other round ApplyMove turns it down.
                if (oneColour && !ontoColour) continue;
                for (int to = 0; to < n; ++to) {
                    // Each round keeps one kind of target: with ontoColour false only empty tubes
                    // get past this line, with true only tubes holding balls.
                    if (here[static_cast<size_t>(to)].empty() == ontoColour) continue;
                    Tubes next = here;
                    // The move is made on a copy, so `here` stays intact for the next target.
                    // Refused pairs, a tube onto itself among them, are not pushed.
                    if (ApplyMove(next, capacity, {from, to})) open.push_back(std::move(next));
                }
            }
        }
    }
    // The stack is empty, so each position the search could reach has been looked at without a
    // win.
    return false;
}

// `carried` is the number of balls that move; when it is 0, `after` repeats `tubes`.
struct MoveCase {
    const char* name;
    Tubes tubes;
    int capacity;
    SortMove move;
    int carried;
    Tubes after;
};

TEST(SortRulesTest, AMoveCarriesTheTopRunAsFarAsTheTargetHasRoom) {
    const MoveCase cases[] = {
        {"onto an empty tube", {{1, 2}, {}}, 3, {0, 1}, 1, {{1}, {2}}},
        {"onto the same colour", {{1, 2}, {3, 2}}, 3, {0, 1}, 1, {{1}, {3, 2, 2}}},
        {"onto another colour", {{1, 2}, {3, 1}}, 3, {0, 1}, 0, {{1, 2}, {3, 1}}},
        {"a run of three together", {{1, 2, 2, 2}, {}}, 4, {0, 1}, 3, {{1}, {2, 2, 2}}},
        {"a run cut by the room left", {{1, 2, 2, 2}, {3, 2}}, 4, {0, 1}, 2, {{1, 2}, {3, 2, 2, 2}}},
        {"onto a full tube of its colour", {{1, 2}, {2, 2, 2}}, 3, {0, 1}, 0, {{1, 2}, {2, 2, 2}}},
        {"from an empty tube", {{}, {1}}, 3, {0, 1}, 0, {{}, {1}}},
        {"onto itself", {{1, 1}, {}}, 3, {0, 0}, 0, {{1, 1}, {}}},
        {"to a tube that does not exist", {{1}, {}}, 3, {0, 5}, 0, {{1}, {}}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The number carried is the smaller of the top run and the room left. Three 2s going to
        // [3, 2] with capacity 4 find room for 2, so one stays behind in [1, 2].
        EXPECT_EQ(MovableBalls(c.tubes, c.capacity, c.move), c.carried);
        Tubes tubes = c.tubes;
        // ApplyMove works on a copy and must return true just when balls move. The comparison
        // below also shows that a refused move leaves both tubes untouched.
        EXPECT_EQ(ApplyMove(tubes, c.capacity, c.move), c.carried > 0);
        EXPECT_EQ(tubes, c.after);
    }
}

TEST(SortRulesTest, TheLevelIsWonWhenNoTubeMixesAndNoColourIsSplit) {
    const std::pair<Tubes, bool> cases[] = {
        {{{1, 1, 1}, {2, 2, 2}, {}}, true},
        {{{1, 1}, {2, 2, 2}, {}}, true},  // a tube need not be full
        {{{1, 1}, {1}, {2, 2, 2}}, false},
        {{{1, 1, 1}, {2, 2}, {2}}, false},
        {{{1, 2}, {1, 2}, {}}, false},
    };
    // No capacity is passed, so being full plays no part. [1, 1] [1] [2, 2, 2] fails although no
    // tube mixes, because colour 1 sits in two tubes.
    for (const auto& [tubes, won] : cases) EXPECT_EQ(IsSolved(tubes), won);
}

TEST(SortRulesTest, TheSolverFindsTheFewestMovesAndGivesUpOnADeadLevel) {
    const Tubes level{{1, 2, 1}, {2, 1, 2}, {}};
    auto moves = SolveSort(level, 3);
    ASSERT_TRUE(moves);
    Tubes tubes = level;
    // The moves are only valid in sequence: each one is applied to the board the one before it
    // left.
    for (const SortMove& m : *moves) ASSERT_TRUE(ApplyMove(tubes, 3, m));
    EXPECT_TRUE(IsSolved(tubes));
    // every shorter sequence fails: a breadth-first check by brute force over two moves
    for (int a = 0; a < 9 && moves->size() > 2; ++a)
        for (int b = 0; b < 9; ++b) {
            // One number from 0 to 8 stands for a pair of the three tubes, source a / 3 and target
            // a % 3: 5 means from tube 1 to tube 2. Pairs the rules refuse are passed over.
            Tubes t = level;
            if (ApplyMove(t, 3, {a / 3, a % 3}) && ApplyMove(t, 3, {b / 3, b % 3})) {
                EXPECT_FALSE(IsSolved(t));
            }
        }
    EXPECT_FALSE(SolveSort({{1, 2}, {2, 1}}, 2)) << "full tubes and no room: nothing moves";
    // A board already solved gives a list of no moves, which is not the same as the missing value
    // for a dead board above.
    EXPECT_EQ(SolveSort({{5, 5}, {}}, 2)->size(), 0u);
    // ids far apart and above one byte are still told apart
    EXPECT_TRUE(SolveSort({{300, 7}, {7, 300}, {}}, 2));
}

TEST(SortRulesTest, BallColoursAreTwelveDistinctOnesAndBlackForTheRest) {
    EXPECT_EQ(BallColor(8), (engine::Color{1, 199 / 255.0f, 0, 1}));
    EXPECT_EQ(BallColor(1), (engine::Color{96 / 255.0f, 161 / 255.0f, 221 / 255.0f, 1}));
    // The first ids outside either end, and a negative one, must fall back to opaque black and to
    // no mark, not read past a table.
    for (int id : {0, -1, kBallColorCount + 1}) {
        EXPECT_EQ(BallColor(id), (engine::Color{0, 0, 0, 1})) << id;
        EXPECT_STREQ(BallMarkPicture(id), "") << id;
    }
    // A set drops repeats, so its size equals the colour count only if no two colours share a
    // picture.
    std::set<std::string> marks;
    for (int a = 1; a <= kBallColorCount; ++a) {
        marks.insert(BallMarkPicture(a));
        // Starting at a + 1 compares each pair once and keeps a colour from being measured against
        // itself.
        for (int b = a + 1; b <= kBallColorCount; ++b) {
            const engine::Color x = BallColor(a), y = BallColor(b);
            // The differences of the three channels are added up. The bound of 0.15 is about 38
            // steps out of 255, spread over red, green and blue.
            const float d = std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
            EXPECT_GT(d, 0.15f) << a << " and " << b << " draw alike";
        }
    }
    EXPECT_EQ(marks.size(), static_cast<size_t>(kBallColorCount)) << "every colour has a mark of its own";
}

// `tubes` is compared only where `ok` is true; rejected records leave it empty.
struct DecodeCase {
    const char* name;
    const char* text;
    bool ok;
    Tubes tubes;
};

TEST(SortLevelTest, RecordsDecodeOrAreTurnedDownWithTheReason) {
    const DecodeCase cases[] = {
        {"empty tubes written both ways", R"({"balls": [[1, 2, 1], [0, 0, 0], []], "maxPlaces": 3})", true,
         {{1, 2, 1}, {}, {}}},
        {"a gap closes up", R"({"balls": [[2, 0, 3]], "maxPlaces": 3})", true, {{2, 3}}},
        {"keys differing only in case", R"({"Balls": [[4]], "MaxPlaces": 1, "LevelType": "Sort"})", true, {{4}}},
        {"more balls than the capacity", R"({"balls": [[1, 1, 1, 1]], "maxPlaces": 3})", false, {}},
        {"no capacity", R"({"balls": [[1]], "maxPlaces": 0})", false, {}},
        {"a negative capacity", R"({"balls": [[1]], "maxPlaces": -2})", false, {}},
        {"the largest capacity drawn", R"({"balls": [[1]], "maxPlaces": 16})", true, {{1}}},
        {"a capacity no board can show", R"({"balls": [[1]], "maxPlaces": 17})", false, {}},
        {"a capacity that overflows the layout", R"({"balls": [[1]], "maxPlaces": 2147483647})", false, {}},
        {"a capacity that is no integer", R"({"balls": [[1]], "maxPlaces": 2.5})", false, {}},
        {"a ball that is no number", R"({"balls": [[1, "x"]], "maxPlaces": 3})", false, {}},
        {"no balls", R"({"maxPlaces": 3})", false, {}},
        {"no JSON", R"({"balls": [[1)", false, {}},
    };
    // One host spans all the cases, so the message logged by the rejected four-ball record can
    // still be found after the loop.
    engine::testing::TestHost host;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a reason left by an earlier record cannot pass for this one's.
        std::string error;
        auto level = GameScripts::DecodeLevelText<SortLevelJSON>(c.text, "Levels/Sort/1/levelJSON", &error);
        EXPECT_EQ(level.has_value(), c.ok) << error;
        if (level) {
            // Tubes() drops zeros and closes the gap: [2, 0, 3] becomes [2, 3] and [0, 0, 0] an
            // empty tube.
            EXPECT_EQ(level->Tubes(), c.tubes);
        }
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_TRUE(host.LogContains("lists 4 balls for a capacity of 3"));
}

TEST(SortGeneratorTest, GeneratedLevelsHaveRoomEmptyTubesAndOnlyColoursOfTheirOwn) {
    engine::testing::TestHost host;
    // The search is tried on one dead and one solvable board first, since the verdict on each
    // generated level rests on it.
    ASSERT_EQ(Solvable({{1, 2}, {2, 1}}, 2), std::optional<bool>(false)) << "full tubes with no move";
    ASSERT_EQ(Solvable({{1, 2}, {2, 1}, {}}, 2), std::optional<bool>(true));
    // Past difficulty 9 the colours and the capacity no longer grow. A level dealt again (the
    // same seed past that difficulty) is searched once.
    std::map<Tubes, std::optional<bool>> searched;
    // The last two difficulties, 10 and 40, lie past the point where levels stop growing.
    for (int difficulty : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40}) {
        SCOPED_TRACE(difficulty);
        for (int seed = 1; seed <= 20; ++seed) {
            // Seeding right before the call makes the level depend on the seed and difficulty
            // alone, so a failure can be dealt again from the message.
            engine::Random::InitState(seed);
            const SortLevelJSON level = SortGenerator().GenerateLevel(difficulty);
            EXPECT_TRUE(level.Validate().empty()) << level.Validate();
            // Difficulty 1 gives 4 colours and a capacity of 3. The 12 colours are reached at
            // difficulty 9, and 40 gives no more.
            const int colours = std::min(difficulty + 3, kBallColorCount);
            const int capacity = std::min(difficulty + 2, SortGenerator::kMaxGeneratedCapacity);
            EXPECT_EQ(level.maxPlaces, capacity);
            ASSERT_EQ(level.balls.size(), static_cast<size_t>(colours + SortGenerator::kEmptyTubes));
            std::map<int, int> counts;
            for (size_t t = 0; t < level.balls.size(); ++t) {
                const auto& tube = level.balls[t];
                // Filled tubes come first, each up to its capacity, and the empty ones stand at
                // the end.
                EXPECT_EQ(tube.size(), t < static_cast<size_t>(colours) ? static_cast<size_t>(capacity) : 0u);
                for (int id : tube) ++counts[id];
            }
            EXPECT_EQ(counts.size(), static_cast<size_t>(colours));
            for (const auto& [id, n] : counts) {
                EXPECT_TRUE(id >= 1 && id <= kBallColorCount) << id;
                // A colour has exactly as many balls as one tube holds, so the solved board fills
                // one tube per colour.
                EXPECT_EQ(n, capacity);
            }
            const Tubes tubes = level.Tubes();
            auto found = searched.find(tubes);
            // The capacity need not be part of the key: the first tube is full in these levels, so
            // equal boards have equal capacities.
            if (found == searched.end()) found = searched.emplace(tubes, Solvable(tubes, level.maxPlaces)).first;
            // A search that gave up fails here too, as no value differs from true.
            EXPECT_EQ(found->second, std::optional<bool>(true)) << "seed " << seed;
        }
    }
}

TEST(SortGeneratorTest, TwoStacksReDealtAlternateTheirTopsAndKeepTheirSizes) {
    engine::testing::TestHost host;
    struct Case {
        std::vector<int> first, second;
        std::vector<int> taken;  // the tops in the order they come off, one from each in turn
    };
    // Once one stack runs out, the other gives all that is left: from [1, 2] and [3, 4, 5, 6] come
    // 2, 6, 1, 5 and then 4, 3.
    for (const Case& c : {Case{{1, 2, 3}, {4, 5, 6}, {3, 6, 2, 5, 1, 4}}, Case{{1, 2}, {3, 4, 5, 6}, {2, 6, 1, 5, 4, 3}}}) {
        // Gives the place of a ball in the order of removal, 0 for the first. It works because no
        // id appears twice in a case.
        auto turn = [&c](int ball) { return std::find(c.taken.begin(), c.taken.end(), ball) - c.taken.begin(); };
        // One seed may by chance fill the first side with the balls in plain order, such as 3, 6,
        // 2, so this is judged over all 40 seeds.
        bool mixed = false;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(seed);
            engine::Random::InitState(seed);
            auto [a, b] = SortGenerator().ShuffledGlasses(c.first, c.second);
            EXPECT_EQ(a.size(), c.first.size());
            EXPECT_EQ(b.size(), c.second.size());
            // Both sides together must hold the balls dealt in, with none lost and none doubled.
            std::multiset<int> all(a.begin(), a.end());
            all.insert(b.begin(), b.end());
            EXPECT_EQ(all, std::multiset<int>(c.taken.begin(), c.taken.end()));
            // Each side is stacked in the order the balls came off.
            for (const auto* side : {&a, &b})
                EXPECT_TRUE(std::is_sorted(side->begin(), side->end(), [&](int x, int y) { return turn(x) < turn(y); }));
            mixed = mixed || a != std::vector<int>(c.taken.begin(), c.taken.begin() + static_cast<long>(a.size()));
        }
        EXPECT_TRUE(mixed) << "the side each ball goes to is drawn";
    }
    // The re-deal logs the two sizes, then each step and the stack it takes from.
    host.ClearLog();
    // Four balls make steps 0 to 3: even steps take from the first stack and odd steps from the
    // second.
    SortGenerator().ShuffledGlasses({1, 2}, {3, 4});
    const std::vector<std::string> expected{"FirstC: 2", "SecondC: 2", "i: 0", "poppingFirst", "i: 1", "poppingSecond",
                                            "i: 2",      "poppingFirst", "i: 3", "poppingSecond"};
    // Keeps just the lines that begin with one of the four prefixes, so other log output does not
    // disturb the comparison.
    std::vector<std::string> lines;
    for (const std::string& line : host.LogLines())
        for (const char* start : {"FirstC: ", "SecondC: ", "i: ", "popping"})
            if (line.rfind(start, 0) == 0) lines.push_back(line);
    EXPECT_EQ(lines, expected);
    // This is the sorted stock before any dealing: one full tube of 3 for each of 4 colours, with
    // no empty tube among them.
    const auto glasses = SortGenerator().GenerateGlasses(4, 3);
    EXPECT_EQ(glasses, (Tubes{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}));
}

}  // namespace
