// A nest of 60,000 lists overflowed the stack in every reader of outside data that quoted or
// copied the value it did not expect (on the cloud's worker thread for the remote values). Each
// reader now gets nothing from the parse and takes its documented fallback.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/cloud/desktop_cloud_sdk.h"
#include "core/sound/sound_config.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/testing/test_host.h"
#include "pollund/core/levels.h"
#include "shell/core/ranks_config.h"

namespace {

// Well-formed JSON, 60,000 levels deep, so a reader can refuse it only for its depth and not for
// its syntax.
const std::string kNest = std::string(60000, '[') + std::string(60000, ']');

class DeepNestTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets / "Ranks");
        std::filesystem::create_directories(assets / "Sounds");
        // The nest sits under a field of an otherwise ordinary file. The unnamed stream closes at
        // the end of the statement, so the text is on disk before anything loads it.
        std::ofstream(assets / "Ranks" / "RanksConfig.json") << R"({"scoreForOpenRankList": )" + kNest + "}";
        std::ofstream(assets / "Sounds" / "Tap.json") << R"({"audioClips": )" + kNest + "}";
        engine::Application::SetAssetsPath(assets);
        // Without this, a config cached from the usual assets could be returned in place of the
        // nested file. TearDown clears again so that later tests don't see these assets.
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Application::SetAssetsPath({});
        engine::Resources::ClearCache();
    }

    // Must stay declared before assets, whose initializer calls dataDir(); members are built in
    // declaration order.
    engine::testing::TestHost host;
    std::filesystem::path assets = host.dataDir() / "assets";
};

TEST_F(DeepNestTest, ReadersOfOutsideDataRefuseItWithTheirFallback) {
    struct Case {
        const char* name;
        std::function<bool()> refused;
        // Null means that no message is checked for this reader.
        const char* logged;
    };
    const Case cases[] = {
        {"remote values",
         [] { return !Rezuvoro::Managers::ZubFirebase::DesktopCloudSdk::ParseRemoteValues(R"({"k": )" + kNest + "}", "remote.json"); },
         "DesktopCloudSdk : remote.json is not a JSON object of remote values; the fetch fails"},
        {"Pollund levels file", [] { return !Kestrova::BaseLevelsConfig::SplitLevels("[" + kNest + "]"); }, nullptr},
        {"Pollund level record",
         [] { return !Kestrova::LevelRecordReader("Kind").Parse(R"({"boardRows": )" + kNest + "}"); },
         "Kind : Level text is not a JSON object"},
        {"ranks config", [] { return !engine::Resources::LoadConfig<Shell::RanksConfig>("Ranks/RanksConfig"); },
         "Resources : cannot parse 'Ranks/RanksConfig.json': nested deeper than 128 levels"},
        {"sound config",
         [] { return !engine::Resources::LoadConfig<Rezuvoro::Managers::Sounds::SoundConfig>("Sounds/Tap"); },
         "Resources : cannot parse 'Sounds/Tap.json': nested deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each reader, so a message found below was logged by this one.
        host.ClearLog();
        // Coming back from the call is itself part of the check, as a stack overflow would end the
        // whole test process.
        EXPECT_TRUE(c.refused());
        if (c.logged) {
            EXPECT_TRUE(host.LogContains(c.logged));
        }
    }
}

}  // namespace
