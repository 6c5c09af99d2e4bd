/*
 * Drives the settings manager through whole application runs and checks what it keeps in memory,
 * in the preferences and on disk. Start creates the sound manager and the settings manager, gives
 * the latter its configuration and steps the host until initialisation ends. Restart followed by
 * another Start stands for the next launch, with the preference file as the link between the two.
 * Some tests seed PlayerPrefs before Start, because importing old switches and counting days both
 * happen during initialisation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sound/sounds_manager.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/testing/test_host.h"
#include "shell/core/settings_manager.h"
#include "tests/shell/support/startup_scene.h"

using namespace Shell;
using engine::PlayerPrefs;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;
using Rezuvoro::Managers::Sounds::SoundsManager;

namespace {

// Start may be called again in one test, but only after host.Restart, and settings pointers from
// before the restart must not be used any more.
class SettingsTest : public ::testing::Test {
protected:
    SettingsManager* Start() {
        engine::GameObject::Create("Sounds")->AddComponent<SoundsManager>();
        auto* settings = engine::GameObject::Create("Settings")->AddComponent<SettingsManager>();
        // The configuration has to be in place before the Initialize coroutine is started.
        settings->configData = shell_test::MakeAppConfig({});
        settings->StartRoutine(settings->Initialize());
        EXPECT_TRUE(host.StepUntil([settings] { return settings->IsInitialized(); }, 5));
        host.Step();
        return settings;
    }

    // What a second reader of the preference file sees: only flushed values.
    std::optional<int> OnDisk(const char* key) {
        // A new store is opened on each call, so a value that is set but not yet flushed shows up
        // as missing.
        engine::FilePrefStore disk(host.dataDir() / "prefs.json");
        if (!disk.HasKey(key)) return std::nullopt;
        return disk.GetInt(key);
    }

    // Without file_prefs there would be no preference file for OnDisk to read.
    TestHost host{TestHostOptions{.file_prefs = true}};
};

// Writes its name to a shared log on each refresh, so the log shows both order and count. The log
// is held by reference and must outlive the element.
class RecordingElement : public IUIThemeElement {
public:
    explicit RecordingElement(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void UpdateView() override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(SettingsTest, FreshInstallStartsWithSwitchesOnAndCountsTheStart) {
    SettingsManager* settings = Start();
    EXPECT_TRUE(settings->SoundsEnabled());
    EXPECT_TRUE(settings->MusicEnabled());
    EXPECT_EQ(settings->NumberOfStarts(), 1);
    EXPECT_EQ(OnDisk("numberOfStarts"), 1);
    EXPECT_EQ(settings->PlayedDaysInARowCount(), 1);
    EXPECT_EQ(settings->LastPlayedDay(), SettingsManager::TodayShortDate());
    // A fresh install must not gain the two old keys, since their presence is what sets off the
    // import tested further down.
    EXPECT_FALSE(PlayerPrefs::HasKey("Audio"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Music"));
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
}

TEST_F(SettingsTest, SettersWriteThroughToTheFileOnlyWhenTheValueChanges) {
    SettingsManager* settings = Start();
    settings->SetSoundsEnabled(true);  // unchanged
    // An empty optional means that the key is absent, which differs from a stored 0. Setting the
    // value already held writes neither the settings key nor the sound manager's own.
    EXPECT_FALSE(OnDisk("soundsEnabled"));
    EXPECT_FALSE(PlayerPrefs::HasKey(SoundsManager::k_soundEnabled));

    settings->SetSoundsEnabled(false);
    settings->SetMusicEnabled(false);
    settings->SetAges(12);
    settings->SetPolicyAndTermsIsConfirmed(true);
    EXPECT_EQ(OnDisk("soundsEnabled"), 0);
    EXPECT_EQ(OnDisk("musicEnabled"), 0);
    EXPECT_EQ(OnDisk("ages"), 12);
    EXPECT_EQ(OnDisk("policyAndTermsIsConfirmed"), 1);
    // The setters also pass the new state on to the sound manager, with no step needed.
    EXPECT_FALSE(SoundsManager::Instance()->SoundEnabled());
    EXPECT_FALSE(SoundsManager::Instance()->MusicEnabled());

    settings->SetVibrationEnabled(false);
    EXPECT_FALSE(settings->VibrationEnabled());
    EXPECT_EQ(OnDisk("vibrationIsEnabled"), 0);

    host.Restart();
    SettingsManager* again = Start();
    EXPECT_FALSE(again->SoundsEnabled());
    EXPECT_FALSE(again->MusicEnabled());
    EXPECT_EQ(again->Ages(), 12);
    // Each initialisation adds one to the stored count, so the second launch reads 2.
    EXPECT_EQ(again->NumberOfStarts(), 2);
}

// Each case seeds the old keys, starts twice and expects the same switches both times, so the
// second start must neither repeat nor undo the import.
TEST_F(SettingsTest, ImportsTheOlderVersionsSwitchesOnce) {
    struct Case {
        const char* name;
        std::optional<int> audio, music;
        bool sound, musicOn;
        // What the new keys should hold on disk after the first start; nullopt means that the key
        // is not written.
        std::optional<int> storedSound, storedMusic;
    };
    // Only a switch that ends up off is stored. In the third row only the music key exists, and
    // the missing audio key then counts as off too, so both new keys become 0.
    const Case cases[] = {
        {"audio off, music on", 0, 1, false, true, 0, std::nullopt},
        {"both on keeps the new switches", 1, 1, true, true, std::nullopt, std::nullopt},
        {"only music key, off", std::nullopt, 0, false, false, 0, 0},
        {"no old keys", std::nullopt, std::nullopt, true, true, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        if (c.audio) PlayerPrefs::SetInt("Audio", *c.audio);
        if (c.music) PlayerPrefs::SetInt("Music", *c.music);
        PlayerPrefs::Save();
        SettingsManager* settings = Start();
        EXPECT_EQ(settings->SoundsEnabled(), c.sound);
        EXPECT_EQ(settings->MusicEnabled(), c.musicOn);
        EXPECT_EQ(OnDisk("soundsEnabled"), c.storedSound);
        EXPECT_EQ(OnDisk("musicEnabled"), c.storedMusic);
        if (c.audio || c.music) {
            // After an import both old keys read 1. That is the state of the second row, which
            // changes nothing, so the next start leaves the imported values alone.
            EXPECT_EQ(PlayerPrefs::GetInt("Audio"), 1);
            EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
        } else {
            EXPECT_FALSE(PlayerPrefs::HasKey("Audio"));
        }
        host.Restart();
        SettingsManager* next = Start();
        EXPECT_EQ(next->SoundsEnabled(), c.sound);
        EXPECT_EQ(next->MusicEnabled(), c.musicOn);
        // Ends the second run, so that the next case can create its managers again.
        host.Restart();
    }
}

TEST_F(SettingsTest, DayStreakGrowsOnConsecutiveDaysAndRestartsAfterAGap) {
    Kestrova::DateTime today = Kestrova::DateTime::Now();
    // Steps back by whole days of 86400000 ms and keeps the first ten characters, the date part; a
    // negative argument gives a day in the future.
    auto shortDate = [&](int daysAgo) {
        Kestrova::DateTime day;
        Kestrova::DateTime::TryFromUnixMilliseconds(today.unixMilliseconds() - daysAgo * 86400000LL,
                                                    Kestrova::DateTimeKind::Local, day);
        return Kestrova::FormatInvariantDateTime(day).substr(0, 10);
    };
    struct Case {
        int daysAgo;
        int storedCount;
        int expected;
    };
    // With a stored count of 3, the same day keeps 3, yesterday gives 4 and two days ago restarts
    // at 1. A date in the future, as after a clock change, also restarts at 1.
    const Case cases[] = {{0, 3, 3}, {1, 3, 4}, {2, 3, 1}, {-1, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daysAgo);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("lastPlayedDay", shortDate(c.daysAgo));
        PlayerPrefs::SetInt("playedDaysInARowCount", c.storedCount);
        SettingsManager* settings = Start();
        EXPECT_EQ(settings->PlayedDaysInARowCount(), c.expected);
        // The stored day becomes today in each case, including those where the streak restarts.
        EXPECT_EQ(PlayerPrefs::GetString("lastPlayedDay"), SettingsManager::TodayShortDate());
        host.Restart();
    }
}

TEST_F(SettingsTest, SupportLinkEncodesTheSubjectButNotTheAddress) {
    SettingsManager* settings = Start();
    engine::Application::SetProductName("Головоломка");
    engine::Application::SetVersion("1.2");
    std::string link = settings->GetSupportEmailString();
    // Name and version are set through static calls, so they are reset before the checks; link
    // already holds the finished text.
    engine::Application::SetProductName("");
    engine::Application::SetVersion("");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Each Cyrillic letter is two UTF-8 bytes and thus two escapes.
    EXPECT_EQ(link.rfind("mailto:support@example.com?subject=%D0%93%D0%BE%D0%BB", 0), 0u) << link;
    EXPECT_NE(link.find("%20%281.2%2C%20"), std::string::npos) << link;
    EXPECT_EQ(link.find(' '), std::string::npos);
    // Letters, hyphen, underscore, dot and tilde stay as they are. The others are escaped byte by
    // byte, so é becomes %C3%A9.
    EXPECT_EQ(SettingsManager::EscapeDataString("a-b_c.d~e f/é"), "a-b_c.d~e%20f%2F%C3%A9");
}

TEST_F(SettingsTest, ThemeRegistryRefreshesEachElementOnceInOrder) {
    SettingsManager* settings = Start();
    std::vector<std::string> refreshed;
    RecordingElement first(refreshed, "first"), second(refreshed, "second");
    settings->AddThemeElement(&first);
    settings->AddThemeElement(&second);
    // Adding an element a second time has no effect: the count stays at 2 and the switch below
    // refreshes it once.
    settings->AddThemeElement(&first);
    EXPECT_EQ(settings->themeElementCount(), 2u);

    settings->SwitchTheme(Theme::Default);  // the current theme still refreshes
    EXPECT_EQ(refreshed, (std::vector<std::string>{"first", "second"}));
    settings->RemoveThemeElement(&first);
    settings->SwitchTheme(Theme::Dark);
    EXPECT_EQ(refreshed.back(), "second");
    // Two entries come from the first switch and one from the second, which no longer reaches the
    // removed element.
    EXPECT_EQ(refreshed.size(), 3u);
    EXPECT_EQ(settings->UITheme(), Theme::Dark);
    EXPECT_EQ(settings->GetThemeColor("text_main"), (engine::Color{0.9f, 0.9f, 0.9f, 1}));
    // The elements are locals, so they are taken out of the registry before they go out of scope.
    settings->RemoveThemeElement(&second);
}

}  // namespace
