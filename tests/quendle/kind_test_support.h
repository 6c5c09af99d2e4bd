#pragma once
// Helpers the kinds' tests share: the shipped level files and their scripts, a kind loaded beside
// the shell's stand-in, and a picture of the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "engine/testing/test_host.h"
#include "tests/quendle/kind_stage.h"

namespace kind_test {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped levels of a kind: assets/Levels/<type>/<n>/levelJSON.json for n = 1, 2, ...
inline std::filesystem::path ShippedFolder(const std::string& type) {
    return std::filesystem::path(PUZZLE_ASSETS_DIR) / "Levels" / type;
}
inline std::filesystem::path ShippedLevel(const std::string& type, int n) {
    return ShippedFolder(type) / std::to_string(n) / "levelJSON.json";
}
inline int ShippedCount(const std::string& type) {
    int n = 0;
    while (std::filesystem::exists(ShippedLevel(type, n + 1))) ++n;
    return n;
}

// Runs tools/<script> into a folder of the host and expects every level it writes to equal the
// shipped one, and as many of them.
inline void ExpectScriptRewritesShippedLevels(engine::testing::TestHost& host, const char* script, const std::string& type) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const std::filesystem::path out = host.dataDir() / type;
    const std::string cmd =
        std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/" + script + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++levels;
        EXPECT_EQ(ReadFile(entry.path() / "levelJSON.json"),
                  ReadFile(ShippedFolder(type) / entry.path().filename() / "levelJSON.json"));
    }
    EXPECT_EQ(levels, ShippedCount(type));
}

// The kind routed by its loader asset beside the shell's stand-in, at a phone's size.
class KindPlayFixture : public ::testing::Test, protected KindStage {
protected:
    void LoadKind(GameScripts::GameType type, int levelNumber, bool fit) {
        ASSERT_TRUE(Load(type, levelNumber, fit));
        host.Step(10);
    }
};

// The screen drawn offscreen into `file` under PUZZLE_SCREENSHOT_DIR (else the host's folder), read
// back.
inline engine::TexturePtr SaveScreenshot(engine::testing::TestHost& host, const char* file) {
    engine::RenderSystem::Get().Build();
    const char* dir = std::getenv("PUZZLE_SCREENSHOT_DIR");
    const std::filesystem::path out = dir && *dir ? std::filesystem::path(dir) : host.dataDir();
    std::filesystem::create_directories(out);
    const std::string path = (out / file).string();
    if (!engine::sdl::SaveScreenshotPng(path)) return nullptr;
    return engine::LoadTextureFile(path);
}

}  // namespace kind_test
