// Motivation messages: the random pick, the number placeholder and the show routine's fades.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"
#include "shell/ui/motivation_messages.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using Shell::MotivationMessages;
using ShowType = Shell::MotivationMessages::ShowType;

namespace {

// The tests cover message picking on plain objects first and then the view that fades a message in
// and out. MotivationMessages picks a key while remembering the last index, the config finds the
// messages for an occasion, and the view puts the text and a picture on screen. The stored index
// and the conditions persist between calls, so the order of calls within a test matters. Fades are
// checked by stepping the test host to moments just before or after a phase is due to end.
MotivationMessages Messages(std::vector<std::string> keys, bool repeat, int lastIndex = 0) {
    MotivationMessages m;
    for (auto& key : keys) m._motivationMessages.push_back(Shell::MotivationMessage{._key = key});
    m.lastShowedCanBeRepeated = repeat;
    m._lastIndexGettedMessage = lastIndex;
    return m;
}

// Without a localization manager a key reads as itself.
TEST(MotivationMessagesPick, NeverTheLastOneUnlessRepeatingIsAllowed) {
    // The host also collects the log, which the out-of-range check at the end of this test reads.
    engine::testing::TestHost host;
    struct Case {
        std::vector<std::string> keys;
        bool repeat;
        std::vector<std::string> expected;  // empty: any of the keys
    };
    // A single message that may not repeat leaves nothing to pick, because the stored index 0 is
    // that message, so the result is an empty string. With two, avoiding the last one forces
    // strict alternation, which makes the random pick predictable: index 1, then 0, then 1, then
    // 0.
    for (const Case& c : std::vector<Case>{
             {{"kOnly"}, true, {"kOnly", "kOnly", "kOnly", "kOnly"}},
             {{"kOnly"}, false, {"", "", "", ""}},
             {{}, true, {"", "", "", ""}},
             {{"kA", "kB"}, false, {"kB", "kA", "kB", "kA"}},  // the stored index 0 is avoided first
         }) {
        MotivationMessages m = Messages(c.keys, c.repeat);
        std::vector<std::string> got;
        for (int i = 0; i < 4; ++i) got.push_back(m.GetRandomStringKey());
        EXPECT_EQ(got, c.expected);
    }
    // Three messages without repeating: never twice in a row, and every one comes.
    MotivationMessages m = Messages({"k0", "k1", "k2"}, false);
    std::set<std::string> seen;
    // Starts empty, which differs from all three keys, so the first pick passes the comparison.
    std::string previous;
    // With two candidates left at each pick, 60 rounds make it practically impossible for one of
    // the three to be missed.
    for (int i = 0; i < 60; ++i) {
        std::string now = m.GetRandomStringKey();
        EXPECT_NE(now, previous);
        seen.insert(now);
        previous = now;
    }
    EXPECT_EQ(seen.size(), 3u);
    // Index 3 is one past the last of three messages. It yields an empty string and a log line,
    // not an exception.
    EXPECT_EQ(m.GetStringKey(3), "");
    EXPECT_TRUE(host.LogContains("Message key for index = 3 is not exist!"));
}

TEST(MotivationMessagesConfigTest, AMissingOccasionIsNamedAndTheConditionIsMadeOnce) {
    engine::testing::TestHost host;
    Shell::MotivationMessagesConfig config;
    // An occasion without an entry gives a readable text, a duration of 0 and no picture, so
    // callers get values they can use.
    EXPECT_EQ(config.GetRandomString(ShowType::WhenLevelComplete), "Type WhenLevelComplete Not exist in dictionary");
    EXPECT_FLOAT_EQ(config.GetViewDuration(ShowType::WhenLevelComplete), 0);
    EXPECT_FALSE(config.GetRandomImg());

    MotivationMessages m;
    // The value 7 stands for an occasion with no registered condition. The first query answers
    // false and logs, but also stores a base condition, so the same query then succeeds.
    EXPECT_FALSE(m.ConditionForShowIsTrue(static_cast<ShowType>(7)));
    EXPECT_TRUE(host.LogContains("Not exist condition for 7"));
    // Emptying the log here lets the last check cover both the repeated query and the one after
    // Reset.
    host.ClearLog();
    EXPECT_TRUE(m.ConditionForShowIsTrue(static_cast<ShowType>(7)));  // the base condition holds from now on
    m.Reset();
    EXPECT_TRUE(m.ConditionForShowIsTrue(ShowType::WhenLevelComplete));
    EXPECT_FALSE(host.LogContains("Not exist condition"));
}

struct MotivationViewFixture : ::testing::Test {
    engine::testing::TestHost host;
    Shell::MotivationMessagesVC* view = nullptr;
    Text* label = nullptr;
    Image* panel = nullptr;

