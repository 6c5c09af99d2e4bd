/*
 * Unpacks a zip into the folder that holds it, on a detached worker thread, and reports the
 * outcome through the main-thread queue. Extract makes three passes: it checks every entry without
 * writing, unpacks into a staging folder, then renames the files into place. The entry list from
 * the first pass drives the other two. A failure in the first two passes leaves existing files as
 * they were, while one during the move can leave some entries already in place.
 */
#include "core/services/archive_service.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace Kestrova::Runtime::Services {

namespace fs = std::filesystem;

namespace {

struct ZipCloser {
    // Closes without writing anything back, which suits an archive opened read-only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// What the checking pass learned about one entry. The index leads back to its data, `relative` has
// been through SafeRelativePath, and both sizes are the archive's own claims; WriteEntry holds the
// real data against `size`.
struct Entry {
    zip_uint64_t index;
    fs::path relative;
    bool directory;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
};

bool IsLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
    // Unix zips keep the file mode in the upper 16 bits, so a mode of octal 120777 gives S_IFLNK
    // after the shift and mask. Other entries count as no link and are written as plain files or
    // folders.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The entry's path inside the destination; nullopt for one that would leave it.
std::optional<fs::path> SafeRelativePath(std::string_view name) {
    // A leading slash is refused because joining an absolute path with fs::path's operator/
    // discards the root.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    fs::path out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        // Refused even where the result would stay inside, as in "a/../b". Empty and "." parts are
        // merely dropped, so "a/./b//c" becomes a/b/c.
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") out /= std::string(part);
        start = end + 1;
    }
    // A name such as "./" leaves nothing and would stand for the destination itself.
    if (out.empty()) return std::nullopt;
    return out;
}

// True when an existing part of `relative` under `root` is a link.
bool PassesThroughLink(const fs::path& root, const fs::path& relative) {
    fs::path at = root;
    for (const fs::path& part : relative) {
        at /= part;
        std::error_code ec;
        // symlink_status does not follow a link in the last part, and the walk makes each part the
        // last one in turn, so a link at any level shows.
        fs::file_status status = fs::symlink_status(at, ec);
        if (fs::is_symlink(status)) return true;
        if (!fs::exists(status)) return false;
    }
    return false;
}

// Creates the folders of `relative` under `root`, refusing any that is a link or not a folder.
bool MakeFolders(const fs::path& root, const fs::path& relative, std::string& error) {
    // The root itself is not tested. An empty `relative`, the parent path of a top-level file,
    // creates nothing and succeeds.
    fs::path at = root;
    for (const fs::path& part : relative) {
        at /= part;
        std::error_code ec;
        fs::file_status status = fs::symlink_status(at, ec);
        if (fs::is_symlink(status)) {
            error = "the path " + at.string() + " passes through a link";
            return false;
        }
        if (!fs::exists(status)) {
            // create_directory returns false without an error when the folder has appeared since
            // the status was read; only a set ec is a failure.
            if (!fs::create_directory(at, ec) && ec) {
                error = "cannot create " + at.string() + ": " + ec.message();
                return false;
            }
        } else if (!fs::is_directory(status)) {
            error = at.string() + " is not a folder";
            return false;
        }
    }
    return true;
}

// One budget serves the whole archive, so `written` adds up the bytes really unpacked across its
// entries.
struct Budget {
    ZipLimits limits;
    std::uint64_t written = 0;
};

// Copies the entry into `target`, refusing it as soon as it holds more than it claimed or than
// the limits allow.
bool WriteEntry(zip_t* archive, const Entry& entry, const fs::path& target, Budget& budget,
                std::string& error) {
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, entry.index, 0));
    if (!in) {
        error = std::string("cannot read the entry ") + entry.relative.string() + ": " +
                zip_strerror(archive);
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(64 * 1024);
    std::uint64_t read = 0;
    zip_int64_t n = 0;
    while ((n = zip_fread(in.get(), buffer.data(), buffer.size())) > 0) {
        // Both counts are raised and tested before the write, so the block that crosses a limit
        // never reaches the disk.
        read += static_cast<std::uint64_t>(n);
        budget.written += static_cast<std::uint64_t>(n);
        if (read > entry.size) {
            error = "the entry " + entry.relative.string() + " holds more than its stated size";
            return false;
        }
        if (budget.written > budget.limits.maxTotalBytes) {
            error = "the archive holds more than " + std::to_string(budget.limits.maxTotalBytes) +
                    " bytes";
            return false;
        }
        out.write(buffer.data(), n);
    }
    if (n < 0) {
        error =
            "cannot read the entry " + entry.relative.string() + ": " + zip_file_strerror(in.get());
        return false;
    }
    // A stream keeps its failed state, so this one test after the flush covers a failed open and
    // every earlier write.
    out.flush();
    if (!out) {
        error = "cannot write " + target.string();
        return false;
    }
    return true;
}

