#include "core/services/archive_service.h"

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace Kestrova::Runtime::Services {

namespace fs = std::filesystem;

namespace {

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

struct Entry {
    zip_uint64_t index;
    fs::path relative;
    bool directory;
};

bool IsLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The entry's path inside the destination; nullopt for one that would leave it.
std::optional<fs::path> SafeRelativePath(std::string_view name) {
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
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") out /= std::string(part);
        start = end + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// True when an existing part of `relative` under `root` is a link.
bool PassesThroughLink(const fs::path& root, const fs::path& relative) {
    fs::path at = root;
    for (const fs::path& part : relative) {
        at /= part;
        std::error_code ec;
        fs::file_status status = fs::symlink_status(at, ec);
        if (fs::is_symlink(status)) return true;
        if (!fs::exists(status)) return false;
    }
    return false;
}

// Creates the folders of `relative` under `root`, refusing any that is a link or not a folder.
bool MakeFolders(const fs::path& root, const fs::path& relative, std::string& error) {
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

bool WriteEntry(zip_t* archive, const Entry& entry, const fs::path& root, std::string& error) {
    if (!MakeFolders(root, entry.relative.parent_path(), error)) return false;
    fs::path target = root / entry.relative;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(target, ec);
    if (fs::is_symlink(status) || fs::is_directory(status)) {
        error = target.string() + " is a link or a folder";
        return false;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, entry.index, 0));
    if (!in) {
        error = std::string("cannot read the entry ") + entry.relative.string() + ": " +
                zip_strerror(archive);
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(64 * 1024);
    zip_int64_t n = 0;
    while ((n = zip_fread(in.get(), buffer.data(), buffer.size())) > 0) out.write(buffer.data(), n);
    if (n < 0) {
        error =
            "cannot read the entry " + entry.relative.string() + ": " + zip_file_strerror(in.get());
        return false;
    }
    out.flush();
    if (!out) {
        error = "cannot write " + target.string();
        return false;
    }
    return true;
}

// Empty on success, else the reason.
std::string Extract(const std::string& archivePath) {
    std::error_code ec;
    fs::path root = fs::absolute(fs::path(archivePath), ec).parent_path();
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = "cannot open " + archivePath + ": " + zip_error_strerror(&error);
        zip_error_fini(&error);
        return text;
    }
    // Every entry is checked before anything is written.
    std::vector<Entry> entries;
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        std::string name = raw ? raw : "";
        std::optional<fs::path> relative = SafeRelativePath(name);
        if (!relative) return "the entry '" + name + "' would be written outside " + root.string();
        if (IsLink(archive.get(), index)) return "the entry '" + name + "' is a link";
        if (PassesThroughLink(root, *relative))
            return "the entry '" + name + "' passes through a link";
        entries.push_back({index, *relative, name.back() == '/'});
    }
    for (const Entry& entry : entries) {
        std::string error;
        bool ok = entry.directory ? MakeFolders(root, entry.relative, error)
                                  : WriteEntry(archive.get(), entry, root, error);
        if (!ok) return error;
    }
    fs::path junk = root / "__MACOSX";
    if (fs::is_directory(fs::symlink_status(junk, ec))) {
        fs::remove_all(junk, ec);
        if (ec) return "cannot delete " + junk.string() + ": " + ec.message();
    }
    return "";
}

}  // namespace

void ArchiveService::ExtractZipFile(std::string archiveFilenameIn,
                                    std::function<void(bool)> callback) {
    auto report = [](std::function<void(bool)> done, const std::string& error) {
        if (!error.empty()) engine::Log::Error(engine::Format("Unzip exception: {0}", error));
        engine::MainThreadQueue::Enqueue([done = std::move(done), ok = error.empty()] {
            if (done) done(ok);
        });
    };
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(callback));
    try {
        std::thread([path = std::move(archiveFilenameIn), shared, report] {
            report(*shared, Extract(path));
        }).detach();
    } catch (const std::system_error& e) {
        report(*shared, std::string("cannot start the worker thread: ") + e.what());
    }
}

}  // namespace Kestrova::Runtime::Services
