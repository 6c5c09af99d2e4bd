#pragma once
// The check that a level script of tools/ still writes the shipped levels: run into a fresh
// folder, every file it writes compared byte for byte with the shipped one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quendle_test {

inline std::string ReadTextFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs tools/<script> with `out` as its output folder; returns the number of level folders.
inline int ExpectLevelScriptRewrites(const char* script, const std::filesystem::path& out,
                                     const std::filesystem::path& shipped) {
    const std::string cmd = std::string("python3 \"") + PUZZLE_SOURCE_DIR + "/tools/" + script + "\" \"" +
                            out.string() + "\" > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    int folders = 0;
    if (!std::filesystem::is_directory(out)) return folders;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++folders;
        for (const auto& file : std::filesystem::directory_iterator(entry.path()))
            EXPECT_EQ(ReadTextFile(file.path()), ReadTextFile(shipped / entry.path().filename() / file.path().filename()))
                << entry.path().filename().string() << "/" << file.path().filename().string();
    }
    return folders;
}

}  // namespace quendle_test
