#pragma once
// What every harness shares: one headless engine with its own data directory, made on first use,
// with the log neither printed nor kept (a run makes millions of lines).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/testing/test_host.h"

namespace fuzz {

engine::testing::TestHost& Host();

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Writes the bytes to `name` in the host's data directory, with no copy of it that an earlier
// input set aside, and gives its path.
std::filesystem::path WriteDataFile(const std::string& name, const uint8_t* data, size_t size);

}  // namespace fuzz
