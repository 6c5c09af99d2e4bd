#include "shell/core/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"

namespace Shell {

namespace {

struct Hook {
    int steps = -1;
    size_t chunkBytes = 1 << 16;
};

Hook& TheHook() {
    static Hook hook;
    return hook;
}

// Counts steps against the hook; false once the budget is spent.
class StepBudget {
public:
    StepBudget() : left_(TheHook().steps) {}
    bool Take() {
        if (left_ < 0) return true;
        if (left_ == 0) return false;
        --left_;
        return true;
    }

private:
    int left_;
};

void LogFailure(const std::filesystem::path& file, const char* what, int error) {
    engine::Log::Error(engine::Format("SafeFile : cannot {0} {1}: {2}", what, file.string(), std::strerror(error)));
}

}  // namespace

void SafeFile::StopAfterSteps(int steps, size_t chunkBytes) {
    TheHook().steps = steps < 0 ? -1 : steps;
    TheHook().chunkBytes = steps < 0 || chunkBytes == 0 ? (1 << 16) : chunkBytes;
}

bool SafeFile::WriteText(const std::filesystem::path& file, std::string_view text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        LogFailure(file, "create the folder of", ec.value());
        return false;
    }
    const std::filesystem::path temp = file.string() + ".tmp";
    StepBudget budget;
    if (!budget.Take()) return false;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogFailure(temp, "open", errno);
        return false;
    }
    const size_t chunk = TheHook().chunkBytes;
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        if (!budget.Take()) {
            ::close(fd);
            return false;
        }
        size_t want = std::min(chunk, text.size() - done);
        ssize_t wrote = ::write(fd, text.data() + done, want);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            LogFailure(temp, "write", errno);
            ok = false;
        } else {
            done += static_cast<size_t>(wrote);
        }
    }
    if (ok && !budget.Take()) {
        ::close(fd);
        return false;
    }
    if (ok && ::fsync(fd) != 0) {
        LogFailure(temp, "flush", errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        LogFailure(temp, "close", errno);
        ok = false;
    }
    if (ok && !budget.Take()) return false;
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        LogFailure(file, "replace", errno);
        ok = false;
    }
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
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
