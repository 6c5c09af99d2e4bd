/*
 * Puts a packaged database file into the persistent data directory and keeps a SQLite connection
 * to that copy. OpenDatabase checks the name, then either opens the existing target at once or
 * queues the copy and the open on the main thread, so its callback can run before it returns or in
 * a later queue pass. The copy is written to a temporary file and renamed, and connection_ changes
 * after the new handle has passed its check. The tick conversions are independent of the
 * connection.
 */
#include "core/services/database_service.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/platform/application.h"

namespace Kestrova::Runtime::Sqlite {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kTicksPerMillisecond = 10000;

// No value means the file could not be opened or read; an empty file gives an empty string
// instead.
std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

DatabaseService::DatabaseService(std::string databaseName)
    : databaseName_(std::move(databaseName)) {}

DatabaseService::~DatabaseService() = default;

fs::path DatabaseService::TargetPath() const {
    return engine::Application::PersistentDataPath() / databaseName_;
}

fs::path DatabaseService::PackagedPath() const {
    return engine::Application::StreamingAssetsPath() / databaseName_;
}

// The name is joined to two directories, so it must be a single path component. Both slashes are
// refused on every platform; the filename comparison also rejects a drive prefix such as "C:a" on
// Windows.
bool DatabaseService::NameIsPlainFile() const {
    fs::path name(databaseName_);
    return !databaseName_.empty() && databaseName_ != "." && databaseName_ != ".." &&
           databaseName_.find_first_of("/\\") == std::string::npos && name.filename() == name;
}

int64_t DatabaseService::ToTicks(const DateTime& value) {
    // Counting from the earliest date-time makes it tick 0; one millisecond later is 10000.
    return (value.unixMilliseconds() - DateTime::kMinUnixMilliseconds) * kTicksPerMillisecond;
}

bool DatabaseService::TryFromTicks(int64_t ticks, DateTime& out) {
    // Must come before the division, which rounds toward zero: -5000 / 10000 is 0 and would pass
    // as the earliest date-time.
    if (ticks < 0) return false;
    // Ticks below a whole millisecond are dropped: 15000 gives 1 ms. Ticks carry no time zone,
    // hence the Unspecified kind.
    return DateTime::TryFromUnixMilliseconds(
        ticks / kTicksPerMillisecond + DateTime::kMinUnixMilliseconds, DateTimeKind::Unspecified,
        out);
}

bool DatabaseService::WriteTarget(const std::string& bytes) {
    fs::path target = TargetPath();
    fs::path temp = target;
    // The temporary file lies beside the target, so the rename stays within one directory.
    temp += ".tmp";
    std::error_code ec;
    // An error here is not tested: without the directory the stream below fails to open, and that
    // is reported as a failed write.
    fs::create_directories(target.parent_path(), ec);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings buffered write errors into the stream state before it is tested. The
        // enclosing scope then closes the file ahead of the rename, which Windows may refuse on an
        // open file.
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        engine::Log::Error(engine::Format("DatabaseService : Cannot replace {0}: {1}",
                                          target.string(), ec.message()));
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool DatabaseService::CopyDatabaseFromAssets() {
    std::string target = TargetPath().string();
    // The name is checked again because a derived class can call this without going through
    // OpenDatabase.
    std::optional<std::string> bytes =
        NameIsPlainFile() ? ReadWholeFile(PackagedPath()) : std::nullopt;
    if (!bytes || !WriteTarget(*bytes)) {
        engine::Log::Error("Failed to copy DB to path: " + target);
        return false;
    }
    engine::Log::Info("Copied DB to path: " + target);
    return true;
}

bool DatabaseService::Open() {
    std::string path = TargetPath().string();
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Opening is lazy; reading the schema shows whether the file is a database at all.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so it is read before the close. SQLite can return a
        // handle even when opening fails, and that one must be closed too.
        engine::Log::Error(
            engine::Format("DatabaseService : Cannot open the database at path: {0} ({1})", path,
                           db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return false;
    }
    // Replaces and closes any earlier connection. Every failure returns before this point and
    // leaves the earlier one in place.
    connection_.reset(db);
    engine::Log::Info("Opened DB at path: " + path);
    return true;
}

void DatabaseService::OpenDatabase(bool updateExistingDbFromAssets,
                                   std::function<void(bool)> openCallback) {
    if (!NameIsPlainFile()) {
        engine::Log::Error(engine::Format(
            "DatabaseService : The database name '{0}' is not a plain file name", databaseName_));
        if (openCallback) openCallback(false);
        return;
    }
    std::error_code ec;
    // With the error code overload a failed check does not throw; it counts as a missing file and
    // leads to the copy.
    if (!updateExistingDbFromAssets && fs::exists(TargetPath(), ec)) {
        engine::Log::Info("No need to copy DB. It already exists at path: " +
                          TargetPath().string());
        bool opened = Open();
        if (openCallback) openCallback(opened);
        return;
    }
    engine::Log::Info("Will copy database to persistent path");
    // The queued task holds a weak reference, so it does not prolong the life of this object; the
    // reference expires when alive_ is destroyed.
    std::weak_ptr<char> alive = alive_;
    engine::MainThreadQueue::Enqueue([this, alive, callback = std::move(openCallback)] {
        // Must precede any use of a member, as `this` may be dangling by the time the queue runs.
        if (alive.expired()) return;
        bool ok = CopyDatabaseFromAssets() && Open();
        if (callback) callback(ok);
    });
}

}  // namespace Kestrova::Runtime::Sqlite
