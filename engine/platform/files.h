#pragma once
// The engine's file layer for stored files: whole-file replacement that survives a crash or a
// power cut at any moment, the one way stored files are read, setting damaged files aside, and
// counters of what reached the disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    // Writes `content` to "<file>.tmp", flushes it, renames it over `file` and flushes the
    // folder, so the file holds the old content or the new one whatever happens. Creates the
    // parent folders. A temporary file left behind, or anything else under its name that is not
    // a folder, is removed first and the temporary file made anew, never opened as it is. False,
    // with `error` set, when the file could not be replaced; the old file is then untouched and
    // the temporary file removed. A file that could not be set aside (SetAside) is not written
    // over: each replacement first tries again to set it aside.
    static bool ReplaceAtomically(const std::filesystem::path& file, std::string_view content,
                                  std::string* error = nullptr);

    // Appends `content` to `file` (created when missing) when it is a regular file; a pipe, a
    // device or a folder under that name is left alone. False, with `error` set, otherwise.
    static bool Append(const std::filesystem::path& file, std::string_view content,
                       std::string* error = nullptr);

    // The whole text of a stored file, the one way they are read: opened without blocking,
    // accepted only as a regular file and only up to StoredFileLimit() bytes. Anything else
    // logs one line naming the file and what was wrong and reads as a missing file: a folder, a
    // pipe, a device, a socket or a link to nothing is passed over; a regular file that is too
    // large or cannot be read is set aside (SetAside). None, silently, for a missing file.
    static std::optional<std::string> ReadStored(const std::filesystem::path& file);

    // The size above which ReadStored refuses a file. The default is several times the largest
    // file the game writes (the progress file: about 140 KB even with 10,000 completed levels,
    // some 5 KB for every level of the plan). Zero restores the default.
    static constexpr std::size_t kDefaultStoredFileLimit = 1u << 20;
    static std::size_t StoredFileLimit();
    static void SetStoredFileLimit(std::size_t bytes);

    // Moves a damaged file aside under a name of its own: "<file>.bad", else the first free of
    // "<file>.bad.2", "<file>.bad.3"... so no earlier copy is ever replaced. Gives the new path;
    // none, with `error` set, when no copy could be made: the file then stays where it is and
    // ReplaceAtomically refuses to write over it until a later attempt sets it aside.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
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

    // Test hook: the disk refuses what a full disk (no room for content or new folders) or a
    // read-only one (no change at all) would refuse, with ENOSPC or EROFS. Reads are unaffected.
    enum class Disk { Normal, Full, ReadOnly };
    static void SimulateDisk(Disk disk);
};

}  // namespace engine
