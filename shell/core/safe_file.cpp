/*
 * Hands writes and set-asides to engine::Files and turns their outcome into log lines and a bool.
 * The flag g_savesFailing is shared by every file written here, so a success on one file also ends
 * the silence about another. KeepAside neither reads nor changes it.
 */
#include "shell/core/safe_file.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace Shell {

void SafeFile::StopAfterSteps(int steps, size_t chunkBytes) { engine::Files::StopAfterSteps(steps, chunkBytes); }

namespace {

// Set from the first failed write until one works again, so that a disk that takes nothing is
// said once, not at every save.
bool g_savesFailing = false;

}  // namespace

bool SafeFile::WriteText(const std::filesystem::path& file, std::string_view text) {
    std::string error;
    if (engine::Files::ReplaceAtomically(file, text, &error)) {
        if (g_savesFailing) engine::Log::Info("SafeFile : progress is saved again");
        g_savesFailing = false;
        return true;
    }
    // Tested before the flag is set below, so that the first failure is logged. A failure without
    // an error text is neither logged nor remembered; the caller learns of it from the result
    // alone.
    if (!g_savesFailing && !error.empty())
        engine::Log::Error("SafeFile : " + error +
                           "; progress cannot be saved for now: it is kept for this run and saved at the next save");
    if (!error.empty()) g_savesFailing = true;
    return false;
}

bool SafeFile::KeepAside(const std::filesystem::path& file) {
    std::string error;
    if (std::optional<std::filesystem::path> bad = engine::Files::SetAside(file, &error)) {
        engine::Log::Warning(engine::Format("SafeFile : unreadable {0} kept as {1}", file.string(), bad->string()));
        return true;
    }
    engine::Log::Error(engine::Format("SafeFile : unreadable {0} cannot be kept aside ({1}); it stays in place and is not written over",
                                      file.string(), error));
    return false;
}

}  // namespace Shell