// The reason an entry's stated sizes are beyond the limits, or "".
std::string CheckSizes(const Entry& entry, const ZipLimits& limits) {
    if (entry.size > limits.maxEntryBytes)
        return "the entry " + entry.relative.string() + " holds more than " +
               std::to_string(limits.maxEntryBytes) + " bytes";
    // The division drops the remainder: with a maxRatio of 100, 1009 bytes from 10 pass as 100 and
    // 1010 fail as 101. The max with 1 avoids dividing by zero, and entries up to ratioFloorBytes
    // are exempt.
    if (entry.size > limits.ratioFloorBytes &&
        entry.size / std::max<std::uint64_t>(entry.compressedSize, 1) > limits.maxRatio)
        return "the entry " + entry.relative.string() + " is compressed more than " +
               std::to_string(limits.maxRatio) + " to 1";
    return "";
}

// Why the entry cannot go to its place under `root` (a folder where a file goes or the other way
// round), or "".
std::string CheckPlace(const fs::path& root, const Entry& entry) {
    std::error_code ec;
    fs::path at = root;
    for (const fs::path& part : entry.relative.parent_path()) {
        at /= part;
        fs::file_status status = fs::symlink_status(at, ec);
        // Nothing can stand in the way below a missing folder, and MakeFolders creates the rest
        // later.
        if (!fs::exists(status)) return "";
        if (!fs::is_directory(status) || fs::is_symlink(status)) return at.string() + " is not a folder";
    }
    fs::file_status status = fs::symlink_status(root / entry.relative, ec);
    if (!fs::exists(status)) return "";
    if (fs::is_symlink(status)) return (root / entry.relative).string() + " is a link";
    // A file entry over an existing file passes; the later rename replaces that file.
    if (entry.directory != fs::is_directory(status))
        return (root / entry.relative).string() + (entry.directory ? " is not a folder" : " is a folder");
    return "";
}

