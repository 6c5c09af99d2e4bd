#pragma once
// Process-wide facts about the running game: paths, platform, language, URLs, quitting.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

enum class SystemLanguage { Unknown, English, Russian };

class Application {
public:
    // Writable per-user directory, created on first use: $XDG_DATA_HOME/<product>, else
    // ~/.local/share/<product>. An empty path restores the default.
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    // Packaged assets: $PUZZLE_ASSETS, else the build's assets directory. An empty path restores
    // the default.
    static std::filesystem::path AssetsPath();
    static std::filesystem::path StreamingAssetsPath();
    static void SetAssetsPath(std::filesystem::path path);
    // Pictures rasterised when the game was built (see render/packed_picture.h):
    // $PUZZLE_PACKED_PICTURES, else the build's "packed" directory. An empty path restores the
    // default.
    static std::filesystem::path PackedPicturesPath();
    static void SetPackedPicturesPath(std::filesystem::path path);

    static RuntimePlatform Platform();
    static bool IsMobilePlatform();
    // Whether the app runs as a development build, where the debug switches of the
    // configuration take effect; false unless set (tests and development tools set it).
    static bool IsEditor();
    static void SetEditor(bool editor);

    static std::string ProductName();
    static void SetProductName(std::string name);
    static std::string Version();
    static void SetVersion(std::string version);

    // From the first non-empty of LC_ALL, LC_MESSAGES and LANG, unless overridden;
    // nullopt removes the override.
    static engine::SystemLanguage SystemLanguage();
    static void SetSystemLanguage(std::optional<engine::SystemLanguage> language);
    // "ru_RU.UTF-8" is Russian, "en_US" English; "", "C" and "POSIX" count as English.
    static engine::SystemLanguage LanguageFromLocale(std::string_view locale);

    // Accepts http, https, mailto and market URLs without control characters and records them;
    // when the opener is enabled, also hands them to xdg-open without waiting for it.
    static void OpenURL(std::string url);
    static const std::vector<std::string>& OpenedUrls();
    static void ClearOpenedUrls();
    static void SetUrlOpenerEnabled(bool enabled);

    // Asks the frame loop to stop.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();

    // -1 means no limit.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
