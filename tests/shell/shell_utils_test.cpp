/*
 * Covers the small shell helpers: stepping through a looped range, indenting JSON, switching the
 * view layer, the countdown timer, asking a server for the time and the keyboard height. Timer
 * tests advance time by stepping the host, so a countdown needs no real waiting. The time queries
 * use real sockets on the loopback interface with a server thread inside the test. The timer's
 * clock and the time server settings are static and outlive a test, so the fixtures put them back
 * when they are destroyed.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/platform/json.h"
#include "engine/testing/test_host.h"
#include "shell/core/timer.h"
#include "shell/core/utils.h"

namespace {

using Kestrova::DateTime;
using Shell::Timer;
using Shell::Utils;

// The range runs from `begin` to `begin + count - 1`; `logs` says whether `current` lies outside
// it.
struct StepCase {
    int current, begin, count, next, prev;
    bool logs;
};

TEST(ShellUtilsTest, LoopStepsWrapAroundAndClampOutsiders) {
    engine::testing::TestHost host;
    // An outsider is first moved to the nearest end and then stepped. In 1 to 5, 0 counts as 1 and
    // gives 2 and 5, while 9 counts as 5 and gives 1 and 4. A range of one number steps to itself,
    // and negative ranges work alike: -4 to -2 around -3.
    const StepCase cases[] = {
        {5, 1, 5, 1, 4, false}, {1, 1, 5, 2, 5, false}, {3, 1, 5, 4, 2, false},
        {0, 1, 5, 2, 5, true},  {9, 1, 5, 1, 4, true},  {7, 7, 1, 7, 7, false},
        {-3, -4, 3, -2, -4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        host.ClearLog();
        EXPECT_EQ(Utils::GetLoopNextNumber(c.current, c.begin, c.count), c.next);
        EXPECT_EQ(Utils::GetLoopPrevNumber(c.current, c.begin, c.count), c.prev);
        EXPECT_EQ(host.LogContains("Wrong current number, he will be = from beginNumber to beginNumber + count - 1"),
                  c.logs);
    }
    host.ClearLog();
    // The logged maxNumber is begin + count = 6, one past the last number of the range.
    Utils::GetLoopNextNumber(0, 1, 5);
    EXPECT_TRUE(host.LogContains("currentNumber 0"));
    EXPECT_TRUE(host.LogContains("beginNumber 1"));
    EXPECT_TRUE(host.LogContains("maxNumber 6"));
}

TEST(ShellUtilsTest, EmptyRangeLogsAndGivesTheFirstNumber) {
    engine::testing::TestHost host;
    // With a count of zero or less there is nothing to step through, so both directions give
    // `begin` whatever the current number is.
    for (int count : {0, -2}) {
        EXPECT_EQ(Utils::GetLoopNextNumber(3, 1, count), 1);
        EXPECT_EQ(Utils::GetLoopPrevNumber(3, 1, count), 1);
    }
    EXPECT_TRUE(host.LogContains("Utils : count"));
}

TEST(ShellUtilsTest, JsonIsIndentedOrGivenBack) {
    engine::testing::TestHost host;
    // Numbers keep the digits they were written with (2.50, not 2.5), escapes stay escaped, and an
    // empty object or list stays on one line.
    const std::string expected = "{\n  \"a\": [\n    1,\n    2.50\n  ],\n  \"b\": {},\n  \"c\": \"x\\\"y\"\n}";
    EXPECT_EQ(Utils::JsonPrettify(R"({"a":[1,2.50],"b":{},"c":"x\"y"})"), expected);
    // Keys keep their order in the text; "b" is not sorted behind "a".
    EXPECT_EQ(Utils::FormatJson(R"({"b":[],"a":1})"), "{\n  \"b\": [],\n  \"a\": 1\n}");
    EXPECT_EQ(Utils::JsonPrettify("[]"), "[]");
    // Truncated text, a bare word and empty text cannot be indented and come back unchanged.
    for (const char* bad : {"{\"a\":", "nope", ""}) {
        EXPECT_EQ(Utils::FormatJson(bad), bad);
        EXPECT_EQ(Utils::JsonPrettify(bad), bad);
    }
}

// The indented form of a nest grows with the square of its depth (an 80 KB nest asked for
// 6.8 GB): past the parser's depth limit both give the text back, at the limit both indent it.
TEST(ShellUtilsTest, JsonNestedPastTheDepthLimitIsGivenBack) {
    engine::testing::TestHost host;
    // nest(2) is "[[]]": valid JSON whose length is twice its depth.
    const auto nest = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
    };
    // One past the limit is the first depth refused; 40000 gives the 80 KB text.
    for (int depth : {engine::json::kMaxDepth + 1, 40000}) {
        const std::string text = nest(depth);
        EXPECT_EQ(Utils::FormatJson(text), text) << depth;
        EXPECT_EQ(Utils::JsonPrettify(text), text) << depth;
    }
    // The expected messages spell out 128, so a change of kMaxDepth has to be carried into these
    // strings.
    EXPECT_TRUE(host.LogContains("Utils : FormatJson got text that is not JSON: nested deeper than 128 levels"));
    EXPECT_TRUE(host.LogContains("Utils : JsonPrettify got text nested deeper than 128 levels"));

    const std::string atLimit = nest(engine::json::kMaxDepth);
    const std::string formatted = Utils::FormatJson(atLimit);
    EXPECT_TRUE(formatted.starts_with("[\n  [\n    [\n"));
    EXPECT_EQ(Utils::JsonPrettify(atLimit), formatted);
}

TEST(ShellUtilsTest, ViewLayerTogglesOnlyItsBit) {
    engine::testing::TestHost host;
    engine::LayerMask::Define(20, "GameView");
    auto* camera = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    // Bit 0 belongs to another layer and is set so that a call touching more than bit 20 would
    // show.
    camera->SetCullingMask((1 << 0) | (1 << 20));
    Utils::SetActivateViewLayer(camera, false);
    EXPECT_EQ(camera->cullingMask(), 1 << 0);
    Utils::SetActivateViewLayer(camera, true);
    EXPECT_EQ(camera->cullingMask(), (1 << 0) | (1 << 20));
    // From here the name GameView no longer resolves; the call must then leave the mask as it is
    // and say so in the log.
    engine::LayerMask::Define(20, "");
    Utils::SetActivateViewLayer(camera, false);
    EXPECT_EQ(camera->cullingMask(), (1 << 0) | (1 << 20));
    EXPECT_TRUE(host.LogContains("Utils : no layer named GameView"));
}

// ---- countdown ----

class TimerTest : public ::testing::Test {
protected:
    // The clock set by the background test captures a local variable by reference, so it must not
    // stay installed after that test.
    ~TimerTest() override { Timer::SetClock({}); }
    engine::testing::TestHost host_;
};

TEST_F(TimerTest, ZeroSecondsTicksMinusOneThenEnds) {
    std::vector<int> ticks;
    int ends = 0;
    // Create does not start the countdown: the half second stepped before StartTimer brings no
    // tick.
    Timer* timer = Timer::Create(0, [&] { ++ends; });
    EXPECT_EQ(timer->gameObject()->name(), "timer");
    timer->SetTickCallback([&](int32_t t) { ticks.push_back(t); });
    host_.StepSeconds(0.5f);
    EXPECT_TRUE(ticks.empty());
    timer->StartTimer();
    host_.StepSeconds(1.1f);
    // A second passes, the count drops by one and is then reported. The end comes when it falls
    // below zero, so a timer of 0 seconds still takes one second and ticks -1.
    EXPECT_EQ(ticks, std::vector<int>{-1});
    EXPECT_EQ(ends, 1);
}

TEST_F(TimerTest, CountsDownAndEndsOneSecondLate) {
    std::vector<int> ticks;
    int ends = 0;
    Timer* timer = Timer::Create(2, [&] { ++ends; });
    timer->SetTickCallback([&](int32_t t) { ticks.push_back(t); });
    timer->StartTimer();
    host_.StepSeconds(2.5f);
    // From 2 the ticks are 1 after the first second, 0 after the second and -1 after the third,
    // which also ends the timer. At 2.5 seconds the end is therefore still to come.
    EXPECT_EQ(ticks, (std::vector<int>{1, 0}));
    EXPECT_EQ(ends, 0);
    host_.StepSeconds(1.0f);
    EXPECT_EQ(ticks, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(ends, 1);
}

TEST_F(TimerTest, StopKeepsTheSecondsAndLoopingResetRestartsFromThem) {
    std::vector<int> ticks;
    Timer* timer = Timer::Create(5, nullptr);
    timer->SetTickCallback([&](int32_t t) { ticks.push_back(t); });
    timer->StartTimer();
    // Two whole seconds pass, taking the count from 5 to 3; the time stepped while stopped takes
    // nothing off.
    host_.StepSeconds(2.2f);
    timer->StopTimer();
    EXPECT_FALSE(timer->IsStarted());
    host_.StepSeconds(3.0f);
    EXPECT_EQ(timer->TotalTime(), 3);
    timer->ResetTimer();
    EXPECT_FALSE(timer->IsStarted());
    // Without looping, ResetTimer leaves the timer stopped. With it the countdown starts again
    // from the 3 seconds left, not from the original 5, so the next tick is 2.
    timer->SetLoop(true);
    timer->ResetTimer();
    EXPECT_TRUE(timer->IsStarted());
    host_.StepSeconds(1.1f);
    EXPECT_EQ(ticks, (std::vector<int>{4, 3, 2}));
}

TEST_F(TimerTest, BackgroundTimeIsTakenFromTheSecondsLeft) {
    struct Case {
        int64_t awayMs;
        int32_t left;
    };
    // Part seconds away are dropped: 30.7 s takes 30 from 100 and leaves 70. More time away than
    // is left stops at 0 instead of going negative.
    for (const Case c : {Case{30700, 70}, Case{200000, 0}}) {
        SCOPED_TRACE(c.awayMs);
        int64_t nowMs = 1700000000000;
        // The clock reads `nowMs` by reference, so changing the variable between pause and resume
        // is what makes time pass.
        Timer::SetClock([&] {
            DateTime t;
            DateTime::TryFromUnixMilliseconds(nowMs, Kestrova::DateTimeKind::Local, t);
            return t;
        });
        int ends = 0;
        std::vector<int> ticks;
        Timer* timer = Timer::Create(100, [&] { ++ends; });
        timer->SetTickCallback([&](int32_t t) { ticks.push_back(t); });
        timer->StartTimer();
        host_.engine().SetApplicationPaused(true);
        nowMs += c.awayMs;
        host_.engine().SetApplicationPaused(false);
        EXPECT_EQ(timer->TotalTime(), c.left);
        EXPECT_TRUE(host_.LogContains("Timer : OnApplicationPause True"));
        EXPECT_TRUE(host_.LogContains("Timer : _totalTime " + std::to_string(c.left)));
        // A timer brought to 0 in the background is not ended on resume; it behaves like one
        // created with 0 seconds and ends a second later with tick -1.
        if (c.left == 0) {
            host_.StepSeconds(1.1f);
            EXPECT_EQ(ticks, std::vector<int>{-1});
            EXPECT_EQ(ends, 1);
        }
        // The timer has to be gone before the next case pauses the application, or it would react
        // to that pause too.
        timer->Destroy();
        host_.Step();
    }
}

TEST_F(TimerTest, PauseOfAStoppedTimerOnlyLogs) {
    Timer* timer = Timer::Create(10, nullptr);
    host_.engine().SetApplicationPaused(true);
    host_.engine().SetApplicationPaused(false);
    EXPECT_EQ(timer->TotalTime(), 10);
    EXPECT_TRUE(host_.LogContains("Timer : OnApplicationPause False"));
    // A timer that was not started takes nothing off on resume, so the line with the new total is
    // missing.
    EXPECT_FALSE(host_.LogContains("Timer : _totalTime"));
}

// ---- network time against a loopback server ----

// Serves one connection on 127.0.0.1 with `reply`, or holds it open silently.
class FakeDaytimeServer {
public:
    FakeDaytimeServer(std::string reply, bool silent) : reply_(std::move(reply)), silent_(silent) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        // The address was bound with port 0, which lets the system pick a free one; getsockname
        // reads back which.
        socklen_t len = sizeof(addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Listening starts before the constructor returns, so a client may connect at once: the
        // system queues the connection until the thread accepts it.
        listen(fd_, 1);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeDaytimeServer() {
        // The order matters: the flag lets Serve leave its loop, the join waits for that, and only
        // then may the socket the thread accepts on be closed.
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    uint16_t port() const { return port_; }

private:
    void Serve() {
        // Accept gives up after 100 ms so that the loop can look at `stop_`. With 50 rounds the
        // thread ends after about 5 seconds even if no client comes.
        timeval tv{0, 100000};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        for (int i = 0; i < 50 && !stop_; ++i) {
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            // MSG_NOSIGNAL turns a write to a client that has hung up into an error instead of a
            // signal that would end the test process.
            if (!silent_) send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            // Holds the connection open for up to 50 * 10 ms, longer than the 300 ms the client
            // waits, so the client meets its own time-out and not a closed connection.
            for (int k = 0; silent_ && k < 50 && !stop_; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            close(client);
            return;
        }
    }
    std::string reply_;
    bool silent_;
    int fd_ = -1;
    uint16_t port_ = 0;
    // Atomic because the test's thread writes it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class TimeQueryTest : public ::testing::Test {
protected:
    // A short time-out keeps the case with the silent server quick.
    TimeQueryTest() { Utils::SetTimeServerTimeoutMs(300); }
    ~TimeQueryTest() override {
        Utils::SetTimeServer(std::string(Utils::kDefaultTimeServer));
        Utils::SetTimeServerTimeoutMs(3000);
    }
    engine::testing::TestHost host_;
};

TEST_F(TimeQueryTest, ValidReplyGivesTheServerTimeInLocalTime) {
    // The two-digit year 24 is read as 2024, and the time in the reply is UTC. The result is local
    // time, so it is converted back before comparing, which keeps the test independent of the
    // machine's time zone.
    FakeDaytimeServer server("\n60312 24-01-15 10:20:30 00 0 0 123.4 UTC(TEST) * \n", false);
    Utils::SetTimeServer("127.0.0.1", server.port());
    DateTime day;
    ASSERT_TRUE(Utils::TryGetCurrentTime(day));
    DateTime utc = day.ToUniversalTime();
    EXPECT_EQ(day.kind(), Kestrova::DateTimeKind::Local);
    EXPECT_EQ(utc.year(), 2024);
    EXPECT_EQ(utc.month(), 1);
    EXPECT_EQ(utc.day(), 15);
    EXPECT_EQ(utc.hour(), 10);
    EXPECT_EQ(utc.minute(), 20);
    EXPECT_EQ(utc.second(), 30);
}

TEST_F(TimeQueryTest, BadRepliesAndDeadServersGiveFalseWithTheLocalTime) {
    struct Case {
        const char* name;
        std::string reply;
        bool silent;
    };
    // The replies fail in different ways: one breaks off after the time, one holds no date, one is
    // well formed but names month 13 and day 45, and one does not come at all.
    const Case cases[] = {
        {"short", "\n60312 24-01-15 10:20:30", false},
        {"garbage", "\nhello there, this is not a date at all\n", false},
        {"impossible date", "\n60312 24-13-45 10:20:30 00 0 0 123.4 UTC\n", false},
        {"silent", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDaytimeServer server(c.reply, c.silent);
        Utils::SetTimeServer("127.0.0.1", server.port());
        // On failure the out value is the local clock's time, so it must lie between this moment
        // and a few seconds later; the bound leaves room for the time-out.
        DateTime before = DateTime::Now();
        DateTime day;
        EXPECT_FALSE(Utils::TryGetCurrentTime(day));
        EXPECT_GE(day, before);
        EXPECT_LE(day.unixMilliseconds() - before.unixMilliseconds(), 5000);
    }
}

TEST_F(TimeQueryTest, RefusedConnectionGivesFalse) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    uint16_t port = ntohs(addr.sin_port);
    // The port was free a moment ago and nobody listens on it, so connecting to it is refused at
    // once rather than timing out.
    close(fd);
    Utils::SetTimeServer("127.0.0.1", port);
    DateTime day;
    EXPECT_FALSE(Utils::TryGetCurrentTime(day));
}

// The desktop shows no on-screen keyboard; a screen of no height gives ratio 0, not NaN.
TEST(MobileUtilitiesTest, TheDesktopKeyboardTakesNoPartOfAnyScreen) {
    for (int height : {1920, 0}) {
        SCOPED_TRACE(height);
        engine::testing::TestHost host({.screen_height = height});
        // Confirms that the host took the height of 0; otherwise the ratio check would not test a
        // division by zero.
        ASSERT_EQ(engine::Screen::height(), height);
        for (bool includeInput : {true, false}) {
            EXPECT_EQ(Shell::MobileUtilities::GetKeyboardHeight(includeInput), 0);
            EXPECT_EQ(Shell::MobileUtilities::GetKeyboardHeightRatio(includeInput), 0.0f);
        }
    }
}

}  // namespace
