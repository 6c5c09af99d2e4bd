#include "shell/core/safe_file.h"

#include <cstring>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace Shell {

namespace {

void LogFailure(const std::filesystem::path& file, const char* what, int error) {
    engine::Log::Error(engine::Format("SafeFile : cannot {0} {1}: {2}", what, file.string(), std::strerror(error)));
}

}  // namespace

void SafeFile::StopAfterSteps(int steps, size_t chunkBytes) { engine::Files::StopAfterSteps(steps, chunkBytes); }

bool SafeFile::WriteText(const std::filesystem::path& file, std::string_view text) {
    std::string error;
    if (engine::Files::ReplaceAtomically(file, text, &error)) return true;
    if (!error.empty()) engine::Log::Error("SafeFile : " + error);
    return false;
}

void SafeFile::KeepAside(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path bad = file.string() + ".bad";
    std::filesystem::rename(file, bad, ec);
    if (ec) {
        LogFailure(file, "move aside", ec.value());
    } else {
        engine::Log::Warning(engine::Format("SafeFile : unreadable {0} kept as {1}", file.string(), bad.string()));
    }
}

}  // namespace Shell
