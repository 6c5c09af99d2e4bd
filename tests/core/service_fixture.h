/*
 * Gives each test its own assets directory and clears the resource and addressable caches before
 * and after it, since that state is static and would otherwise carry over to the next test.
 */
#pragma once
// A headless engine with a temporary packaged-assets root, and stepping that waits for work on
// other threads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/testing/test_host.h"

namespace core_test {

namespace fs = std::filesystem;

class ServiceTest : public ::testing::Test {
  public:
    static void WriteFile(const fs::path& file, std::string_view content) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

  protected:
    ServiceTest() {
        static std::atomic<int> counter{0};
        // The process id separates test processes running side by side and the counter separates
        // tests within one process. Leftovers from an earlier process with the same id are removed
        // first.
        assets_ = fs::temp_directory_path() / ("kestrova-assets-" + std::to_string(::getpid()) +
                                               "-" + std::to_string(counter++));
        fs::remove_all(assets_);
        fs::create_directories(assets_);
        engine::Application::SetAssetsPath(assets_);
        engine::Resources::ClearCache();
        engine::Addressables::ClearCache();
        engine::Addressables::SetCatalogue({});
    }
    ~ServiceTest() override {
        engine::Resources::ClearCache();
        engine::Addressables::ClearCache();
        engine::Application::SetAssetsPath({});
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from within a destructor.
        std::error_code ec;
        fs::remove_all(assets_, ec);
    }

    const fs::path& assets() const { return assets_; }
    const fs::path& data() const { return host_.dataDir(); }

    // Steps frames, pausing between them, until `done` holds or about five seconds passed.
    bool StepUntilDone(const std::function<bool()>& done) {
        // At least one frame runs even if the condition already holds. The pause gives other
        // threads real time, which stepping alone does not.
        for (int i = 0; i < 500; ++i) {
            host_.Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Built before the constructor body and destroyed after the destructor body, so the engine
    // calls in both have a live host.
    engine::testing::TestHost host_;

  private:
    fs::path assets_;
};

}  // namespace core_test
