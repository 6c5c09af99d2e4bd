/*
 * Checks how values and encoded objects survive a trip through the preference store and the data
 * directory. The first tests use the static helper and the save-service interface, the later ones
 * PersistentDataService with a small codable type that keeps its last decoder input in a static,
 * so a test can tell what reached the decoder from what came out of it. Stored text is often
 * compared raw as well as read back, so a format change that still round-trips shows up. Each test
 * has a TestHost in place before it touches preferences, files or the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/persistence/codable.h"
#include "core/persistence/persistent_data_service.h"
#include "core/persistence/player_prefs_helper.h"
#include "core/persistence/save_service.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"

using namespace Kestrova;
using namespace Kestrova::Runtime::Services;
using namespace Kestrova::Runtime::Utils;
using engine::PlayerPrefs;
using engine::testing::TestHost;
using Location = PersistentDataService::DataLocation;

namespace {

// An impossible date records a failure but does not stop the test, because EXPECT_TRUE is not
// fatal; the caller then gets whatever TryCreate left in out.
DateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    DateTime out;
    EXPECT_TRUE(DateTime::TryCreate(y, mo, d, h, mi, s, ms, DateTimeKind::Unspecified, out));
    return out;
}

// Binary mode keeps line feeds as they are on disk, which the checks for a trailing "\n" depend
// on. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Encodes as "note:<text>"; remembers what it was last asked to decode.
struct Note : ICodable<Note> {
    std::string text;
    // Static because loading hands the test a separate result, which is empty when decoding fails.
    // The optional keeps "no data" apart from an empty string. The value outlives a test, so set
    // it before relying on it to show that the decoder ran.
    static inline std::optional<std::string> received;

    std::string EncodeData() const override { return "note:" + text; }
    bool DecodeData(const std::optional<std::string>& encoded) override {
        received = encoded;
        // rfind from position 0 can only match at the start, so this is a prefix test that does
        // not search the rest of the text.
        if (!encoded || encoded->rfind("note:", 0) != 0) return false;
        text = encoded->substr(5);
        // A newly created file ends in a line feed that is not part of the text: "note:first\n"
        // gives "first\n" here and then "first". Only one is removed.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // "note:" alone, or "note:\n", counts as a failed decode, though received is already set
        // and text already overwritten by then.
        return !text.empty();
    }
};

Note MakeNote(std::string t) {
    Note n;
    n.text = std::move(t);
    return n;
}

}  // namespace

TEST(PlayerPrefsHelperTest, BoolsAreOneOrZeroAndTrueOnlyAtOne) {
    TestHost host;
    PlayerPrefsHelper::SetBool("on", true);
    PlayerPrefsHelper::SetBool("off", false);
    EXPECT_EQ(PlayerPrefs::GetInt("on"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("off"), 0);

    struct Case {
        // nullopt leaves the key absent, the one state in which the default decides.
        std::optional<int> stored;
        bool defaultValue, expected;
    };
    // 2 and -1 come with a default of true and still expect false: a stored number other than 1
    // means false and does not fall back to the default.
    const Case cases[] = {
        {1, false, true}, {0, true, false}, {2, true, false}, {-1, true, false},
        {std::nullopt, true, true}, {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        // Without this the nullopt cases would read the number left by the case before them, here
        // -1.
        PlayerPrefs::DeleteKey("flag");
        if (c.stored) PlayerPrefs::SetInt("flag", *c.stored);
        EXPECT_EQ(PlayerPrefsHelper::GetBool("flag", c.defaultValue), c.expected)
            << "stored " << c.stored.value_or(-99) << " default " << c.defaultValue;
    }
}

TEST(PlayerPrefsHelperTest, DateTimesRoundTripToTheSecond) {
    TestHost host;
    // The 890 milliseconds are cut off, not rounded up: 7.890 seconds is stored as 07, so the
    // value read back equals the one without milliseconds.
    PlayerPrefsHelper::SetDateTime("when", At(2024, 1, 15, 13, 45, 7, 890));
    EXPECT_EQ(PlayerPrefs::GetString("when"), "01/15/2024 13:45:07");
    EXPECT_EQ(PlayerPrefsHelper::GetDateTime("when", DateTime()), At(2024, 1, 15, 13, 45, 7));

    // Year 7 must be padded to four digits, or the fixed-width text could not be read back.
    PlayerPrefsHelper::SetDateTime("early", At(7, 3, 4, 0, 0, 9));
    EXPECT_EQ(PlayerPrefs::GetString("early"), "03/04/0007 00:00:09");
    EXPECT_EQ(PlayerPrefsHelper::GetDateTime("early", DateTime()), At(7, 3, 4, 0, 0, 9));
}

TEST(PlayerPrefsHelperTest, MissingEmptyOrUnreadableDateTimesGiveTheDefault) {
    TestHost host;
    const DateTime fallback = At(2000, 2, 29, 12, 0, 0);
    EXPECT_EQ(PlayerPrefsHelper::GetDateTime("absent", fallback), fallback);
    // After the empty text and plain garbage come near misses: month 13, 30 February, a one-digit
    // month, a trailing space, hour 24 and dashes for slashes. None may be repaired into a nearby
    // date.
    const char* texts[] = {"", "garbage", "13/01/2024 00:00:00", "02/30/2024 10:00:00", "1/15/2024 13:45:07",
                           "01/15/2024 13:45:07 ", "01/15/2024 24:00:00", "01-15-2024 13:45:07"};
    for (const char* text : texts) {
        // Otherwise the message logged for an earlier text would satisfy the check for this one.
        host.ClearLog();
        PlayerPrefs::SetString("when", text);
        EXPECT_EQ(PlayerPrefsHelper::GetDateTime("when", fallback), fallback) << text;
        // The expected value is false for "" and true for the others: an empty string counts as
        // nothing stored and falls back silently, while unreadable text is also reported.
        EXPECT_EQ(host.LogContains("PlayerPrefsHelper : The date-time under when does not parse"), *text != '\0')
            << text;
    }
}

TEST(PlayerPrefsSaveServiceTest, StoresEveryKindAndSaveFlushes) {
    TestHost host(engine::testing::TestHostOptions{.file_prefs = true});
    PlayerPrefsSaveService service;
    // Calling through the interface checks the overrides that users of ISaveService reach.
    ISaveService& store = service;
    store.SetBool("b", true);
    store.SetDateTime("d", At(2021, 3, 4, 17, 30, 0));
    store.SetString("s", "Аня");
    store.SetInt("i", -3);
    store.SetFloat("f", 0.25f);
    EXPECT_TRUE(store.GetBool("b", false));
    EXPECT_EQ(store.GetDateTime("d", DateTime()), At(2021, 3, 4, 17, 30, 0));
    EXPECT_EQ(store.GetString("s", ""), "Аня");
    EXPECT_EQ(store.GetInt("i", 0), -3);
    EXPECT_EQ(store.GetFloat("f", 0), 0.25f);
    EXPECT_EQ(store.GetInt("missing", 11), 11);

    // Five values have been set and read back by now, yet no file exists: setting changes only the
    // values in memory, and Save is what writes them out.
    EXPECT_FALSE(std::filesystem::exists(host.dataDir() / "prefs.json"));
    store.Save();
    EXPECT_TRUE(std::filesystem::exists(host.dataDir() / "prefs.json"));
}

// ---- coded data ----

class PersistentDataTest : public ::testing::Test {
protected:
    // The flag is static and would stay on for later tests. Resetting it here also covers a test
    // that a fatal assertion ends early.
    void TearDown() override { PersistentDataService::EnableLogging = false; }
    TestHost host;
};

TEST_F(PersistentDataTest, FileRoundTripEndsWithALineFeedOnlyAfterCreation) {
    const auto file = host.dataDir() / "note.txt";
    PersistentDataService::SaveUserData(MakeNote("first"), Location::File, "note.txt");
    EXPECT_EQ(ReadFile(file), "note:first\n");
    auto loaded = PersistentDataService::LoadUserData(Location::File, "note.txt", Note{});
    ASSERT_TRUE(loaded);
    // The line feed is handed on to the decoder, so a codable type has to cope with it itself.
    EXPECT_EQ(Note::received, "note:first\n");
    EXPECT_EQ(loaded->text, "first");

    // The second save takes the overwrite path, which adds no line feed. It also has to leave no
    // trace of the longer or older text.
    PersistentDataService::SaveUserData(MakeNote("second"), Location::File, "note.txt");
    EXPECT_EQ(ReadFile(file), "note:second");
    // No temporary file with this suffix may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(host.dataDir() / "note.txt.tmp"));

    PersistentDataService::DeleteUserData(Location::File, "note.txt");
    EXPECT_FALSE(std::filesystem::exists(file));
    PersistentDataService::DeleteUserData(Location::File, "note.txt");  // nothing left to delete
}

TEST_F(PersistentDataTest, PreferenceRoundTripAndDelete) {
    PersistentDataService::SaveUserData(MakeNote("pref"), Location::PlayerPreferences, "noteKey");
    // Unlike a newly created file, a preference gets no line feed added.
    EXPECT_EQ(PlayerPrefs::GetString("noteKey"), "note:pref");
    auto loaded = PersistentDataService::LoadUserData(Location::PlayerPreferences, "noteKey", Note{});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->text, "pref");

    PersistentDataService::DeleteUserData(Location::PlayerPreferences, "noteKey");
    EXPECT_FALSE(PlayerPrefs::HasKey("noteKey"));
}

TEST_F(PersistentDataTest, MissingOrCorruptDataDecodesToNothing) {
    struct Case {
        const char* name;
        Location location;
        std::string key;
        std::optional<std::string> stored;  // written raw first, when set
        // Compared with Note::received, so it states the decoder's input, not the result of the
        // load.
        std::optional<std::string> decoderSees;
    };
    // The two stores report absence differently: a missing file reaches the decoder as nullopt, a
    // missing preference as an empty string. An empty file name behaves like a missing file. The
    // decoder is called in all five cases and its refusal makes the load return nothing.
    const Case cases[] = {
        {"missing file", Location::File, "absent.txt", std::nullopt, std::nullopt},
        {"missing preference", Location::PlayerPreferences, "absentKey", std::nullopt, std::string()},
        {"corrupt file", Location::File, "bad.txt", std::string("{garbage"), std::string("{garbage")},
        {"corrupt preference", Location::PlayerPreferences, "badKey", std::string("{garbage"), std::string("{garbage")},
        {"empty name", Location::File, "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is loaded.
        if (c.stored && c.location == Location::File) std::ofstream(host.dataDir() / c.key) << *c.stored;
        if (c.stored && c.location == Location::PlayerPreferences) PlayerPrefs::SetString(c.key, *c.stored);
        // A marker that no case expects, so a load that skipped the decoder would fail the
        // comparison below instead of passing on an old value.
        Note::received = "<not called>";
        EXPECT_FALSE(PersistentDataService::LoadUserData(c.location, c.key, Note{}));
        EXPECT_EQ(Note::received, c.decoderSees);
    }
    // Saving under an empty name writes nothing.
    auto entries = [&] { return std::distance(std::filesystem::directory_iterator(host.dataDir()), {}); };
    // Counted after the loop, because the corrupt-file case has itself added a file to the
    // directory.
    const auto before = entries();
    PersistentDataService::SaveUserData(MakeNote("x"), Location::File, "");
    EXPECT_EQ(entries(), before);
}

TEST_F(PersistentDataTest, NamesOutsideTheDataDirectoryAreRefused) {
    // The second name starts inside the directory: "sub/.." cancels out and the remaining ".."
    // climbs above it, so looking only at the start of a name would not catch it. The third is
    // absolute.
    for (const char* name : {"../escape.txt", "sub/../../escape.txt", "/tmp/escape.txt"}) {
        host.ClearLog();
        EXPECT_EQ(PersistentDataService::GetUserDataPath(name), "") << name;
        EXPECT_FALSE(PersistentDataService::WriteTextToFile("x", name)) << name;
        EXPECT_TRUE(host.LogContains("leaves the persistent data directory")) << name;
    }
    // Both relative names would resolve to this path, one level above the data directory.
    EXPECT_FALSE(std::filesystem::exists(host.dataDir().parent_path() / "escape.txt"));
    EXPECT_EQ(PersistentDataService::GetUserDataPath("a/b.txt"), (host.dataDir() / "a/b.txt").string());
    // An empty name gives the same empty path as a refused one, so callers can test for both in
    // one way.
    EXPECT_EQ(PersistentDataService::GetUserDataPath(""), "");
}

TEST_F(PersistentDataTest, LogLinesOnlyWhileLoggingIsOn) {
    PersistentDataService::SaveUserData(MakeNote("quiet"), Location::File, "log.txt");
    EXPECT_FALSE(host.LogContains("PersistentDataService."));

    PersistentDataService::EnableLogging = true;
    // Removes the file saved while logging was off, so that the next save creates it and the one
    // after overwrites it. The delete adds no line of its own, as the list below begins with the
    // creation.
    PersistentDataService::DeleteUserData(Location::File, "log.txt");
    const std::string path = (host.dataDir() / "log.txt").string();
    PersistentDataService::SaveUserData(MakeNote("a"), Location::File, "log.txt");
    PersistentDataService::SaveUserData(MakeNote("b"), Location::File, "log.txt");
    PersistentDataService::LoadUserData(Location::File, "log.txt", Note{});
    PersistentDataService::SaveUserData(MakeNote("c"), Location::PlayerPreferences, "k");
    // The whole log is compared, so an extra line or a changed order fails too. Overwriting logs
    // the encoded text on a line of its own before the "Saved" line; creating does not.
    EXPECT_EQ(host.LogLines(), (std::vector<std::string>{
                                   "PersistentDataService. Will create text file: " + path,
                                   "PersistentDataService. Saved to file encoded player data: note:a",
                                   "PersistentDataService. Will overwrite text file: " + path,
                                   "PersistentDataService. note:b",
                                   "PersistentDataService. Saved to file encoded player data: note:b",
                                   "PersistentDataService. Will read from the file path: " + path,
                                   "PersistentDataService. Loaded encoded user data: note:b",
                                   "PersistentDataService. Saved to player prefs encoded player data: note:c",
                               }));
}

TEST(CodingHelperTest, EncodesAndDecodesListsOfStrings) {
    TestHost host;
    std::vector<Note> notes = {MakeNote("a"), MakeNote("b")};
    EXPECT_EQ(CodingHelper::EncodeItemsArray(notes), (std::vector<std::string>{"note:a", "note:b"}));

    nlohmann::json dict = nlohmann::json::parse(R"({
        "notes": ["note:a", null, "junk", "note:c"],
        "number": 3,
        "mixed": ["note:a", 4]
    })");
    // Four entries give two notes: null and "junk", which lacks the prefix, are dropped without
    // failing the list, and the order of the rest is kept.
    auto decoded = CodingHelper::DecodeItemsFromDict<Note>(dict, "notes");
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0].text, "a");
    EXPECT_EQ((*decoded)[1].text, "c");
    EXPECT_EQ(CodingHelper::DecodeListFromDict<Note>(dict, "notes").size(), 2u);

    // For a missing key one form returns an empty optional and the other an empty list, and
    // neither logs: absence is normal, a wrong type is not.
    EXPECT_FALSE(CodingHelper::DecodeItemsFromDict<Note>(dict, "missing"));
    EXPECT_TRUE(CodingHelper::DecodeListFromDict<Note>(dict, "missing").empty());
    EXPECT_FALSE(host.LogContains("CodingHelper"));
    // A number in place of the list, or a single number within it, rejects the whole value.
    // "mixed" therefore gives nothing although its "note:a" would decode by itself, whereas null
    // was merely skipped above.
    for (const char* bad : {"number", "mixed"}) {
        host.ClearLog();
        EXPECT_FALSE(CodingHelper::DecodeItemsFromDict<Note>(dict, bad)) << bad;
        EXPECT_TRUE(CodingHelper::DecodeListFromDict<Note>(dict, bad).empty()) << bad;
        EXPECT_TRUE(host.LogContains("CodingHelper : The value under " + std::string(bad) + " is not a list of strings"));
    }
}
