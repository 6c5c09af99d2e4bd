#include "engine/platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex mutex;
    Files::Counters counters;
    int stop_after = -1;
    std::size_t chunk_bytes = 1 << 16;
};

State& TheState() {
    static State state;
    return state;
}

// Counts steps against the test hook; false once its budget is spent.
class StepBudget {
public:
    explicit StepBudget(int steps) : left_(steps) {}
    bool Take() {
        if (left_ < 0) return true;
        if (left_ == 0) return false;
        --left_;
        return true;
    }

private:
    int left_;
};

std::string ErrnoText(std::string_view what, const fs::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::error_code(error, std::generic_category()).message();
}

bool Flush(int fd) {
    {
        std::lock_guard lock(TheState().mutex);
        ++TheState().counters.fsyncs;
    }
    return ::fsync(fd) == 0;
}

}  // namespace

bool Files::ReplaceAtomically(const fs::path& file, std::string_view content, std::string* error) {
    std::string ignored;
    std::string& err = error ? *error : ignored;
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        err = "cannot create the folder " + dir.string() + ": " + ec.message();
        return false;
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
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        err = ErrnoText("cannot create", temp, errno);
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < content.size()) {
        if (!budget.Take()) {
            ::close(fd);
            return false;
        }
        const std::size_t want = std::min(chunk, content.size() - done);
        ssize_t wrote = ::write(fd, content.data() + done, want);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            err = ErrnoText("cannot write", temp, errno);
            ok = false;
        } else {
            done += static_cast<std::size_t>(wrote);
        }
    }
    if (ok && !budget.Take()) {
        ::close(fd);
        return false;
    }
    if (ok && !Flush(fd)) {
        err = ErrnoText("cannot flush", temp, errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = ErrnoText("cannot close", temp, errno);
        ok = false;
    }
    if (ok && !budget.Take()) return false;
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        err = ErrnoText("cannot replace", file, errno);
        ok = false;
    }
    if (!ok) {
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
    if (dir_fd >= 0) {
        Flush(dir_fd);
        ::close(dir_fd);
    }
    return true;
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
    TheState().chunk_bytes = steps < 0 || chunkBytes == 0 ? (1 << 16) : chunkBytes;
}

}  // namespace engine
