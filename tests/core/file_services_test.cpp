/*
 * Exercises the copying and opening of a packaged SQLite database, the conversion between dates
 * and ticks, zip extraction and the fallback for the Android files path. The database tests write
 * real SQLite files, open them through a small subclass and step the host where a copy is
 * expected, because its result arrives on a later frame. The archive tests build zips with libzip,
 * extract them next to themselves and then compare the callback's answer, the log and the files on
 * disk. The extraction limits are static, so the test that changes them has to set them back to
 * the defaults.
 */
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/services/archive_service.h"
#include "core/services/database_service.h"
#include "core/services/file_paths_helper.h"
#include "service_fixture.h"

using namespace Kestrova;
using core_test::ServiceTest;
using Kestrova::Runtime::Services::ArchiveService;
using Kestrova::Runtime::Sqlite::DatabaseService;
using Kestrova::Runtime::Utils::FilePathsHelper;
namespace fs = std::filesystem;

namespace {

// A database with one table, words(id, word), holding one row.
void MakeDatabase(const fs::path& file, const std::string& word) {
    // sqlite3_open creates a missing file but not a missing directory.
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    // The word is pasted between the quotes as it is, so callers pass plain words. The table is
    // new, so the inserted row gets id 1, the id that FirstWord asks for.
    std::string sql =
        "CREATE TABLE words(id INTEGER PRIMARY KEY, word TEXT); INSERT INTO words(word) VALUES('" +
        word + "');";
    // EXPECT rather than ASSERT, so that the connection below is closed even when the SQL fails.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Makes the direct copy callable from the tests and gives them a way to tell which file is open:
// each file holds a different word.
class WordsDatabase : public DatabaseService {
  public:
    explicit WordsDatabase(std::string name = "words.db") : DatabaseService(std::move(name)) {}
    using DatabaseService::CopyDatabaseFromAssets;

    // Callback results, in order.
    std::vector<bool> results;
    // Results are appended rather than overwritten, so a test sees how often the callback ran as
    // well as what it was told.
    void Open(bool update) {
        OpenDatabase(update, [this](bool ok) { results.push_back(ok); });
    }

    // Gives nullopt without a connection, when the query cannot be prepared and when there is no
    // row with id 1.
    std::optional<std::string> FirstWord() const {
        if (!connection()) return std::nullopt;
        sqlite3_stmt* statement = nullptr;
        std::optional<std::string> out;
        if (sqlite3_prepare_v2(connection(), "SELECT word FROM words WHERE id = 1", -1, &statement,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The assignment copies the text. SQLite's pointer dies with the statement, which is
            // finalized before the return.
            out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // Finalizing a null statement does nothing, so a failed prepare needs no path of its own.
        sqlite3_finalize(statement);
        return out;
    }
};

}  // namespace

class DatabaseServiceTest : public ServiceTest {
  protected:
    fs::path Packaged() const { return assets() / "words.db"; }
    fs::path Target() const { return data() / "words.db"; }
};

TEST_F(DatabaseServiceTest, FirstOpenCopiesThePackagedDatabaseOnALaterFrame) {
    MakeDatabase(Packaged(), "packaged");
    WordsDatabase db;
    // With no file at the target, a copy is needed even though no update is asked for.
    db.Open(false);
    EXPECT_TRUE(host_.LogContains("Will copy database to persistent path"));
    EXPECT_TRUE(db.results.empty());  // the copy completes later
    host_.Step();
    // Comparing the whole vector also shows that the callback ran exactly once.
    ASSERT_EQ(db.results, std::vector<bool>{true});
    EXPECT_TRUE(host_.LogContains("Copied DB to path: " + Target().string()));
    EXPECT_TRUE(host_.LogContains("Opened DB at path: " + Target().string()));
    EXPECT_EQ(db.FirstWord(), "packaged");
    EXPECT_TRUE(fs::exists(Target()));
}

TEST_F(DatabaseServiceTest, AnExistingCopyIsKeptUnlessAnUpdateIsAsked) {
    MakeDatabase(Packaged(), "packaged");
    // The two files differ in their word, so FirstWord shows which of them a connection reads.
    MakeDatabase(Target(), "local");

    WordsDatabase kept;
    kept.Open(false);
    ASSERT_EQ(kept.results, std::vector<bool>{true});  // at once
    EXPECT_TRUE(
        host_.LogContains("No need to copy DB. It already exists at path: " + Target().string()));
    EXPECT_EQ(kept.FirstWord(), "local");

    WordsDatabase updated;
    updated.Open(true);
    host_.Step();
    ASSERT_EQ(updated.results, std::vector<bool>{true});
    EXPECT_EQ(updated.FirstWord(), "packaged");
    EXPECT_EQ(kept.FirstWord(),
              "local");  // the replaced file stays readable through its old connection
}

TEST_F(DatabaseServiceTest, FailuresCallBackFalseAndKeepTheConnection) {
    MakeDatabase(Target(), "local");
    WordsDatabase db;
    // The target exists, so this opens it without a copy. Both failures below must leave this
    // connection in place.
    db.Open(false);
    ASSERT_EQ(db.FirstWord(), "local");

    // No packaged file to copy.
    db.Open(true);
    host_.Step();
    EXPECT_EQ(db.results, (std::vector<bool>{true, false}));
    EXPECT_TRUE(host_.LogContains("Failed to copy DB to path: " + Target().string()));
    EXPECT_EQ(db.FirstWord(), "local");

    // A packaged file that is no database.
    WriteFile(Packaged(), "not a database, only text that is long enough to be read as a header");
    // This fails at another stage than the case above: there is a file to copy, and the log names
    // the opening instead. SQLite reads a file's header lazily, so wrong content shows on the
    // first read, not in sqlite3_open.
    db.Open(true);
    host_.Step();
    EXPECT_EQ(db.results, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(host_.LogContains("DatabaseService : Cannot open the database at path: " +
                                  Target().string()));
    EXPECT_EQ(db.FirstWord(), "local");

    // A name that would leave the persistent directory.
    WordsDatabase escaping("../words.db");
    escaping.Open(true);
    // The answer is there without a step: the name is refused inside the call, before a copy is
    // scheduled.
    EXPECT_EQ(escaping.results, std::vector<bool>{false});
    EXPECT_TRUE(host_.LogContains(
        "DatabaseService : The database name '../words.db' is not a plain file name"));
    EXPECT_FALSE(fs::exists(data().parent_path() / "words.db"));
}

TEST_F(DatabaseServiceTest, AServiceGoneBeforeTheCopyIsNotCalledBack) {
    MakeDatabase(Packaged(), "packaged");
    bool called = false;
    {
        // The flag lives outside the probe because the probe is gone when the flag is read.
        // Recording in the results member would mean reading a destroyed object.
        struct Probe : WordsDatabase {
            bool* called;
            explicit Probe(bool* c) : called(c) {}
            void Start() {
                OpenDatabase(false, [this](bool) { *called = true; });
            }
        } probe(&called);
        probe.Start();
    }
    // The frame on which the copy would have completed. The missing target shows that the copy was
    // dropped too, not just its callback.
    host_.Step();
    EXPECT_FALSE(called);
    EXPECT_FALSE(fs::exists(Target()));
}

TEST_F(DatabaseServiceTest, DirectCopyReplacesTheTarget) {
    MakeDatabase(Packaged(), "packaged");
    MakeDatabase(Target(), "local");
    WordsDatabase db;
    EXPECT_TRUE(db.CopyDatabaseFromAssets());
    // The direct copy has already put a file at the target, so this opens it at once and the word
    // tells whether the old content was replaced.
    db.Open(false);
    EXPECT_EQ(db.FirstWord(), "packaged");

    fs::remove(Packaged());
    EXPECT_FALSE(db.CopyDatabaseFromAssets());
    EXPECT_TRUE(host_.LogContains("Failed to copy DB to path: "));
}

// One second is 10,000,000 ticks and one day 864,000,000,000. The 2024 row is 738,944 whole days
// plus 45,015.25 seconds: 638,447,616,000,000,000 + 450,152,500,000 = 638,448,066,152,500,000.
TEST(DatabaseTicksTest, CountHundredNanosecondsFromYearOne) {
    struct Case {
        int year, month, day, hour, minute, second, ms;
        int64_t ticks;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 0, 621355968000000000},
        {2001, 1, 1, 0, 0, 0, 0, 631139040000000000},
        {2024, 2, 29, 12, 30, 15, 250, 638448066152500000},
        {9999, 12, 31, 23, 59, 59, 999, 3155378975999990000},
    };
    for (const Case& c : cases) {
        DateTime value;
        ASSERT_TRUE(DateTime::TryCreate(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms,
                                        DateTimeKind::Unspecified, value));
        EXPECT_EQ(DatabaseService::ToTicks(value), c.ticks) << c.year;
        DateTime back;
        ASSERT_TRUE(DatabaseService::TryFromTicks(c.ticks, back));
        // The rows are exact to the millisecond, so the way back must lose nothing.
        EXPECT_EQ(back, value);
    }
    DateTime out;
    // Both ends of the range: one tick before year 1, and the first tick of year 10000, which is
    // 10,000 ticks (1 ms) after the last row of the table.
    EXPECT_FALSE(DatabaseService::TryFromTicks(-1, out));
    EXPECT_FALSE(DatabaseService::TryFromTicks(3155378976000000000, out));
}

namespace {

struct ZipEntry {
    std::string name;
    std::string content;  // a link's target for links
    enum Kind { File, Folder, Link } kind = File;
};

// Adds the entries in the given order, which matters to the tests that put a good entry before a
// bad one.
void MakeZip(const fs::path& file, const std::vector<ZipEntry>& entries) {
    int error = 0;
    // ZIP_TRUNCATE discards an archive already at this path, so the loops below can reuse one file
    // name for all their cases.
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZipEntry& e : entries) {
        zip_int64_t index = -1;
        if (e.kind == ZipEntry::Folder) {
            index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The final 0 leaves the buffer with the caller. libzip reads it only when the archive
            // is closed, so the entries must stay alive and unchanged until then.
            zip_source_t* source =
                zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
            index =
                zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // libzip takes over the source only when the add succeeds. After a failure it is still
            // ours to free.
            if (index < 0) zip_source_free(source);
        }
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(archive);
        if (e.kind == ZipEntry::Link) {
            // Unix zips keep the file mode in the upper 16 bits of the external attributes.
            // S_IFLNK | 0777 is 0xA1FF, so the value stored is 0xA1FF0000, and a reader takes the
            // content as the link's target.
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
    }
    // Nothing reaches the disk before this call. It writes the archive and, on success, frees it.
    ASSERT_EQ(zip_close(archive), 0);
}

}  // namespace

class ArchiveServiceTest : public ServiceTest {
  protected:
    // Archives are written straight into this folder and libzip does not create it. It is also
    // where the entries land, since extraction goes next to the archive.
    ArchiveServiceTest() { fs::create_directories(Destination()); }
    fs::path Destination() const { return data() / "downloads"; }
    fs::path Outside() const { return data() / "outside"; }

    // Extracts and waits for the callback; nullopt when it never came.
    std::optional<bool> Extract(const fs::path& archive) {
        std::optional<bool> result;
        std::thread::id caller = std::this_thread::get_id();
        bool onMainThread = false;
        ArchiveService::ExtractZipFile(archive.string(), [&](bool ok) {
            result = ok;
            onMainThread = std::this_thread::get_id() == caller;
        });
        StepUntilDone([&] { return result.has_value(); });
        // An answer that never came passes here. The caller's comparison then reports it, so one
        // cause does not give two failures.
        EXPECT_TRUE(!result || onMainThread);
        return result;
    }
};

TEST_F(ArchiveServiceTest, ExtractsNextToTheArchiveAndDropsMacFolders) {
    fs::path archive = Destination() / "pack.zip";
    MakeZip(archive, {{"a.txt", "alpha"},
                      {"dir/", "", ZipEntry::Folder},
                      {"dir/sub/b.txt", "beta"},
                      {"empty/", "", ZipEntry::Folder},
                      {"__MACOSX/._a.txt", "resource fork"},
                      {"__MACOSX/dir/._b.txt", "resource fork"}});
    // An older file under an entry's name shows that extraction overwrites it.
    WriteFile(Destination() / "a.txt", "old");

    // Comparing the optional with true fails both for a false answer and for none. Note that
    // dir/sub has no folder entry of its own, so its parents must be made for b.txt.
    EXPECT_EQ(Extract(archive), true);
    EXPECT_EQ(ReadFile(Destination() / "a.txt"), "alpha");
    EXPECT_EQ(ReadFile(Destination() / "dir/sub/b.txt"), "beta");
    EXPECT_TRUE(fs::is_directory(Destination() / "empty"));
    EXPECT_FALSE(fs::exists(Destination() / "__MACOSX"));
    EXPECT_TRUE(fs::exists(archive));
}

TEST_F(ArchiveServiceTest, RefusesEntriesThatWouldLeaveTheDestination) {
    fs::create_directories(Outside());
    // The link is in place before extraction, so writing "through/evil" plainly would create a
    // file in the outside folder.
    fs::create_symlink(Outside(), Destination() / "through");
    struct Case {
        ZipEntry bad;
        const char* logged;
    };
    // "dir/../../evil" goes one folder down and two up, so it would end at the same place as
    // "../evil": next to the destination, not in it.
    const Case cases[] = {
        {{"../evil", "x"}, "the entry '../evil' would be written outside"},
        {{"/abs", "x"}, "the entry '/abs' would be written outside"},
        {{"dir/../../evil", "x"}, "the entry 'dir/../../evil' would be written outside"},
        {{"link", "/etc/passwd", ZipEntry::Link}, "the entry 'link' is a link"},
        {{"through/evil", "x"}, "the entry 'through/evil' passes through a link"},
    };
    for (const Case& c : cases) {
        // Without this, the general message left by the previous case would satisfy the check for
        // this one.
        host_.ClearLog();
        fs::path archive = Destination() / "bad.zip";
        // The good entry comes first, so an extractor that wrote while still checking would leave
        // fine.txt behind.
        MakeZip(archive, {{"fine.txt", "ok"}, c.bad});
        EXPECT_EQ(Extract(archive), false) << c.bad.name;
        EXPECT_TRUE(host_.LogContains("Unzip exception: ")) << c.bad.name;
        EXPECT_TRUE(host_.LogContains(c.logged)) << c.bad.name;
        EXPECT_FALSE(fs::exists(data() / "evil"));
        EXPECT_FALSE(fs::exists(Outside() / "evil"));
        EXPECT_FALSE(fs::exists(fs::path("/abs")));
        // symlink_status looks at the link itself. A plain exists would follow it and report on
        // its target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Destination() / "link")));
        EXPECT_FALSE(fs::exists(Destination() / "fine.txt")) << c.bad.name;  // nothing is written
    }
}

// Nothing but the archive itself (and what was there before) is in the destination.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    // Directory iteration has no fixed order. Sorting lets the tests compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ArchiveServiceTest, ArchivesBeyondTheLimitsAreRefusedAndWriteNothing) {
    using Kestrova::Runtime::Services::ZipLimits;
    struct Case {
        const char* name;
        ZipLimits limits;
        std::vector<ZipEntry> entries;
        const char* logged;
    };
    const std::string kilobyte(1000, 'k');
    const std::string zeros(100000, '\0');  // deflates about a thousand to one
    // Each row oversteps the limits it sets, and the others keep their defaults. In "total" each
    // entry of 1000 bytes would fit into 1500, but the two together make 2000. In "entry" the 1000
    // bytes are one more than allowed.
    const Case cases[] = {
        {"entries", {.maxEntries = 2}, {{"a", "1"}, {"b", "2"}, {"c", "3"}}, "the archive has 3 entries, more than 2"},
        {"entry", {.maxEntryBytes = 999}, {{"a", "1"}, {"big", kilobyte}}, "the entry big holds more than 999 bytes"},
        {"total", {.maxTotalBytes = 1500}, {{"a", kilobyte}, {"b", kilobyte}}, "the archive holds more than 1500 bytes"},
        {"ratio", {.maxRatio = 50, .ratioFloorBytes = 1000}, {{"a", "1"}, {"zeros", zeros}},
         "the entry zeros is compressed more than 50 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.ClearLog();
        ArchiveService::SetLimits(c.limits);
        const fs::path archive = Destination() / "big.zip";
        MakeZip(archive, c.entries);
        EXPECT_EQ(Extract(archive), false);
        EXPECT_TRUE(host_.LogContains(c.logged));
        EXPECT_EQ(Listing(Destination()), (std::vector<std::string>{"big.zip"}));
    }
    // The last row's archive is still on disk, so it is the one extracted next.
    ArchiveService::SetLimits({});
    // Within the defaults the same archive extracts.
    EXPECT_EQ(Extract(Destination() / "big.zip"), true);
    EXPECT_EQ(ReadFile(Destination() / "zeros").size(), zeros.size());
}

// An archive whose header states fewer bytes than its entry inflates to is refused as it is read.
TEST_F(ArchiveServiceTest, AnEntryLargerThanItsHeaderSaysIsRefused) {
    const fs::path archive = Destination() / "lying.zip";
    MakeZip(archive, {{"first.txt", "ok"}, {"zeros", std::string(100000, '\0')}});
    std::string bytes = ReadFile(archive);
    // Both the local and the central header of "zeros" say 1000 bytes: little-endian 0xE8 0x03.
    const std::string stated("\xA0\x86\x01\x00", 4);  // 100000
    size_t patched = 0;
    // The replacement is as long as the match, so no offset inside the archive moves and the
    // search can go on right after it.
    for (size_t at = bytes.find(stated); at != std::string::npos; at = bytes.find(stated, at + 4)) {
        bytes.replace(at, 4, std::string("\xE8\x03\x00\x00", 4));
        ++patched;
    }
    // Exactly two hits mean that the two headers were changed and no other bytes that happened to
    // match.
    ASSERT_EQ(patched, 2u);
    WriteFile(archive, bytes);
    EXPECT_EQ(Extract(archive), false);
    EXPECT_TRUE(host_.LogContains("the entry zeros holds more than its stated size"));
    EXPECT_EQ(Listing(Destination()), (std::vector<std::string>{"lying.zip"}));
}

// The entries go to a temporary folder first: one that fails part-way leaves nothing behind.
TEST_F(ArchiveServiceTest, AnArchiveRefusedPartWayLeavesTheDirectoryAsItWas) {
    fs::create_directories(Destination() / "taken");
    WriteFile(Destination() / "old.txt", "old");
    struct Case {
        std::vector<ZipEntry> entries;
        const char* logged;
    };
    // The first two rows clash within the archive, where "a" is both a file and a folder, in
    // either order. The last two clash with what is already in the destination. In all of them
    // x.txt comes first and would be written by an extractor without a staging folder.
    const Case cases[] = {
        {{{"x.txt", "1"}, {"a", "file"}, {"a/b", "nested"}}, "is not a folder"},
        {{{"x.txt", "1"}, {"a/", "", ZipEntry::Folder}, {"a", "file"}}, "names a folder of the archive"},
        {{{"x.txt", "1"}, {"taken", "file over a folder"}}, "taken is a folder"},
        {{{"x.txt", "1"}, {"old.txt/inner", "file under a file"}}, "old.txt is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        host_.ClearLog();
        const fs::path archive = Destination() / "part.zip";
        MakeZip(archive, c.entries);
        EXPECT_EQ(Extract(archive), false);
        EXPECT_TRUE(host_.LogContains(c.logged));
        EXPECT_EQ(Listing(Destination()), (std::vector<std::string>{"old.txt", "part.zip", "taken"}));
        EXPECT_EQ(ReadFile(Destination() / "old.txt"), "old");
    }
}

TEST_F(ArchiveServiceTest, UnreadableArchivesReportFalse) {
    WriteFile(Destination() / "text.zip", "this is not an archive");
    EXPECT_EQ(Extract(Destination() / "text.zip"), false);
    EXPECT_TRUE(
        host_.LogContains("Unzip exception: cannot open " + (Destination() / "text.zip").string()));

    host_.ClearLog();
    EXPECT_EQ(Extract(Destination() / "missing.zip"), false);
    EXPECT_TRUE(host_.LogContains("Unzip exception: cannot open"));

    // Without a callback the result is dropped quietly.
    ArchiveService::ExtractZipFile((Destination() / "missing.zip").string(), nullptr);
    // The count starts at the last ClearLog: one message from the extraction with a callback and
    // one from this call. The log is the only sign that this one has finished.
    EXPECT_TRUE(StepUntilDone([&] { return host_.LogCount("Unzip exception") == 2; }));
    // Further frames in which a call through the empty callback would show itself.
    host_.Step(2);
}

// Without the bridge the lookup does not fail. It logs the reason and answers with the persistent
// path.
TEST_F(ServiceTest, FilesDirectoryFallsBackToThePersistentDirectory) {
    EXPECT_EQ(FilePathsHelper::GetAndroidFilesDirectoryPath(),
              engine::Application::PersistentDataPath().string());
    EXPECT_TRUE(
        host_.LogContains("FilePathsHelper : The Android platform bridge is not available"));
}