// A new empty folder in `root`, named so that no entry can be it.
std::optional<fs::path> MakeStagingFolder(const fs::path& root, std::string& error) {
    // Staging inside the root normally keeps both on one file system, which rename requires.
    // mkdtemp fills in the X's in place and creates the folder, so `name` holds the real path
    // afterwards.
    std::string name = (root / ".unzip-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        error = "cannot create a temporary folder in " + root.string() + ": " +
                std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    return fs::path(name);
}

// Moves the staged entries into place, in archive order; a file named twice was staged once, with
// the later content.
std::string MoveIntoPlace(const fs::path& staging, const fs::path& root, const std::vector<Entry>& entries) {
    std::set<fs::path> moved;
    for (const Entry& entry : entries) {
        std::string error;
        if (entry.directory) {
            if (!MakeFolders(root, entry.relative, error)) return error;
            continue;
        }
        // For a file listed twice the first rename has already taken the staged copy, so a second
        // one would find no source and fail.
        if (!moved.insert(entry.relative).second) continue;
        if (!MakeFolders(root, entry.relative.parent_path(), error)) return error;
        std::error_code ec;
        // On POSIX systems rename swaps an existing file in one step, so a reader sees the old
        // content or the new, never half of it.
        fs::rename(staging / entry.relative, root / entry.relative, ec);
        if (ec) return "cannot move " + (root / entry.relative).string() + " into place: " + ec.message();
    }
    return "";
}

// Empty on success, else the reason.
std::string Extract(const std::string& archivePath, const ZipLimits& limits) {
    std::error_code ec;
    // Made absolute first, so that a bare "data.zip" yields the current folder as its parent and
    // not an empty path.
    fs::path root = fs::absolute(fs::path(archivePath), ec).parent_path();
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t error;
        // A failed zip_open leaves no archive to ask for a message, so the text is built from the
        // code alone.
        zip_error_init_with_code(&error, code);
        std::string text = "cannot open " + archivePath + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return text;
    }
    // Every entry is checked before anything is written.
    std::vector<Entry> entries;
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > 0 && static_cast<std::uint64_t>(count) > limits.maxEntries)
        return "the archive has " + std::to_string(count) + " entries, more than " +
               std::to_string(limits.maxEntries);
    std::uint64_t stated = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        std::string name = raw ? raw : "";
        std::optional<fs::path> relative = SafeRelativePath(name);
        if (!relative) return "the entry '" + name + "' would be written outside " + root.string();
        if (IsLink(archive.get(), index)) return "the entry '" + name + "' is a link";
        if (PassesThroughLink(root, *relative))
            return "the entry '" + name + "' passes through a link";
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Both sizes must be marked as valid, because the checks below work on them.
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            !(stat.valid & ZIP_STAT_COMP_SIZE))
            return "the entry '" + name + "' has no readable size";
        // A trailing slash marks a folder in a zip. back() is allowed here, as SafeRelativePath
        // has already refused an empty name.
        Entry entry{index, *relative, name.back() == '/', stat.size, stat.comp_size};
        if (std::string error = CheckSizes(entry, limits); !error.empty()) return error;
        // The sum was within maxTotalBytes and the entry is within maxEntryBytes, so this cannot
        // wrap unless the limits come near the top of 64 bits.
        stated += entry.size;
        if (stated > limits.maxTotalBytes)
            return "the archive holds more than " + std::to_string(limits.maxTotalBytes) + " bytes";
        if (std::string error = CheckPlace(root, entry); !error.empty()) return error;
        entries.push_back(std::move(entry));
    }
    std::string error;
    std::optional<fs::path> staging = MakeStagingFolder(root, error);
    if (!staging) return error;
    Budget budget{limits};
    for (const Entry& entry : entries) {
        bool ok = MakeFolders(*staging, entry.directory ? entry.relative : entry.relative.parent_path(), error);
        if (ok && !entry.directory) {
            const fs::path target = *staging / entry.relative;
            fs::file_status status = fs::symlink_status(target, ec);
            // Catches "a/b" followed by a file "a"; the reverse order fails in MakeFolders. A
            // regular file already there is an earlier entry of the same name, which WriteEntry
            // truncates, so the later content wins.
            if (fs::exists(status) && !fs::is_regular_file(status)) {
                error = "the entry " + entry.relative.string() + " names a folder of the archive";
                ok = false;
            } else {
                ok = WriteEntry(archive.get(), entry, target, budget, error);
            }
        }
        if (!ok) break;
    }
    // Moves only when every entry was staged. The staging folder is removed after success and
    // failure alike, and an error in removing it is not reported.
    if (error.empty()) error = MoveIntoPlace(*staging, root, entries);
    fs::remove_all(*staging, ec);
    if (!error.empty()) return error;
    fs::path junk = root / "__MACOSX";
    // "__MACOSX" is where macOS puts extra metadata in its zips. With symlink_status a link of
    // that name does not count as the folder and is left alone.
    if (fs::is_directory(fs::symlink_status(junk, ec))) {
        fs::remove_all(junk, ec);
        if (ec) return "cannot delete " + junk.string() + ": " + ec.message();
    }
    return "";
}

// Guards g_limits, so that a copy taken on one thread never mixes with an update from another.
std::mutex g_limitsMutex;
ZipLimits g_limits;

}  // namespace

void ArchiveService::ExtractZipFile(std::string archiveFilenameIn,
                                    std::function<void(bool)> callback) {
    auto report = [](std::function<void(bool)> done, const std::string& error) {
        if (!error.empty()) engine::Log::Error(engine::Format("Unzip exception: {0}", error));
        // The callback runs from the main-thread queue on success and failure alike, even when the
        // worker never started; an empty one is skipped.
        engine::MainThreadQueue::Enqueue([done = std::move(done), ok = error.empty()] {
            if (done) done(ok);
        });
    };
    // Shared, because the thread constructor can throw after its lambda has taken the captures; a
    // callback moved into the lambda would then be lost to the catch block.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(callback));
    try {
        // Limits() is evaluated here on the calling thread, so a later SetLimits does not touch
        // this job. Detached, the worker relies only on its own captures and the globals.
        std::thread([path = std::move(archiveFilenameIn), shared, report, limits = Limits()] {
            report(*shared, Extract(path, limits));
        }).detach();
    } catch (const std::system_error& e) {
        report(*shared, std::string("cannot start the worker thread: ") + e.what());
    }
}

void ArchiveService::SetLimits(const ZipLimits& limits) {
    std::lock_guard lock(g_limitsMutex);
    g_limits = limits;
}

ZipLimits ArchiveService::Limits() {
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

}  // namespace Kestrova::Runtime::Services
