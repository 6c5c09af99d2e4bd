/*
 * Checks the static Application settings: system language, opening of URLs, the data folder and
 * the assets folder. These depend on environment variables, so tests set them through ScopedEnv,
 * which puts the old value back at the end of its scope. Files go into a scratch folder of the
 * test's own, and refusals and failures are read back from the captured log. Application keeps its
 * overrides between calls, so TearDown resets them or they would reach the next test.
 */
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before Apply, since setenv may invalidate the pointer getenv
    // returned.
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }
    // A copy would restore the variable a second time when it died, perhaps over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Serves both the constructor and the destructor. An empty string sets the variable to empty,
    // which is not the same as unsetting it.
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

    std::string name_;
    // Empty if the variable did not exist, in which case the destructor unsets it again.
    std::optional<std::string> old_;
};

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        // Test name and process id keep runs in parallel apart. The folder is removed first in
        // case an earlier process with the same id left one behind.
        dir_ = fs::temp_directory_path() /
               ("application_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::SetCapture(true);
        Log::ClearCaptured();
    }
    void TearDown() override {
        // An empty path lifts an override instead of setting one, and nullopt does the same for
        // the language.
        Application::SetPersistentDataPath({});
        Application::SetAssetsPath({});
        Application::SetProductName("PuzzleGame");
        Application::SetSystemLanguage(std::nullopt);
        Application::SetUrlOpenerEnabled(false);
        Application::ClearOpenedUrls();
        Log::SetCapture(false);
        Log::ClearCaptured();
        fs::remove_all(dir_);
    }

    fs::path dir_;
};

// The language part is compared whole and without regard to case: "RU_ru" is Russian, but "rus" is
// Unknown and not taken for "ru". The C and POSIX locales and an empty name count as English. The
// locale is passed in, so no environment is needed.
TEST(ApplicationLanguageTest, LocaleNamesMapToLanguages) {
    struct Case {
        const char* locale;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian}, {"ru", SystemLanguage::Russian},
        {"ru_UA.KOI8-U", SystemLanguage::Russian}, {"RU_ru", SystemLanguage::Russian},
        {"en_US", SystemLanguage::English},       {"en_GB.UTF-8@euro", SystemLanguage::English},
        {"C", SystemLanguage::English},           {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},       {"", SystemLanguage::English},
        {"de_DE.UTF-8", SystemLanguage::Unknown}, {"rus", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.expected) << c.locale;
    }
}

TEST_F(ApplicationTest, SystemLanguageFollowsLocaleVariablesInPrecedenceOrder) {
    struct Case {
        std::optional<std::string> lc_all, lc_messages, lang;
        SystemLanguage expected;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG. The last row shows that an empty variable counts
    // as unset, so LANG decides; with all of them unset the answer is English.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, SystemLanguage::English},
        {std::nullopt, std::nullopt, "ru_RU.UTF-8", SystemLanguage::Russian},
        {std::nullopt, std::nullopt, "C", SystemLanguage::English},
        {std::nullopt, "ru_RU.UTF-8", "en_US.UTF-8", SystemLanguage::Russian},
        {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", SystemLanguage::English},
        {"", "", "ru_RU.UTF-8", SystemLanguage::Russian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lc_all.value_or("-") + " " + c.lc_messages.value_or("-") + " " +
                     c.lang.value_or("-"));
        // These live for one row only, so a row starts from the original environment.
        ScopedEnv lc_all("LC_ALL", c.lc_all);
        ScopedEnv lc_messages("LC_MESSAGES", c.lc_messages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Application::SystemLanguage(), c.expected);

        // Unknown is a real override, unlike nullopt, which hands the choice back to the
        // environment variables.
        Application::SetSystemLanguage(SystemLanguage::Unknown);
        EXPECT_EQ(Application::SystemLanguage(), SystemLanguage::Unknown);
        Application::SetSystemLanguage(std::nullopt);
        EXPECT_EQ(Application::SystemLanguage(), c.expected);
    }
}

TEST_F(ApplicationTest, OpenUrlRecordsAllowedUrlsAndRefusesOthers) {
    using namespace std::string_literals;
    // Schemes match in any case. Spaces and shell characters are allowed too, since the URL is
    // passed on as a single argument.
    const std::vector<std::string> allowed = {
        "https://example.com/level?id=3&x=y", "HTTP://EXAMPLE.COM", "mailto:team@example.com",
        "Market://details?id=puzzle",         "https://example.com/a b;c$(d)",
    };
    // Covers a missing scheme, schemes not on the list, "httpsx" as a mere prefix match, a leading
    // dash or space, and control characters. The s suffix on the last entry keeps the text after
    // the NUL; without it the string would end there and look like an ordinary https URL.
    const std::vector<std::string> refused = {
        "",
        "example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com",
        "httpsx://example.com",
        "-https://example.com",
        " https://example.com",
        "https://example.com/\nLOG : forged",
        "https://example.com/\tx",
        "https://example.com/\x7f",
        "https://example.com/\0x"s,
    };
    for (const auto& url : allowed) Application::OpenURL(url);
    for (const auto& url : refused) Application::OpenURL(url);

    // Recorded in call order and exactly as written, upper case included.
    EXPECT_EQ(Application::OpenedUrls(), allowed);
    EXPECT_EQ(Log::CountContaining("Application : refused to open URL"), refused.size());
    // A raw newline from a refused URL could pass for a log line of its own, so the logged text
    // must not contain one.
    for (const LogEntry& line : Log::Captured()) {
        EXPECT_EQ(line.text.find_first_of("\n\t"), std::string::npos) << line.text;
    }

    Application::ClearOpenedUrls();
    EXPECT_TRUE(Application::OpenedUrls().empty());
}

TEST_F(ApplicationTest, EnabledOpenerGetsTheUrlAsOneArgument) {
    // A stand-in opener first on PATH writes down the arguments it was given.
    const fs::path out = dir_ / "opened.txt";
    const fs::path opener = dir_ / "xdg-open";
    // The script writes the argument count and the first argument to a .part file and then renames
    // it. The final name thus appears only with its content complete, and the wait below cannot
    // read half a line.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" << out.string()
                          << ".part' && mv '" << out.string() << ".part' '" << out.string()
                          << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The old PATH stays behind the scratch folder because the script needs mv.
    ScopedEnv path_env("PATH", dir_.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));

    // Sent while the opener is off. If it were launched, it would write the same output file with
    // the wrong URL.
    Application::OpenURL("https://example.com/not-launched");
    Application::SetUrlOpenerEnabled(true);
    // Full of quotes, a semicolon and command substitutions: passed through a shell, this would be
    // split or would create a file named "hacked".
    const std::string url = "https://example.com/?q=a b;touch hacked&x=$(id)'\"`id`";
    Application::OpenURL(url);

    // The opener's result is waited for by polling, for up to 1000 × 10 ms = 10 s.
    for (int i = 0; i < 1000 && !fs::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, "1|" + url + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "hacked"));
    // The relative name is checked as well, since a command run by the opener could have the
    // test's working directory.
    EXPECT_FALSE(fs::exists("hacked"));
}

