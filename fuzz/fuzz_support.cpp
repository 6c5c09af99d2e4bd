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
    // Copies an earlier input had set aside ("name.bad", "name.bad.2", ...): each input starts
    // alone, or a long run would fill every copy's name and no save could go through.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Host().dataDir(), ec)) {
        if (entry.path().filename().string().rfind(name + ".bad", 0) == 0) std::filesystem::remove_all(entry.path(), ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzz
