/*
 * Points the engine at a fresh directory for each test and clears both asset caches before and
 * after it, so that loaded assets do not pass from one test to the next. Derived fixtures fill the
 * root through Write and then load through the engine's static functions.
 */
#pragma once
// A temporary assets root (with a sibling folder outside it) for the asset tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/testing/test_host.h"

namespace assets_test {

namespace fs = std::filesystem;

class AssetsTest : public ::testing::Test {
  protected:
    AssetsTest() {
        // The process id keeps test processes running side by side apart, and the counter
        // separates the fixtures within one process.
        static std::atomic<int> counter{0};
        base_ = fs::temp_directory_path() /
                ("puzzle-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(base_);
        fs::create_directories(root());
        fs::create_directories(outside());
        engine::Application::SetAssetsPath(root());
        engine::Resources::ClearCache();
        engine::Addressables::ClearCache();
        engine::Addressables::SetCatalogue({});
    }
    ~AssetsTest() override {
        engine::Resources::ClearCache();
        engine::Addressables::ClearCache();
        engine::Application::SetAssetsPath({});
        std::error_code ec;
        // The overload with an error code reports failure without throwing, as an exception
        // leaving a destructor would end the program.
        fs::remove_all(base_, ec);
    }

    fs::path root() const { return base_ / "assets"; }
    fs::path outside() const { return base_ / "outside"; }

    // Writes `content` to `relative` under the root, making folders as needed.
    void Write(std::string_view relative, std::string_view content) const {
        fs::path file = root() / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    engine::testing::TestHost host_;

  private:
    fs::path base_;
};

}  // namespace assets_test