    void SetUp() override {
        // In this JSON notation a list of pairs that start with a string becomes an object, and
        // other lists become arrays, so the brace depth is significant. The result is one occasion
        // with two messages: index 0 has no placeholder, index 1 has it twice.
        auto config = std::make_shared<Shell::MotivationMessagesConfig>(nlohmann::json{
            {"_motivationMessagesDictionary",
             {{"WhenLevelComplete",
               {{"_viewDuration", 2},
                {"lastShowedCanBeRepeated", true},
                {"_motivationMessages",
                 {{{"_key", "kNoNumber"}}, {{"_key", "{n} in a row, {n}!"}, {"_parameterKey", "{n}"}}}}}}}},
        }.get<Shell::MotivationMessagesConfig>());
        // With a single picture the random choice has only one possible result.
        config->_images = {std::make_shared<Sprite>()};
        BuildDeferred([&] {
            RectTransform* root = ui_test::MakeRect("Motivation", ui_test::MakeCanvas()->transform(), {400, 200});
            panel = root->gameObject()->AddComponent<Image>();
            label = ui_test::MakeGraphic<Text>("Label", root, {400, 100});
            view = root->gameObject()->AddComponent<Shell::MotivationMessagesVC>();
            view->_messageLabel = label;
            view->_image = panel;
            view->_motivationMessagesConfig = config;
            // The root carries the panel and has the label as its child, so listing it alone must
            // fade both.
            view->_rectTransformsForChangeAlpha = {root};
            view->_animTime = 0.5f;
        });
        host.Step();
    }
};

TEST_F(MotivationViewFixture, AMessageFadesInStaysAndFadesOutWithItsNumber) {
    EXPECT_FLOAT_EQ(label->color().a, 0);
    // The view duration of 2 s includes both fades of 0.5 s: alpha rises until 0.5 s, holds until
    // 1.5 s and is back at 0 at 2 s. The checks at 0.55, 1.45 and 2.05 s follow from that, with
    // the tolerance covering the one taken just before the fade-out.
    view->TryShowMessage(ShowType::WhenLevelComplete, 1, true, 5);
    // Both occurrences of the placeholder are replaced, not just the first.
    EXPECT_EQ(label->text(), "5 in a row, 5!");
    EXPECT_TRUE(panel->sprite());
    host.StepSeconds(0.55f);
    EXPECT_NEAR(label->color().a, 1, 1e-3);
    EXPECT_NEAR(panel->color().a, 1, 1e-3);
    host.StepSeconds(0.9f);  // 1.45 s: still held
    EXPECT_NEAR(label->color().a, 1, 1e-3);
    host.StepSeconds(0.6f);  // 2.05 s: faded out
    EXPECT_NEAR(label->color().a, 0, 1e-3);

    // A new message stops the running one at once and fades in from where it is.
    view->TryShowMessage(ShowType::WhenLevelComplete, 0, false, 5);
    EXPECT_EQ(label->text(), "kNoNumber");
    // Half of the 0.5 s fade gives an alpha near 0.5, comfortably above the 0.2 tested below.
    host.StepSeconds(0.25f);
    view->TryShowRandomMessage();
    float alpha = label->color().a;
    EXPECT_GT(alpha, 0.2f);
    host.Step();
    // A fade restarted from zero would drop below the alpha read before this frame.
    EXPECT_GE(label->color().a, alpha);
}

}  // namespace
