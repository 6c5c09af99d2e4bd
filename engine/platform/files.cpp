/*
 * Replaces, appends to, reads and sets aside files through direct POSIX calls, ordering the steps
 * of a replacement so that a crash leaves the old content or the new. The functions share one
 * mutex-guarded state: counters, read limit, test hooks and the set of damaged files that could
 * not be moved. Reading adds to that set through SetAside, and replacing consults it before it
 * writes. The mutex covers short accesses to this state, not the file work, so callers must order
 * two replacements of one file, which share a temporary name.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The mutex is not recursive: code that holds it must not call a function that locks it again,
// such as SimulatedDisk, Flush or SetAside.
struct State {
    std::mutex mutex;
    Files::Counters counters;
    // Negative means no limit. Each replacement copies it into its own StepBudget and so starts
    // with the full count.
    int stop_after = -1;
    std::size_t chunk_bytes = 1 << 16;
    std::size_t stored_file_limit = Files::kDefaultStoredFileLimit;
    Files::Disk disk = Files::Disk::Normal;
    // Damaged files that could not be set aside: never written over.
    std::set<fs::path> kept_in_place;
};

State& TheState() {
    static State state;
    return state;
}

// Counts steps against the test hook; false once its budget is spent.
class StepBudget {
public:
    explicit StepBudget(int steps) : left_(steps) {}
    // A negative count stays negative and so is unlimited; a count of 2 gives true, true, then
    // false from there on.
    bool Take() {
        if (left_ < 0) return true;
        if (left_ == 0) return false;
        --left_;
        return true;
    }

private:
    int left_;
};

// The error number is a parameter so that it is read before the string building here can change
// errno.
std::string ErrnoText(std::string_view what, const fs::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::error_code(error, std::generic_category()).message();
}

Files::Disk SimulatedDisk() {
    std::lock_guard lock(TheState().mutex);
    return TheState().disk;
}

// The error the simulated disk gives a change, 0 when it allows it. A full disk still takes
// renames and removals, which need no room.
int Refusal(bool needsRoom) {
    switch (SimulatedDisk()) {
        case Files::Disk::Normal: return 0;
        case Files::Disk::Full: return needsRoom ? ENOSPC : 0;
        case Files::Disk::ReadOnly: return EROFS;
    }
    return 0;
}

// What kind of thing other than a regular file stands under a name, for log lines.
const char* KindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISLNK(st.st_mode)) return "a link to nothing";
    // Also the answer for a zeroed st, as after a failed fstat.
    return "not a regular file";
}

bool CreateFolders(const fs::path& dir, std::string& err) {
    std::error_code ec;
    // An existing folder needs no change, so it passes even on a simulated full or read-only disk.
    if (fs::is_directory(dir, ec)) return true;
    if (int refused = Refusal(true)) {
        err = ErrnoText("cannot create the folder", dir, refused);
        return false;
    }
    fs::create_directories(dir, ec);
    if (ec) {
        err = "cannot create the folder " + dir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Clears the temporary file's name: whatever stands there (a file left by a crash, a pipe, a
// link, an empty folder) is removed so that the temporary file is always made anew.
bool ClearTemporaryName(const fs::path& temp, std::string& err) {
    struct stat st {};
    // lstat looks at the name itself, so a link is found and removed as a link and its target is
    // untouched. A failure counts as a free name; if something else is wrong, the later open
    // reports it.
    if (::lstat(temp.c_str(), &st) != 0) return true;
    if (int refused = Refusal(false)) {
        err = ErrnoText("cannot remove", temp, refused);
        return false;
    }
    // rmdir takes empty folders alone, so a folder with content makes the replacement fail instead
    // of being lost.
    const int rc = S_ISDIR(st.st_mode) ? ::rmdir(temp.c_str()) : ::unlink(temp.c_str());
    // ENOENT means the name vanished after the lstat, which is the wanted result.
    if (rc != 0 && errno != ENOENT) {
        err = ErrnoText("cannot remove", temp, errno);
        return false;
    }
    return true;
}

// Stopped is kept apart from Failed because a simulated kill must leave the temporary file behind,
// while a failure removes it.
enum class Written { Done, Stopped, Failed };

// Writes `content` in chunks, each a step of `budget`; Stopped when the test hook ends it.
Written WriteAll(int fd, std::string_view content, std::size_t chunk, StepBudget& budget, const fs::path& path,
                 std::string& err) {
    std::size_t done = 0;
    while (done < content.size()) {
        // With 3 steps, chunks of 4096 and 10000 bytes, creating the file takes one step and two
        // chunks take the rest; the third chunk stops here with 8192 bytes written, provided each
        // write was taken whole.
        if (!budget.Take()) return Written::Stopped;
        if (int refused = Refusal(true)) {
            err = ErrnoText("cannot write", path, refused);
            return Written::Failed;
        }
        const ssize_t wrote = ::write(fd, content.data() + done, std::min(chunk, content.size() - done));
        if (wrote < 0 && errno == EINTR) continue;
        // A short write is no error: done moves on by what was taken and the loop writes the rest.
        // Zero counts as failure, since retrying it might not end.
        if (wrote <= 0) {
            err = ErrnoText("cannot write", path, errno);
            return Written::Failed;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return Written::Done;
}

// Counts the attempt, so a failed flush is counted too. The inner block releases the lock before
// fsync, which can take long.
bool Flush(int fd) {
    {
        std::lock_guard lock(TheState().mutex);
        ++TheState().counters.fsyncs;
    }
    return ::fsync(fd) == 0;
}

}  // namespace

// The temporary file is flushed before the rename; otherwise a power cut could leave the new name
// on incomplete content. When the step budget runs out, the function returns false without setting
// an error and leaves the files as they stand.
bool Files::ReplaceAtomically(const fs::path& file, std::string_view content, std::string* error) {
    std::string ignored;
    std::string& err = error ? *error : ignored;
    // A bare name such as "save.json" has an empty parent, which the folder calls would not take
    // as the current folder.
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    if (!CreateFolders(dir, err)) return false;
    {
        bool kept;
        {
            std::lock_guard lock(TheState().mutex);
            // Paths are compared as given, so a file has to be named the same way when it is read
            // and when it is replaced.
            kept = TheState().kept_in_place.contains(file);
        }
        struct stat st {};
        // The damaged file is gone from its name, so there is nothing left to protect and the mark
        // is dropped.
        if (kept && ::lstat(file.c_str(), &st) != 0) {
            std::lock_guard lock(TheState().mutex);
            TheState().kept_in_place.erase(file);
        } else if (kept) {
            std::string why;
            // SetAside locks the mutex itself, so it must be free here. Success also removes the
            // mark.
            std::optional<fs::path> copy = SetAside(file, &why);
            if (!copy) {
                err = "the unreadable " + file.string() + " is kept in place and not written over (" + why + ")";
                return false;
            }
            Log::Warning("Files : the unreadable " + file.string() + " is set aside as " + copy->string() +
                         " before it is written over");
        }
    }
    int steps = -1;
    std::size_t chunk = 1 << 16;
    {
        std::lock_guard lock(TheState().mutex);
        steps = TheState().stop_after;
        chunk = TheState().chunk_bytes;
    }
    StepBudget budget(steps);
    fs::path temp = file;
    temp += ".tmp";
    if (!budget.Take()) return false;
    if (!ClearTemporaryName(temp, err)) return false;
    // Creating an empty file passes on the simulated full disk; the first chunk then meets ENOSPC,
    // and empty content goes through.
    if (int refused = Refusal(false)) {
        err = ErrnoText("cannot create", temp, refused);
        return false;
    }
    // O_EXCL and O_NOFOLLOW: only a new regular file is ever written, never a pipe or a link.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        err = ErrnoText("cannot create", temp, errno);
        return false;
    }
    const Written written = WriteAll(fd, content, chunk, budget, temp, err);
    if (written == Written::Stopped) {
        ::close(fd);
        return false;
    }
    bool ok = written == Written::Done;
    if (ok && !budget.Take()) {
        ::close(fd);
        return false;
    }
    if (ok && !Flush(fd)) {
        err = ErrnoText("cannot flush", temp, errno);
        ok = false;
    }
    // close can report a delayed write error, so it is checked before the rename. After an earlier
    // failure it still releases the descriptor, but the first error text is kept.
    if (::close(fd) != 0 && ok) {
        err = ErrnoText("cannot close", temp, errno);
        ok = false;
    }
    // A stop here leaves a complete temporary file beside the untouched old one.
    if (ok && !budget.Take()) return false;
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        err = ErrnoText("cannot replace", file, errno);
        ok = false;
    }
    if (!ok) {
        // Errors of the removal go to ec, so err keeps the original cause.
        fs::remove(temp, ec);
        return false;
    }
    {
        std::lock_guard lock(TheState().mutex);
        ++TheState().counters.writes;
        ++TheState().counters.writesByFile[file.string()];
    }
    // The rename lives in the folder: without this a power cut may bring back the old file.
    int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The result does not depend on this flush, as the new content already stands under its name.
    // A usual replacement thus adds two to fsyncs: the file and its folder.
    if (dir_fd >= 0) {
        Flush(dir_fd);
        ::close(dir_fd);
    }
    return true;
}

// Writes straight into the file, without a temporary copy, a flush or the step hook, and does not
// create parent folders.
bool Files::Append(const fs::path& file, std::string_view content, std::string* error) {
    std::string ignored;
    std::string& err = error ? *error : ignored;
    if (int refused = Refusal(true)) {
        err = ErrnoText("cannot write", file, refused);
        return false;
    }
    // O_NONBLOCK keeps the open from waiting on a pipe without a reader, and O_NOCTTY from
    // adopting a terminal, before the type can be checked.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        err = ErrnoText("cannot open", file, errno);
        return false;
    }
    struct stat st {};
    // fstat asks about the descriptor, so the check holds for the very file written even if the
    // name is switched meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        err = file.string() + " is " + KindOf(st) + ", not a file";
        return false;
    }
    StepBudget unlimited(-1);
    // The chunk is the whole content, so it goes out in one write when the system takes it all.
    // Empty content skips the loop and succeeds.
    const bool ok = WriteAll(fd, content, content.size(), unlimited, file, err) == Written::Done;
    ::close(fd);
    return ok;
}

namespace {

// Reads at most `limit` + 1 bytes; false with `error` set when reading fails.
bool ReadUpTo(int fd, std::size_t limit, std::size_t sizeHint, std::string& text, int& error) {
    text.clear();
    // The hint may be out of date, so it sizes the buffer and nothing more; the loop goes by what
    // read returns.
    text.reserve(std::min(sizeHint, limit) + 1);
    char buffer[1 << 16];
    while (text.size() <= limit) {
        // Allows one byte past the limit: with a limit of 100, a text of 101 bytes tells the
        // caller that the file is too large, while 100 is accepted.
        const std::size_t want = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Sets a regular file that cannot be used aside and says so in one line.
void SetAsideAndLog(const fs::path& file, const std::string& what) {
    std::string why;
    // On failure SetAside has put the file into kept_in_place, which is what makes the "not
    // written over" of the log line hold.
    if (std::optional<fs::path> copy = Files::SetAside(file, &why)) {
        Log::Error("Files : " + file.string() + " " + what + "; set aside as " + copy->string() + "; read as missing");
    } else {
        Log::Error("Files : " + file.string() + " " + what + "; it cannot be set aside (" + why +
                   "), so it stays in place and is not written over; read as missing");
    }
}

}  // namespace

// Gives nullopt for missing and unusable files alike, while an existing empty file gives an empty
// string.
std::optional<std::string> Files::ReadStored(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        // Saved at once, because the lstat below can overwrite errno.
        const int openError = errno;
        if (::lstat(file.c_str(), &st) != 0) return std::nullopt;  // missing
        if (openError == ELOOP) {
            Log::Error("Files : " + file.string() + " is a loop of links; read as missing");
        } else if (S_ISREG(st.st_mode)) {
            // Moving a file needs rights on its folder rather than on the file, so one that cannot
            // be opened can often still be set aside.
            SetAsideAndLog(file, "cannot be opened (" + std::error_code(openError, std::generic_category()).message() + ")");
        } else {
            Log::Error("Files : " + file.string() + " is " + KindOf(st) + ", not a file; read as missing");
        }
        return std::nullopt;
    }
    std::string text;
    int readError = 0;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Taken once, so that reading and the size check below use the same limit even if it is
    // changed meanwhile.
    const std::size_t limit = StoredFileLimit();
    const bool read = regular && ReadUpTo(fd, limit, static_cast<std::size_t>(st.st_size), text, readError);
    ::close(fd);
    // Tested before read, which is false for such a file as well although no read was tried.
    if (!regular) {
        Log::Error("Files : " + file.string() + " is " + KindOf(st) + ", not a file; read as missing");
        return std::nullopt;
    }
    if (!read) {
        SetAsideAndLog(file, "cannot be read (" + std::error_code(readError, std::generic_category()).message() + ")");
        return std::nullopt;
    }
    if (text.size() > limit) {
        SetAsideAndLog(file, "is larger than " + std::to_string(limit) + " bytes");
        return std::nullopt;
    }
    return text;
}

std::size_t Files::StoredFileLimit() {
    std::lock_guard lock(TheState().mutex);
    return TheState().stored_file_limit;
}

void Files::SetStoredFileLimit(std::size_t bytes) {
    std::lock_guard lock(TheState().mutex);
    TheState().stored_file_limit = bytes == 0 ? kDefaultStoredFileLimit : bytes;
}

// Tries the names in order: with "x.bad" and "x.bad.2" taken, n = 3 gives "x.bad.3". The first
// rename error ends the search, since it is taken to concern the file and not the chosen name.
std::optional<fs::path> Files::SetAside(const fs::path& file, std::string* error) {
    std::string ignored;
    std::string& err = error ? *error : ignored;
    constexpr int kMostCopies = 1000;
    int refused = Refusal(false);
    for (int n = 1; n <= kMostCopies && refused == 0; ++n) {
        fs::path copy = file;
        copy += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
        struct stat st {};
        // rename would silently replace a file under this name, so the name has to be found free
        // first; lstat also sees links to nothing.
        if (::lstat(copy.c_str(), &st) == 0) continue;  // an earlier copy, or anything else: kept
        if (::rename(file.c_str(), copy.c_str()) == 0) {
            std::lock_guard lock(TheState().mutex);
            TheState().kept_in_place.erase(file);
            return copy;
        }
        refused = errno;
    }
    // refused is still 0 here when all 1000 names were taken.
    err = refused != 0 ? ErrnoText("cannot rename", file, refused)
                       : "every name up to " + file.string() + ".bad." + std::to_string(kMostCopies) + " is taken";
    std::lock_guard lock(TheState().mutex);
    // The mark lives in memory and lasts until a later SetAside succeeds or ReplaceAtomically
    // finds the file gone.
    TheState().kept_in_place.insert(file);
    return std::nullopt;
}

void Files::SimulateDisk(Disk disk) {
    std::lock_guard lock(TheState().mutex);
    TheState().disk = disk;
}

Files::Counters Files::GetCounters() {
    std::lock_guard lock(TheState().mutex);
    return TheState().counters;
}

void Files::ResetCounters() {
    std::lock_guard lock(TheState().mutex);
    TheState().counters = {};
}

void Files::StopAfterSteps(int steps, std::size_t chunkBytes) {
    std::lock_guard lock(TheState().mutex);
    TheState().stop_after = steps < 0 ? -1 : steps;
    // Clearing the hook also restores chunks of 65536 bytes. A chunk of 0 is replaced as well,
    // since WriteAll would ask for zero bytes and report a failure.
    TheState().chunk_bytes = steps < 0 || chunkBytes == 0 ? (1 << 16) : chunkBytes;
}

}  // namespace engine
