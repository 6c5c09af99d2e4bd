#pragma once
// The engine's file layer for stored files: whole-file replacement that survives a crash or a
// power cut at any moment, with counters of what reached the disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    // Writes `content` to "<file>.tmp", flushes it, renames it over `file` and flushes the
    // folder, so the file holds the old content or the new one whatever happens. Creates the
    // parent folders. False, with `error` set, when the file could not be replaced; the old file
    // is then untouched and the temporary file removed.
    static bool ReplaceAtomically(const std::filesystem::path& file, std::string_view content,
                                  std::string* error = nullptr);

    // What reached the disk since the last reset: files replaced (by path) and flushes.
    struct Counters {
        std::uint64_t fsyncs = 0;
        std::uint64_t writes = 0;
        std::map<std::string, int> writesByFile;
    };
    static Counters GetCounters();
    static void ResetCounters();

    // Test hook: replacements stop, as a killed process would, once `steps` steps are done
    // (creating the temporary file, each `chunkBytes` chunk, the flush, the rename), leaving the
    // temporary file behind. A negative count clears the hook.
    static void StopAfterSteps(int steps, std::size_t chunkBytes = 4096);
};

}  // namespace engine
