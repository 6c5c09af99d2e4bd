#include "fuzz/fuzz_support.h"

#include <fstream>

#include "engine/core/log.h"

namespace fuzz {

engine::testing::TestHost& Host() {
    static engine::testing::TestHost* host = [] {
        auto* made = new engine::testing::TestHost();
        engine::Log::SetCapture(false);
        engine::Log::SetEcho(false);
        return made;
    }();
    return *host;
}

std::filesystem::path WriteDataFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = Host().dataDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzz
