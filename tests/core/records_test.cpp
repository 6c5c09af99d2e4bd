/*
 * Checks the value records and the object pool through results a caller can observe. The record
 * tests build their values on the spot, from constructors or one parsed JSON document, and share
 * no state. The pool fixture's factory numbers its items from 1, and the items write their hook
 * calls into one journal, so an entry such as fetch2 names both the step and the object. Expected
 * failures are read from the TestHost log.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/utils/data_records.h"
#include "core/utils/objects_pool.h"
#include "engine/testing/test_host.h"

using namespace Kestrova;
using namespace Kestrova::Runtime::Data;
using engine::testing::TestHost;

TEST(CoordTest, ValueEqualityHashAndText) {
    const Coord a(2, 3), b(2, 3), swapped(3, 2);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(swapped));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(a.CloneData().Equals(a));

    struct Case {
        int row, col, hash;
    };
    // The hash is row * 397 with 32-bit wraparound, XORed with col: {2, 3} gives 794 ^ 3 = 793,
    // and in {1, 397} equal bits cancel to 0. INT_MIN * 397 wraps back to INT_MIN, which XOR with
    // -1 turns into INT_MAX. Multiplying as uint32_t avoids signed overflow, which is undefined.
    const Case cases[] = {
        {2, 3, 793},
        {0, 5, 5},
        {1, 397, 0},
        {INT_MAX, 0, static_cast<int>(static_cast<uint32_t>(INT_MAX) * 397u)},  // wraps
        {INT_MIN, -1, static_cast<int>(static_cast<uint32_t>(INT_MIN) * 397u) ^ -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Coord(c.row, c.col).GetHashCode(), c.hash) << c.row << "," << c.col;

    EXPECT_EQ(a.ToString(), "{2, 3}");
    EXPECT_EQ(Coord(-1, 0).ToString(), "{-1, 0}");

    std::unordered_set<Coord> set = {a, b, swapped};
    EXPECT_EQ(set.size(), 2u);
}

TEST(SerializableDateTest, GivesMidnightOfTheDateOrNothing) {
    TestHost host;
    const int thisYear = DateTime::Now().year();
    // With the last argument true the year is an offset from the current one, so 1 means next
    // year; the later cases pass false and give the year outright.
    auto next = SerializableDate(15, 1, 1, true).GetDate();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->year(), thisYear + 1);
    EXPECT_EQ(next->month(), 1);
    EXPECT_EQ(next->day(), 15);
    EXPECT_EQ(next->hour() + next->minute() + next->second(), 0);
    EXPECT_EQ(SerializableDate(15, 1, 1, true).year(), 1);  // the offset as stored

    auto leap = SerializableDate(29, 2, 2024, false).GetDate();
    ASSERT_TRUE(leap);
    EXPECT_EQ(leap->year(), 2024);

    // Month 13, day 0 and 29 February of a common year have no date. Clearing the log per round
    // keeps an earlier message from satisfying the check.
    for (SerializableDate bad : {SerializableDate(1, 13, 2024, false), SerializableDate(0, 5, 2024, false),
                                 SerializableDate(29, 2, 2023, false)}) {
        host.ClearLog();
        EXPECT_FALSE(bad.GetDate());
        EXPECT_TRUE(host.LogContains("SerializableDate : "));
    }
}

TEST(DataRecordsTest, ReadFromConfigurationJson) {
    auto j = nlohmann::json::parse(R"({
        "size": {"row": 4, "col": 6},
        "pitch": {"min": 0.9, "max": 1.1},
        "range": {"min": 2},
        "margin": {"top": 1, "right": 2.5},
        "date": {"_day": 15, "_month": 1, "_year": 2030},
        "achievement": {"_iosAchievementId": "ios.a", "_androidAchievementId": "droid.a"},
        "board": {"_iosLeaderboardId": "ios.b", "_androidLeaderboardId": "droid.b"}
    })");
    Coord size = j["size"].get<Coord>();
    EXPECT_TRUE(size.Equals(Coord(4, 6)));
    auto pitch = j["pitch"].get<FloatRange>();
    EXPECT_FLOAT_EQ(pitch.min, 0.9f);
    EXPECT_FLOAT_EQ(pitch.max, 1.1f);
    // Reads into an existing object, since get would hand back a new one; starting from 7 and 9
    // shows that min alone is overwritten.
    IntRange range(7, 9);
    from_json(j["range"], range);
    EXPECT_EQ(range.min, 2);
    EXPECT_EQ(range.max, 9);  // missing members keep their value
    auto margin = j["margin"].get<Margin>();
    EXPECT_EQ(margin.top, 1);
    EXPECT_EQ(margin.bottom, 0);
    EXPECT_EQ(margin.right, 2.5f);
    auto date = j["date"].get<SerializableDate>();
    EXPECT_EQ(date.GetDate()->year(), 2030);
    // This build is no iOS one.
    EXPECT_EQ(j["achievement"].get<AchievementData>().achievementId(), "droid.a");
    EXPECT_EQ(j["board"].get<LeaderboardData>().leaderboardId(), "droid.b");
}

// ---- pool ----

namespace {

struct Item : IPoolable {
    int id;
    std::vector<std::string>* journal;
    ObjectsPool* owner = nullptr;
    Item(int id, std::vector<std::string>* journal) : id(id), journal(journal) {}
    void Note(const char* what) { journal->push_back(std::string(what) + std::to_string(id)); }
    void OnReturnToPool() override { Note("return"); }
    void OnFetchFromPool() override { Note("fetch"); }
    ObjectsPool* pool() const override { return owner; }
    void SetPool(ObjectsPool* p) override { owner = p; }
    void Cleanup() override { Note("cleanup"); }
};

class PoolTest : public ::testing::Test {
protected:
    // Declared before pool, and so destroyed after it: the factory captures this, and the items
    // keep a raw pointer to journal.
    std::vector<std::string> journal;
    int created = 0;
    ObjectsPool pool{5, [this] { return std::make_shared<Item>(++created, &journal); }};
};

}  // namespace

TEST_F(PoolTest, CreatesOnDemandAndReusesTheLastReturned) {
    EXPECT_EQ(created, 0);
    auto first = pool.GetObject();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first->pool(), &pool);
    auto second = pool.GetObject();
    EXPECT_TRUE(journal.empty());  // new objects are not fetched

    pool.ReturnObject(first);
    pool.ReturnObject(second);
    // Idle objects come out last in, first out: 1 and then 2 went in, so 2 is fetched first and
    // nothing new is created.
    EXPECT_EQ(pool.GetObject(), second);
    EXPECT_EQ(pool.GetObject(), first);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"return1", "return2", "fetch2", "fetch1"}));

    // Returned twice, handed out twice.
    journal.clear();
    // Duplicates are not filtered: two returns of item 1 leave two idle entries, so two callers
    // can end up holding the same object.
    pool.ReturnObject(first);
    pool.ReturnObject(first);
    EXPECT_EQ(pool.GetObject(), first);
    EXPECT_EQ(pool.GetObject(), first);
    EXPECT_EQ(journal, (std::vector<std::string>{"return1", "return1", "fetch1", "fetch1"}));
}

TEST_F(PoolTest, CleanupRunsFromTheTopAndLeavesFetchedObjectsAlone) {
    auto a = pool.GetObject(), b = pool.GetObject(), c = pool.GetObject();
    // Items 1 and 2 become idle while c, item 3, stays out and must not appear among the cleanups.
    pool.ReturnObject(a);
    pool.ReturnObject(b);
    journal.clear();
    pool.Cleanup();
    EXPECT_EQ(journal, (std::vector<std::string>{"cleanup2", "cleanup1"}));
    EXPECT_EQ(pool.idleCount(), 0u);
    EXPECT_EQ(c->pool(), &pool);
    pool.GetObject();
    EXPECT_EQ(created, 4);
}

TEST(ObjectsPoolTest, CreationFunctionGivingNothingIsLogged) {
    TestHost host;
    // A null from the factory reaches the caller as a null pointer besides being logged, so
    // GetObject can return null.
    ObjectsPool pool(0, [] { return std::shared_ptr<IPoolable>(); });
    EXPECT_EQ(pool.GetObject(), nullptr);
    EXPECT_TRUE(host.LogContains("ObjectsPool : "));
}
