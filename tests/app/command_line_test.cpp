// The game's command line: the device it simulates unless told otherwise, and what --help says.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

const std::vector<std::string> kScenes = {"SplashScene", "GameScene"};

TEST(CommandLine, StartsAsThePhoneUnlessAnotherProfileIsAsked) {
    struct Case {
        std::vector<std::string> args;
        const char* profile;
    };
    // No arguments, or options unrelated to the device, must leave the phone in place; --profile
    // works alone and before another option.
    for (const Case& c : {Case{{}, "phone"}, Case{{"--offscreen"}, "phone"}, Case{{"--screenshot", "a.png"}, "phone"},
                          Case{{"--profile", "tablet"}, "tablet"}, Case{{"--profile", "notch", "--frames", "3"}, "notch"}}) {
        const app::CommandLine line = app::ParseCommandLine(c.args, kScenes, "SplashScene");
        ASSERT_TRUE(line.ok) << line.error;
        EXPECT_EQ(line.profile, c.profile) << testing::PrintToString(c.args);
    }
    // An unknown profile name fails the parse instead of falling back to the phone.
    EXPECT_FALSE(app::ParseCommandLine({"--profile", "watch"}, kScenes, "SplashScene").ok);
    // The names, their order and the default are matched literally, so adding a profile means
    // changing this string.
    EXPECT_NE(app::UsageText(kScenes).find("phone, tablet, notch (default: phone)"), std::string::npos);
}

}  // namespace
