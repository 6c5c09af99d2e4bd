/*
 * Checks which relative paths the asset loader accepts, first on ResolveAssetPath alone and then
 * through the Resources calls that load files. The fixture lays out links that leave the root and
 * one that stays inside it. A refused path gives an empty result and one warning, which the tests
 * count.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/assets/resource_path.h"
#include "tests/engine/core/assets_fixture.h"

namespace assets_test {
namespace {

using engine::ResolveAssetPath;
using engine::Resources;
using engine::TextAsset;

class ResourcePathTest : public AssetsTest {
  protected:
    ResourcePathTest() {
        Write("Levels/levels.json", "{}");
        // Real content behind the links, so that a refusal cannot be mistaken for a missing file.
        std::ofstream(outside() / "secret.json") << R"({"secret": true})";
        fs::create_directory_symlink(outside(), root() / "link_out");
        fs::create_symlink(outside() / "secret.json", root() / "Levels" / "evil.json");
        fs::create_directory_symlink(root() / "Levels", root() / "inner_link");
    }
};

TEST_F(ResourcePathTest, AcceptsPlainPathsAndRefusesEscapes) {
    struct Case {
        std::string path;
        bool accepted;
    };
    // Any ".." part is refused, even in "Levels/../Levels/levels.json", which would end up inside
    // the root. The explicit length of 10 keeps the embedded null character; without it the string
    // would stop at "Levels/a", an acceptable path.
    const Case cases[] = {
        {"Levels/levels.json", true},
        {"Levels/levels", true},  // need not exist
        {"./Levels/levels.json", true},
        {"Levels/new/deeper/file", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../outside/secret.json", false},
        {"Levels/../Levels/levels.json", false},
        {"Levels\\levels.json", false},
        {"Levels/levels\n.json", false},
        {std::string("Levels/a\0b", 10), false},
        {"link_out", false},
        {"link_out/secret.json", false},
        {"Levels/evil.json", false},
        {"inner_link/levels.json", false},  // a link that stays inside still counts
    };
    // The temporary directory may itself be reached through a link, and resolved paths start from
    // the real root.
    const fs::path canonical_root = fs::canonical(root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        host_.ClearLog();
        std::optional<fs::path> resolved = ResolveAssetPath(c.path);
        ASSERT_EQ(resolved.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(*resolved, (canonical_root / c.path).lexically_normal());
            EXPECT_TRUE(host_.log().empty());
        } else {
            ASSERT_EQ(host_.log().size(), 1u);
            EXPECT_EQ(host_.log()[0].level, engine::LogLevel::Warning);
            EXPECT_EQ(host_.log()[0].text.rfind("Resources : refused path '", 0), 0u)
                << host_.log()[0].text;
        }
    }
    // The control character must appear in the log as the four visible characters \x01.
    ResolveAssetPath("bad\x01name");
    EXPECT_TRUE(host_.LogContains("Resources : refused path 'bad\\x01name'"));
}

TEST_F(ResourcePathTest, RootReachedThroughALinkStillResolves) {
    fs::create_directory_symlink(root(), outside() / "root_link");
    // Links on the way to the root are followed, also with a trailing slash; the ban covers links
    // below the root, as the last check shows.
    engine::Application::SetAssetsPath(outside() / "root_link/");
    std::optional<fs::path> resolved = ResolveAssetPath("Levels/levels.json");
    ASSERT_TRUE(resolved);
    EXPECT_EQ(*resolved, fs::canonical(root()) / "Levels/levels.json");
    EXPECT_FALSE(ResolveAssetPath("link_out/secret.json"));
}

TEST_F(ResourcePathTest, LoadsNeverFollowLinks) {
    // Extension lookup would otherwise find the linked file.
    EXPECT_FALSE(Resources::LoadText("Levels/evil"));
    EXPECT_FALSE(Resources::Exists("link_out/secret"));
    EXPECT_FALSE(Resources::Load<TextAsset>("inner_link/levels"));
    // One warning for each of the three calls above.
    EXPECT_EQ(host_.LogCount("Resources : refused path"), 3u);

    auto all = Resources::LoadAll<TextAsset>("Levels");
    // LoadAll leaves out evil.json, a link to a file, and returns just the real one.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->name, "levels");
    EXPECT_TRUE(Resources::LoadAll<TextAsset>(".").size() == 1u);  // skips both directory links
}

}  // namespace
}  // namespace assets_test