TEST_F(ApplicationTest, PersistentDataPathDefaultsToXdgDataHomeAndCanBeOverridden) {
    Application::SetProductName("TestProduct");
    struct Case {
        std::optional<std::string> xdg_data_home;
        fs::path expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty or relative values fall back to
    // .local/share under HOME.
    const Case cases[] = {
        {(dir_ / "xdg").string(), dir_ / "xdg" / "TestProduct"},
        {std::nullopt, dir_ / "home" / ".local" / "share" / "TestProduct"},
        {"", dir_ / "home" / ".local" / "share" / "TestProduct"},
        {"relative/data", dir_ / "home" / ".local" / "share" / "TestProduct"},
    };
    // Asking for the path creates the folder, so HOME is pointed into the scratch folder to keep
    // the real one untouched.
    ScopedEnv home("HOME", (dir_ / "home").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg_data_home.value_or("unset"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
        EXPECT_EQ(Application::PersistentDataPath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }

    const fs::path custom = dir_ / "custom" / "data";
    Application::SetPersistentDataPath(custom);
    // An override is used as it stands, without the product name added.
    EXPECT_EQ(Application::PersistentDataPath(), custom);
    EXPECT_TRUE(fs::is_directory(custom));

    Application::SetPersistentDataPath({});
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").string());
    EXPECT_EQ(Application::PersistentDataPath(), dir_ / "xdg" / "TestProduct");
}

// A data folder that cannot be made (a file stands where it goes) is said once, however often the
// path is asked for, and is made once the way is clear.
TEST_F(ApplicationTest, ADataFolderThatCannotBeMadeIsSaidOnceAndMadeWhenItCanBe) {
    std::ofstream(dir_ / "taken") << "x";
    // "taken" is a regular file, so no folder can be created beneath it.
    const fs::path data = dir_ / "taken" / "data";
    Application::SetPersistentDataPath(data);
    // The path is returned even though the folder could not be made.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Application::PersistentDataPath(), data);
    size_t said = 0;
    // Adds 1 for each entry that begins with the message; find must return 0, not just any
    // position.
    for (const LogEntry& e : Log::Captured()) said += e.text.find("Application : cannot create " + data.string()) == 0;
    EXPECT_EQ(said, 1u);
    fs::remove(dir_ / "taken");
    EXPECT_EQ(Application::PersistentDataPath(), data);
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(ApplicationTest, AssetsPathComesFromOverrideThenEnvironmentThenBuild) {
    {
        // Unset explicitly, because the environment running the tests may define it; only then
        // does the path built in at compile time show.
        ScopedEnv env("PUZZLE_ASSETS", std::nullopt);
        EXPECT_EQ(Application::AssetsPath(), fs::path(PUZZLE_ASSETS_DIR));
    }
    ScopedEnv env("PUZZLE_ASSETS", (dir_ / "packaged").string());
    EXPECT_EQ(Application::AssetsPath(), dir_ / "packaged");
    Application::SetAssetsPath(dir_ / "override");
    EXPECT_EQ(Application::AssetsPath(), dir_ / "override");
    // StreamingAssetsPath follows the same override.
    EXPECT_EQ(Application::StreamingAssetsPath(), dir_ / "override");
}

}  // namespace
}  // namespace engine
