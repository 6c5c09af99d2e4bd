#pragma once
// Whole-file replacement that never leaves a half-written file under the real name, through the
// engine's file layer (temporary file, flush, rename, folder flush), with the shell's log lines.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace Shell {

class SafeFile {
public:
    // Creates the parent folders. False when the file could not be replaced; the old file is
    // then untouched. The first failure is logged, the next ones only once a write has worked
    // again in between.
    static bool WriteText(const std::filesystem::path& file, std::string_view text);

    // Moves an unreadable file aside under a name of its own ("<file>.bad", else "<file>.bad.2",
    // "<file>.bad.3"...; engine::Files::SetAside), never over an earlier copy. False (logged)
    // when no copy can be made: the file then stays in place and is not written over.
    static bool KeepAside(const std::filesystem::path& file);

    // Test hook of the file layer (engine::Files::StopAfterSteps): writes stop, as a killed
    // process would, after `steps` steps. A negative count clears the hook.
    static void StopAfterSteps(int steps, size_t chunkBytes = 4096);
};

}  // namespace Shell
