/*
 * Exercises the key-value preference stores, in memory and on disk, and the file helpers beneath
 * them, by working on real files in a temporary folder and comparing bytes, folder listings and
 * captured log lines. Persistence is mostly checked by opening a second store on the same path, so
 * the values seen have passed through the disk. A derived fixture adds an engine, puts a file
 * store behind the static PlayerPrefs calls and counts file writes, to show which saves are
 * gathered and which go out at once. Log capture, size limit, step limit, write counters and the
 * current store are process-wide state, so the fixtures set and restore them around the tests.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, so an
// empty result alone does not prove that the file exists.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Old content is truncated, and the unnamed stream closes at the end of the statement, so the
// bytes are in the file before the caller goes on.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Directory order is unspecified, hence the sort. Comparing the full listing also catches stray
// files, such as a leftover temporary one.
std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives a test its own folder and an empty captured log. The tests of the file layer use it too,
// not just those of the store.
class FilePrefStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // Test name plus process id keeps parallel runs apart, for example
        // prefs_MissingFileIsAnEmptyStore_4242.
        dir_ = fs::temp_directory_path() /
               ("prefs_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would feed old files into the test.
        // Removing a path that does not exist is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.json";
        Log::SetCapture(true);
        // Several tests expect an exact number of log lines, so the count has to start from zero.
        Log::ClearCaptured();
    }
    void TearDown() override {
        // The limit is static; without this the 8 bytes set by one test would apply to the tests
        // after it.
        Files::SetStoredFileLimit(0);
        Log::SetCapture(false);
        Log::ClearCaptured();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    // Only a path: SetUp does not create the file, so a store opened on it first finds nothing
    // there.
    fs::path file_;
};

// The writing store is gone before the second one opens, so the values read below can only come
// from the file.
TEST_F(FilePrefStoreTest, RoundTripsAllTypesThroughTheFile) {
    const std::string odd_key = "ключ \"с кавычками\"\nи строкой";
    // Quote, newline, tab and backslash need escaping in JSON, the punctuation could confuse a
    // naive parser, and the Cyrillic letters take more than one byte each.
    const std::string odd_value = "Привет, \"мир\"\n\t\\ {}:,";
    {
        FilePrefStore store(file_);
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("max", std::numeric_limits<std::int32_t>::max());
        store.SetFloat("volume", 0.1f);
        store.SetFloat("whole", 2.f);
        // JSON numbers cannot express NaN or infinity, so these two values check that the store
        // has another way to write them.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
        store.SetString(odd_key, odd_value);
        store.SetString("empty", "");
        store.Save();
    }
    FilePrefStore reloaded(file_);
    EXPECT_EQ(reloaded.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reloaded.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    // Exact comparison on purpose: the written text must carry enough digits to give back the very
    // same float.
    EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
    EXPECT_EQ(reloaded.GetFloat("whole"), 2.f);
    EXPECT_EQ(reloaded.GetInt("whole", -1), -1) << "a whole float must stay a float";
    // NaN is unequal even to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(reloaded.GetFloat("nan")));
    EXPECT_EQ(reloaded.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(reloaded.GetString(odd_key), odd_value);
    EXPECT_TRUE(reloaded.HasKey("empty"));
    // A stored empty string is a value, not a missing key, so the default must not take its place.
    EXPECT_EQ(reloaded.GetString("empty", "default"), "");
    EXPECT_TRUE(Log::Captured().empty());
}

// A getter of another type returns the caller's default and converts nothing: the int 7 read as a
// float gives -1, and the string "12" read as an int gives -1, not 12.
TEST(MemoryPrefStoreTest, ReadingWithAnotherTypeGivesTheDefault) {
    MemoryPrefStore store;
    store.SetInt("i", 7);
    store.SetFloat("f", 1.5f);
    store.SetString("s", "12");

    EXPECT_EQ(store.GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store.GetString("i", "def"), "def");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetString("f", "def"), "def");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.f), -1.f);
    EXPECT_EQ(store.GetInt("missing", 3), 3);

    // A key holds one value of one type. Setting a string replaces the int, so GetInt now gives
    // its default and not the old 7.
    store.SetString("i", "now a string");
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetString("i"), "now a string");
}

// Each block opens a new store on the same file, so a deletion counts only if the save before it
// carried it to disk.
TEST_F(FilePrefStoreTest, DeletionsArePersistedBySave) {
    {
        FilePrefStore store(file_);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        store.Save();
    }
    {
        FilePrefStore store(file_);
        store.DeleteKey("b");
        // Deleting an unknown key must do nothing: "a" and "c" are still expected afterwards.
        store.DeleteKey("not there");
        store.Save();
    }
    {
        FilePrefStore store(file_);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        store.DeleteAll();
        store.Save();
    }
    FilePrefStore store(file_);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    // Saving an emptied store writes a file without entries; it does not remove the file.
    EXPECT_TRUE(fs::exists(file_));
}

// Two missing folder levels have to be made by the save itself. The listing must then show the
// target alone, with no temporary name beside it.
TEST_F(FilePrefStoreTest, SaveCreatesTheDirectoryAndLeavesNoTempFile) {
    const fs::path nested = dir_ / "deeper" / "still";
    FilePrefStore store(nested / "prefs.json");
    store.SetString("name", "Аня");
    store.Save();
    EXPECT_EQ(FileNames(nested), std::vector<std::string>{"prefs.json"});

    // The first save created the file, this one replaces an existing file; both paths have to
    // clear up their temporary file.
    store.SetString("name", "Боря");
    store.Save();
    EXPECT_EQ(FileNames(nested), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(FilePrefStore(nested / "prefs.json").GetString("name"), "Боря");
}

TEST_F(FilePrefStoreTest, TempFileLeftByACrashDoesNotHideTheTarget) {
    {
        FilePrefStore store(file_);
        store.SetInt("level", 12);
        store.Save();
    }
    // A crash in the middle of the next save leaves a torn temp file beside the target.
    WriteText(dir_ / "prefs.json.tmp", "{\"level\": {\"t\": \"in");

    // Loading looks at the target alone, so the torn neighbour neither changes the value nor
    // causes a log line.
    FilePrefStore store(file_);
    EXPECT_EQ(store.GetInt("level"), 12);
    EXPECT_TRUE(Log::Captured().empty());

    // The leftover must not block the next save either: its name is taken over, and only the
    // target with 13 remains.
    store.SetInt("level", 13);
    store.Save();
    EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(FilePrefStore(file_).GetInt("level"), 13);
}

// A missing file is the normal first run: opening the store logs nothing and creates nothing until
// something is saved.
TEST_F(FilePrefStoreTest, MissingFileIsAnEmptyStore) {
    FilePrefStore store(file_);
    EXPECT_FALSE(store.HasKey("anything"));
    EXPECT_TRUE(FileNames(dir_).empty());
    EXPECT_TRUE(Log::Captured().empty());
}

// One entry that does not decode costs only itself: the others are kept and the file stays.
TEST_F(FilePrefStoreTest, ABadEntryIsDroppedAndTheOthersKept) {
    const std::vector<std::string> badEntries = {
        "5",
        "{\"t\": \"int\"}",
        "{\"t\": \"int\", \"v\": \"5\"}",
        "{\"t\": \"int\", \"v\": 1.5}",
        "{\"t\": \"int\", \"v\": 4294967296}",
        "{\"t\": \"int\", \"v\": []}",
        "{\"t\": \"float\", \"v\": \"fast\"}",
        "{\"t\": \"string\", \"v\": null}",
        "{\"t\": \"blob\", \"v\": 1}",
        "{\"t\": \"string\", \"v\": \"\xff\xfe\"}",
        "{\"t\": \"string\", \"v\": \"\\ud800 alone\"}",
        "{\"t\": \"string\", \"v\": " + std::string(200, '[') + std::string(200, ']') + "}",
    };
    for (const std::string& entry : badEntries) {
        SCOPED_TRACE(entry);
        Log::ClearCaptured();
        // Valid entries stand on both sides of the bad one, so a loader that stops at the fault
        // fails as surely as one that throws everything away.
        const std::string text = "{\"good\": {\"t\": \"int\", \"v\": 1},\n \"a\": " + entry +
                                 ",\n \"after\": {\"t\": \"string\", \"v\": \"x\"}}";
        WriteText(file_, text);

        FilePrefStore store(file_);
        EXPECT_EQ(store.GetInt("good"), 1);
        EXPECT_EQ(store.GetString("after"), "x");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"prefs.json"});
        // Loading must not rewrite the file: the dropped entry is still there, byte for byte,
        // until a later save.
        EXPECT_EQ(ReadText(file_), text);
        const auto lines = Log::Captured();
        ASSERT_EQ(lines.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        EXPECT_EQ(lines[0].text.rfind("PlayerPrefs : entry a dropped (", 0), 0u) << lines[0].text;
    }
    // A name that is no UTF-8 is dropped the same way.
    WriteText(file_, "{\"\xc3(\": {\"t\": \"int\", \"v\": 2}, \"good\": {\"t\": \"int\", \"v\": 1}}");
    // The last pass of the loop left one line behind, which would spoil the count of one expected
    // below.
    Log::ClearCaptured();
    FilePrefStore store(file_);
    EXPECT_EQ(store.GetInt("good"), 1);
    ASSERT_EQ(Log::Captured().size(), 1u);
    // Byte 0xc3 opens a two-byte UTF-8 sequence that "(" cannot continue. Here the key is at
    // fault, not the value, so the log line gives a different reason.
    EXPECT_NE(Log::Captured()[0].text.find("dropped (bad name"), std::string::npos);
}

// A file that is not one whole object is kept aside under a name of its own, never over an
// earlier copy; the whole entries read before the fault are kept and written anew.
TEST_F(FilePrefStoreTest, AFileThatIsNoWholeObjectIsKeptAsideWithTheEntriesBeforeTheFault) {
    // Pairs the content of a file with the keys that must survive loading it.
    struct Case {
        std::string text;
        std::vector<std::string> kept;
    };
    const std::string good = "{\"good\": {\"t\": \"int\", \"v\": 1}, ";
    // An entry is kept once the comma or closing brace after it has been read. In the fourth case
    // the value of "a" is complete but the text ends right behind it, so nothing is kept; in the
    // sixth a comma follows "a", so it stays although "b" is torn.
    const std::vector<Case> cases = {
        {"", {}},
        {"not json at all", {}},
        {"[1, 2]", {}},
        {"{\"a\": {\"t\": \"int\", \"v\": 1}", {}},
        {good + "\"a\": {\"t\": \"int\", \"v\": 23", {"good"}},
        {good + "\"a\": {\"t\": \"int\", \"v\": 2}, \"b\": {\"t\": \"str", {"good", "a"}},
        {good + "\"a\": 5 6}", {"good"}},
        {good + "\"a\": {\"t\": \"int\", \"v\": 2}} and more", {"good", "a"}},
    };
    const fs::path older = dir_ / "prefs.json.bad";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one folder. Emptying it makes the numbering of the set-aside copies
        // start afresh in each pass.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        Log::ClearCaptured();
        // Takes the first name, prefs.json.bad, so the faulty file has to move to prefs.json.bad.2
        // and this one must stay untouched.
        WriteText(older, "an older unreadable file");
        WriteText(file_, c.text);

        FilePrefStore store(file_);
        // Checks both directions: keys listed as kept must be present and the others absent.
        for (const char* key : {"good", "a", "b"})
            EXPECT_EQ(store.HasKey(key), std::find(c.kept.begin(), c.kept.end(), key) != c.kept.end()) << key;
        // The constructor has already moved the file away, before any save.
        EXPECT_FALSE(fs::exists(file_));
        EXPECT_EQ(ReadText(older), "an older unreadable file");
        EXPECT_EQ(ReadText(dir_ / "prefs.json.bad.2"), c.text);
        const auto lines = Log::Captured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find("kept aside as " + (dir_ / "prefs.json.bad.2").string()), std::string::npos)
            << lines[0].text;

        // What was kept is written anew at the next save; the copies stay as they are.
        store.Save();
        // Entries rescued from a faulty file count as unsaved, so this save writes them without a
        // new Set call. With nothing rescued there is nothing to write, and no file appears.
        EXPECT_EQ(fs::exists(file_), !c.kept.empty());
        store.SetInt("z", 1);
        store.Save();
        EXPECT_EQ(FilePrefStore(file_).GetInt("z"), 1);
        EXPECT_EQ(ReadText(dir_ / "prefs.json.bad.2"), c.text);
    }
}

// ---- the file layer under the store

TEST_F(FilePrefStoreTest, FilesReadStoredPassesOverWhatIsNoFileWithOneLine) {
    // The text serves as trace label and as the middle of the expected log line; the function
    // plants the object under the given path.
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
    };
    // Opening a pipe without a writer blocks, and /dev/zero never ends, so a reader that did not
    // check the kind of file first would hang here.
    const Case cases[] = {
        {"is a folder, not a file", [](const fs::path& f) { fs::create_directories(f / "inner"); }},
        {"is a named pipe, not a file", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }},
        {"is a device, not a file", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"is a link to nothing, not a file", [](const fs::path& f) { fs::create_symlink("gone", f); }},
        {"is a loop of links", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not what it points to, so the pass after the /dev/zero case
        // only unlinks the name.
        fs::remove_all(file_);
        c.make(file_);
        Log::ClearCaptured();
        EXPECT_FALSE(Files::ReadStored(file_));
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_EQ(Log::Captured()[0].text, "Files : " + file_.string() + " " + c.what +
                                               "; read as missing");
        // symlink_status does not follow links, so the dangling link and the loop count as
        // existing. The read must leave what it found in place.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file_)));
    }
    // With nothing under the name the result is the same, but there is no log line: absence is
    // normal, a wrong kind of file is not.
    fs::remove_all(file_);
    Log::ClearCaptured();
    EXPECT_FALSE(Files::ReadStored(file_));
    EXPECT_TRUE(Log::Captured().empty());
}

// A file above the limit is not read at all, and is set aside rather than written over later.
TEST_F(FilePrefStoreTest, FilesReadStoredSetsAsideAFileAboveTheLimit) {
    // The limit is inclusive: 8 characters are read, 9 are refused.
    Files::SetStoredFileLimit(8);
    WriteText(file_, "12345678");
    EXPECT_EQ(Files::ReadStored(file_), "12345678");
    WriteText(file_, "123456789");
    EXPECT_FALSE(Files::ReadStored(file_));
    EXPECT_EQ(ReadText((dir_ / "prefs.json.bad")), "123456789");
    EXPECT_FALSE(fs::exists(file_));
    // A single line in total also shows that the read at exactly 8 bytes logged nothing.
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("is larger than 8 bytes; set aside as"), std::string::npos);
}

// Whatever stands under the temporary file's name is replaced, never written through: a link
// there once truncated the file it pointed at, a pipe there blocked the save for good.
TEST_F(FilePrefStoreTest, FilesMakeATemporaryNameTakenByAnythingAnew) {
    // The name the replacement uses for its temporary file: the target's name plus .tmp.
    const fs::path temp = dir_ / "prefs.json.tmp";
    const fs::path elsewhere = dir_ / "elsewhere.txt";
    struct Case {
        const char* what;
        void (*make)(const fs::path& temp, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"pipe", [](const fs::path& t, const fs::path&) { ::mkfifo(t.c_str(), 0644); }},
        {"link to a file", [](const fs::path& t, const fs::path& e) { fs::create_symlink(e, t); }},
        {"link to /dev/zero", [](const fs::path& t, const fs::path&) { fs::create_symlink("/dev/zero", t); }},
        {"empty folder", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }},
        {"file left by a crash", [](const fs::path& t, const fs::path&) { WriteText(t, "torn"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each pass. If the replacement followed the link, this file would end up
        // holding "new".
        WriteText(elsewhere, "someone else's");
        fs::remove_all(temp);
        c.make(temp, elsewhere);
        std::string error;
        EXPECT_TRUE(Files::ReplaceAtomically(file_, "new", &error)) << error;
        EXPECT_EQ(ReadText(file_), "new");
        // The content alone would not show a link or pipe that had been renamed onto the target,
        // so the kind of the target is checked without following links.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
        EXPECT_EQ(ReadText(elsewhere), "someone else's");
    }
}

// The first append creates the file and the second adds to it. The pipe has no reader, so opening
// it for writing in the ordinary blocking way would hang the test.
TEST_F(FilePrefStoreTest, FilesAppendWritesOnlyToARegularFile) {
    std::string error;
    EXPECT_TRUE(Files::Append(file_, "a\n", &error));
    EXPECT_TRUE(Files::Append(file_, "b\n", &error));
    EXPECT_EQ(ReadText(file_), "a\nb\n");
    const fs::path pipe = dir_ / "pipe.jsonl";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_FALSE(Files::Append(pipe, "x\n", &error));
    const fs::path device = dir_ / "zero.jsonl";
    fs::create_symlink("/dev/zero", device);
    EXPECT_FALSE(Files::Append(device, "x\n", &error));
    // The string is shared by the calls, so it now holds the message of the last refusal, the
    // device, and not that of the pipe.
    EXPECT_EQ(error, device.string() + " is a device, not a file");
}

TEST_F(FilePrefStoreTest, PlayerPrefsForwardsToTheCurrentStore) {
    auto store = std::make_shared<FilePrefStore>(file_);
    PlayerPrefs::SetStore(store);
    PlayerPrefs::SetInt("i", 4);
    PlayerPrefs::SetFloat("f", 0.25f);
    PlayerPrefs::SetString("s", "ы");
    PlayerPrefs::Save();
    // The static front must use this very object and not a copy, since the test also looks at it
    // through its own pointer.
    EXPECT_EQ(&PlayerPrefs::Store(), store.get());

    FilePrefStore reloaded(file_);
    EXPECT_EQ(reloaded.GetInt("i"), 4);
    EXPECT_EQ(reloaded.GetFloat("f"), 0.25f);
    EXPECT_EQ(reloaded.GetString("s"), "ы");

    PlayerPrefs::DeleteKey("i");
    EXPECT_FALSE(store->HasKey("i"));

    // After null the file store is no longer used, as "f" is not found, yet the calls go on
    // working and give back what was set.
    PlayerPrefs::SetStore(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
    PlayerPrefs::SetInt("memory", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("memory"), 1);
    PlayerPrefs::SetStore(nullptr);
}

// Sets a counter and saves it three times per frame, noting the writes it saw.
class TripleSaver : public Component {
public:
    void Update() override {
        // The value runs from 1 to 3 in the first frame and from 4 to 6 in the second, so the file
        // must hold 6 after two frames.
        for (int i = 0; i < 3; ++i) {
            PlayerPrefs::SetInt("n", ++value);
            PlayerPrefs::Save();
        }
        // Read while the frame is still running, so it counts only writes finished by earlier
        // frames.
        writesSeen.push_back(Files::GetCounters().writes);
    }
    int value = 0;
    std::vector<std::uint64_t> writesSeen;
};

// Adds an engine, so that frames, pause and quit can trigger writes, and installs the file store
// as the current one.
class PrefWritesTest : public FilePrefStoreTest {
protected:
    void SetUp() override {
        FilePrefStoreTest::SetUp();
        engine_ = std::make_unique<Engine>();
        store_ = std::make_shared<FilePrefStore>(file_);
        PlayerPrefs::SetStore(store_);
        // Comes last because the tests compare absolute counts, which must not include anything
        // from the setup.
        Files::ResetCounters();
    }
    void TearDown() override {
        // The engine goes first, while its store is still installed and the folder exists, because
        // destroying it writes unsaved changes.
        engine_.reset();
        PlayerPrefs::SetStore(nullptr);
        Files::StopAfterSteps(-1);
        FilePrefStoreTest::TearDown();
    }
    // Counts the writes of the whole file layer, so gathered writes of files other than the
    // preferences are included.
    std::uint64_t Writes() const { return Files::GetCounters().writes; }

    std::unique_ptr<Engine> engine_;
    std::shared_ptr<FilePrefStore> store_;
};

// Six saves in two frames give two writes. The first Update sees 0 of them and the second sees 1,
// because the write comes after the updates of its frame.
TEST_F(PrefWritesTest, SavesDuringAFrameBecomeOneWriteAtItsEnd) {
    auto* saver = GameObject::Create("Saver")->AddComponent<TripleSaver>();
    engine_->Step(1.f / 60);
    engine_->Step(1.f / 60);
    EXPECT_EQ(saver->writesSeen, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(Writes(), 2u);
    EXPECT_EQ(FilePrefStore(file_).GetInt("n"), 6);

    // A frame that changes nothing writes nothing; outside a frame a save writes at once.
    saver->gameObject()->SetActive(false);
    engine_->Step(1.f / 60);
    EXPECT_EQ(Writes(), 2u);
    PlayerPrefs::SetInt("n", 7);
    PlayerPrefs::Save();
    EXPECT_EQ(Writes(), 3u);
    EXPECT_EQ(Files::GetCounters().fsyncs, 6u);  // each file and its folder
}

// No Save call is made here: pausing and destroying the engine must each write the changes by
// themselves.
TEST_F(PrefWritesTest, PauseAndQuitWriteUnsavedChangesAtOnce) {
    PlayerPrefs::SetInt("paused", 1);
    // Passing false means going on, not pausing, so the change stays in memory and the counter at
    // zero.
    engine_->SetApplicationPaused(false);
    EXPECT_EQ(Writes(), 0u);
    engine_->SetApplicationPaused(true);
    EXPECT_EQ(FilePrefStore(file_).GetInt("paused"), 1);

    PlayerPrefs::SetInt("quit", 1);
    engine_.reset();
    EXPECT_EQ(FilePrefStore(file_).GetInt("quit"), 1);
    EXPECT_EQ(Writes(), 2u);
}

TEST_F(PrefWritesTest, BatchTurnsSavesOfManyFramesIntoOneWriteWhenItEnds) {
    {
        PlayerPrefs::SaveBatch outer;
        for (int frame = 1; frame <= 3; ++frame) {
            PlayerPrefs::SetInt("frame", frame);
            PlayerPrefs::Save();
            // The end of a frame would normally write the save; the open batch holds it back.
            engine_->Step(1.f / 60);
        }
        {
            PlayerPrefs::SaveBatch inner;
            PlayerPrefs::SetInt("inner", 1);
            PlayerPrefs::Save();
        }
        // The inner batch has ended, but the outer one still holds, so nothing may be written. The
        // four saves become one write when the outer one ends.
        EXPECT_EQ(Writes(), 0u);
        EXPECT_TRUE(PlayerPrefs::SavesHeld());
    }
    EXPECT_FALSE(PlayerPrefs::SavesHeld());
    EXPECT_EQ(Writes(), 1u);
    FilePrefStore onDisk(file_);
    EXPECT_EQ(onDisk.GetInt("frame"), 3);
    EXPECT_EQ(onDisk.GetInt("inner"), 1);

    // A pause inside a batch still writes at once.
    PlayerPrefs::SaveBatch batch;
    PlayerPrefs::SetInt("frame", 4);
    engine_->SetApplicationPaused(true);
    // The batch is still open at this point, so the value can only have reached the disk through
    // the pause.
    EXPECT_EQ(FilePrefStore(file_).GetInt("frame"), 4);
}

// Other stored files follow the same rhythm: the last content of a frame or a batch is written
// once at its end, outside them at once, and a pause writes what waits.
TEST_F(PrefWritesTest, GatheredFileWritesFollowFramesBatchesAndPause) {
    const std::filesystem::path other = file_.parent_path() / "other.json";
    auto read = [&] {
        std::ifstream in(other);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    {
        PlayerPrefs::SaveBatch batch;
        for (int frame = 1; frame <= 3; ++frame) {
            // A new content for the same path takes the place of the waiting one: three calls
            // leave one pending write, holding "frame 3".
            GatheredWrites::Replace(other, "frame " + std::to_string(frame));
            engine_->Step(1.f / 60);
        }
        EXPECT_EQ(Writes(), 0u);
        EXPECT_EQ(GatheredWrites::Pending(), 1u);
    }
    EXPECT_EQ(Writes(), 1u);
    EXPECT_EQ(read(), "frame 3");

    EXPECT_TRUE(GatheredWrites::Replace(other, "outside"));
    EXPECT_EQ(Writes(), 2u);
    EXPECT_EQ(read(), "outside");

    PlayerPrefs::SaveBatch held;
    GatheredWrites::Replace(other, "paused");
    engine_->SetApplicationPaused(true);
    EXPECT_EQ(read(), "paused");
    EXPECT_EQ(GatheredWrites::Pending(), 0u);
}

// Stops the write after every possible number of steps: the file always decodes, to the old
// values or the new ones, and a later save completes.
TEST_F(PrefWritesTest, InterruptedWriteLeavesTheOldFileOrTheNew) {
    // Two texts of equal length, each of a single letter, so a mixture of old and new could not
    // pass for either. This first save is write number 1.
    store_->SetString("text", std::string(40, 'a'));
    store_->Save();
    store_->SetString("text", std::string(40, 'b'));
    bool saved = false;
    int steps = 0;
    // Allows one step more in each round. The bound of 200 ends the loop with a failed check if
    // the save never completes.
    for (; !saved && steps < 200; ++steps) {
        Files::StopAfterSteps(steps, 8);
        // There is no new SetString between rounds: after an interrupted save the change must
        // still count as unsaved, or this call would do nothing.
        store_->Save();
        Files::StopAfterSteps(-1);
        // An interrupted save is not counted as a write, so the count becomes 2 only when one has
        // gone through.
        saved = Writes() == 2;
        std::string onDisk = FilePrefStore(file_).GetString("text");
        ASSERT_TRUE(onDisk == std::string(40, 'a') || onDisk == std::string(40, 'b')) << "after " << steps;
        EXPECT_EQ(onDisk == std::string(40, 'b'), saved) << "after " << steps;
    }
    EXPECT_TRUE(saved);
    // Guards against a test that interrupts nothing: more than 5 rounds, of which only the last
    // succeeded, means at least 5 interrupted saves.
    EXPECT_GT(steps, 5);
}

}  // namespace
}  // namespace engine
