#pragma once
// Base of a database that ships in the packaged assets: the first open copies it to the
// persistent data directory (under the same file name) and opens it there.
//
//   class LevelsDatabase : public DatabaseService {
//   public:
//       LevelsDatabase() : DatabaseService("levels.db") {}
//       void Open(std::function<void(bool)> done) { OpenDatabase(false, std::move(done)); }
//   };
//
// Queries run on connection() with the SQLite API; date-times are stored as ticks (100 ns units
// since the start of year 1). Main thread only.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/utils/date_time.h"

namespace Kestrova::Runtime::Sqlite {

class DatabaseService {
  public:
    virtual ~DatabaseService();
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    const std::string& databaseName() const { return databaseName_; }
    bool isOpen() const { return connection_ != nullptr; }
    // The persistent data directory joined with the database name.
    std::filesystem::path TargetPath() const;

    static int64_t ToTicks(const DateTime& value);
    // False, leaving `out` unchanged, outside years 1 to 9999.
    static bool TryFromTicks(int64_t ticks, DateTime& out);

  protected:
    explicit DatabaseService(std::string databaseName);

    // Copies the packaged file first when none is at the target or when asked; the copy runs in
    // the main-thread queue's next pass. Then opens the target read-write (created if missing). The
    // callback gets false, with nothing opened and connection() unchanged, when the name is not a
    // plain file name, the packaged file cannot be read, the copy cannot be written or the file
    // does not open as a database.
    void OpenDatabase(bool updateExistingDbFromAssets, std::function<void(bool)> openCallback);

    // For assets that are plain files: copies the packaged file over the target now; false
    // (logged) when it cannot.
    bool CopyDatabaseFromAssets();

    sqlite3* connection() const { return connection_.get(); }

  private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    bool NameIsPlainFile() const;
    std::filesystem::path PackagedPath() const;
    // Writes through a temporary file, so a failed write leaves the old file whole.
    bool WriteTarget(const std::string& bytes);
    bool Open();

    const std::string databaseName_;
    std::unique_ptr<sqlite3, Closer> connection_;
    // Lets a copy that completes after this object is gone see that it is.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace Kestrova::Runtime::Sqlite
