// The file layer's reading and writing of stored files whatever stands under their names.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A missing file and an empty one both give an empty string, so tests that care about the
// difference also check existence.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Gives each test an empty scratch folder and a captured log. file_ is only a name at first; the
// tests decide what stands under it.
class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("files_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "data.json";
        Log::SetCapture(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        // The limit and the log capture belong to the process, not to the fixture, so a test's
        // settings would otherwise reach the next one.
        Files::SetStoredFileLimit(0);
        Log::SetCapture(false);
        Log::ClearCaptured();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(FilesTest, ReadStoredPassesOverWhatIsNoFileWithOneLine) {
    struct Case {
        const char* what;
        void (*make)(const fs::path&);
    };
    // A plain open and read would go wrong differently for each: a pipe without a writer blocks,
    // /dev/zero never ends, and the last link points at itself. The text of each row is the exact
    // wording expected in the log.
    const Case cases[] = {
        {"is a folder, not a file", [](const fs::path& f) { fs::create_directories(f / "inner"); }},
        {"is a named pipe, not a file", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); }},
        {"is a device, not a file", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"is a link to nothing, not a file", [](const fs::path& f) { fs::create_symlink("gone", f); }},
        {"is a loop of links", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not its target, and also clears the folder, which is not
        // empty.
        fs::remove_all(file_);
        c.make(file_);
        Log::ClearCaptured();
        EXPECT_FALSE(Files::ReadStored(file_));
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_EQ(Log::Captured()[0].text, "Files : " + file_.string() + " " + c.what +
                                               "; read as missing");
        // symlink_status does not follow links, so even the dangling link counts as present.
        // Reading must leave whatever it found in place.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file_)));
    }
    fs::remove_all(file_);
    Log::ClearCaptured();
    // A name with nothing under it is the ordinary case of a missing file and is not worth a log
    // line.
    EXPECT_FALSE(Files::ReadStored(file_));
    EXPECT_TRUE(Log::Captured().empty());
}

// A file above the limit is not read at all, and is set aside rather than written over later.
TEST_F(FilesTest, ReadStoredSetsAsideAFileAboveTheLimit) {
    // The limit is inclusive: 8 bytes are read, 9 are not.
    Files::SetStoredFileLimit(8);
    WriteText(file_, "12345678");
    EXPECT_EQ(Files::ReadStored(file_), "12345678");
    WriteText(file_, "123456789");
    EXPECT_FALSE(Files::ReadStored(file_));
    // The oversized file is renamed with its content intact, which leaves the original name free
    // for a later save.
    EXPECT_EQ(ReadText(dir_ / "data.json.bad"), "123456789");
    EXPECT_FALSE(fs::exists(file_));
    // One entry for both reads, so the file at the limit was read without a message.
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("is larger than 8 bytes; set aside as"), std::string::npos);
}

// Whatever stands under the temporary file's name is replaced, never written through: a link
// there once truncated the file it pointed at, a pipe there blocked the save for good.
TEST_F(FilesTest, ATemporaryNameTakenByAnythingIsMadeAnew) {
    // This must match the temporary name ReplaceAtomically uses, the target's name plus ".tmp";
    // otherwise the obstacles below stand in nobody's way.
    const fs::path temp = dir_ / "data.json.tmp";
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
        // Written afresh for each case, so that a write through the link would show up as changed
        // text.
        WriteText(elsewhere, "someone else's");
        // A failed earlier case may have left its obstacle behind, and creating the next one would
        // then fail.
        fs::remove_all(temp);
        c.make(temp, elsewhere);
        std::string error;
        EXPECT_TRUE(Files::ReplaceAtomically(file_, "new", &error)) << error;
        EXPECT_EQ(ReadText(file_), "new");
        // Checked without following links: the target must be a real file, not the obstacle moved
        // into its place.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        // Nothing may remain under the temporary name, not even a link whose target is missing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
        EXPECT_EQ(ReadText(elsewhere), "someone else's");
    }
}

TEST_F(FilesTest, AppendWritesOnlyToARegularFile) {
    std::string error;
    EXPECT_TRUE(Files::Append(file_, "a\n", &error));
    EXPECT_TRUE(Files::Append(file_, "b\n", &error));
    EXPECT_EQ(ReadText(file_), "a\nb\n");
    const fs::path pipe = dir_ / "pipe.jsonl";
    // Opening a pipe for writing blocks while nobody reads it, so Append has to recognise it
    // instead of simply opening it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_FALSE(Files::Append(pipe, "x\n", &error));
    const fs::path device = dir_ / "zero.jsonl";
    fs::create_symlink("/dev/zero", device);
    EXPECT_FALSE(Files::Append(device, "x\n", &error));
    // The message names the device, so the error from the pipe before it has been replaced and not
    // added to.
    EXPECT_EQ(error, device.string() + " is a device, not a file");
}

}  // namespace
}  // namespace engine
