/*
 * Keeps the process-wide settings of the running game in one function-local static and answers
 * queries from it. Paths and language use a stored override first, then environment variables,
 * then a built-in value, and are worked out again at each call, so a change shows at the next
 * query. URLs pass a check before they are recorded and, if enabled, handed to a child process.
 * The quit flag is atomic; the other members have no lock, so threads sharing them need ordering
 * from outside.
 */
#include "engine/platform/application.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct AppState {
    fs::path data_path;
    // Last directory made successfully; while the path stays the same, later calls skip
    // create_directories.
    fs::path created_data_path;
    fs::path refused_data_path;  // said once in the log until it can be made
    fs::path assets_path;
    fs::path packed_path;
    std::string product = "PuzzleGame";
    std::string version = PUZZLE_VERSION;
    std::optional<engine::SystemLanguage> language;
    std::vector<std::string> opened_urls;
    bool url_opener_enabled = false;
    std::atomic<bool> quit_requested = false;  // may be set from a signal handler
    int target_frame_rate = -1;
    bool editor = false;
};

// Built on the first call, which the language makes thread-safe; that covers construction, not
// later access to the members.
AppState& State() {
    static AppState state;
    return state;
}

// Treats a variable set to the empty string as unset, so "PUZZLE_ASSETS=" falls through to the
// next source. The pointer belongs to the environment, so callers convert it before the
// environment can change.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

fs::path DataHome() {
    // Relative XDG paths are to be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') return xdg;
    const char* home = NonEmptyEnv("HOME");
    // The password database is asked when HOME is unset or empty. Without an entry there either,
    // the result is "./.local/share", relative to the working directory.
    if (home == nullptr) {
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    return fs::path(home != nullptr ? home : ".") / ".local" / "share";
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes unsigned char so that UTF-8 bytes from 0x80 up pass as ordinary text; as negative signed
// values they would count as below 0x20.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool IsAllowedUrl(std::string_view url) {
    for (unsigned char c : url) {
        if (IsControl(c)) return false;
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += LowerAscii(c);
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "market";
}

// Takes the string by value because argv needs a writable, null-terminated buffer that lives until
// the spawn returns. The URL is one argument and no shell parses it here, so "&" or ";" in it does
// not split it.
void LaunchOpener(std::string url) {
    char program[] = "xdg-open";
    char* argv[] = {program, url.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error code instead of setting errno, hence rc in the message.
    if (int rc = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ); rc != 0) {
        Log::Error("Application : cannot launch xdg-open: " +
                   std::error_code(rc, std::generic_category()).message());
        return;
    }
    // Reap the opener whenever it exits, without making the caller wait.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace

// Returns the path even when the directory cannot be made, so callers meet the failure at their
// own file access. Failures are retried at each call, but the same path is logged once until a
// success clears refused_data_path.
fs::path Application::PersistentDataPath() {
    AppState& s = State();
    // The product name is part of the default, so SetProductName moves the directory unless an
    // override is set.
    fs::path path = s.data_path.empty() ? DataHome() / s.product : s.data_path;
    if (path != s.created_data_path) {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) {
            if (path != s.refused_data_path) {
                Log::Error("Application : cannot create " + path.string() + ": " + ec.message());
                s.refused_data_path = path;
            }
        } else {
            s.created_data_path = path;
            s.refused_data_path.clear();
        }
    }
    return path;
}

void Application::SetPersistentDataPath(fs::path path) { State().data_path = std::move(path); }

fs::path Application::AssetsPath() {
    if (!State().assets_path.empty()) return State().assets_path;
    if (const char* env = NonEmptyEnv("PUZZLE_ASSETS")) return env;
    return PUZZLE_ASSETS_DIR;
}

fs::path Application::StreamingAssetsPath() { return AssetsPath(); }

void Application::SetAssetsPath(fs::path path) { State().assets_path = std::move(path); }

fs::path Application::PackedPicturesPath() {
    if (!State().packed_path.empty()) return State().packed_path;
    if (const char* env = NonEmptyEnv("PUZZLE_PACKED_PICTURES")) return env;
    return PUZZLE_PACKED_DIR;
}

void Application::SetPackedPicturesPath(fs::path path) { State().packed_path = std::move(path); }

RuntimePlatform Application::Platform() {
#if defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(__ANDROID__)
    return RuntimePlatform::Android;
#else
    // Takes every target not named above, which is why Android, itself Linux-based, needs its own
    // branch first.
    return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::IsMobilePlatform() {
    const RuntimePlatform platform = Platform();
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

bool Application::IsEditor() { return State().editor; }
void Application::SetEditor(bool editor) { State().editor = editor; }

std::string Application::ProductName() { return State().product; }
void Application::SetProductName(std::string name) { State().product = std::move(name); }
std::string Application::Version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }

engine::SystemLanguage Application::SystemLanguage() {
    if (State().language) return *State().language;
    // The first non-empty variable decides even when its language is not supported: LC_ALL=de_DE
    // with LANG=ru_RU gives Unknown, not Russian.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* locale = NonEmptyEnv(name)) return LanguageFromLocale(locale);
    }
    return engine::SystemLanguage::English;
}

void Application::SetSystemLanguage(std::optional<engine::SystemLanguage> language) {
    State().language = language;
}

engine::SystemLanguage Application::LanguageFromLocale(std::string_view locale) {
    // "ll_CC.codeset@modifier": only the language part matters.
    std::string language;
    // Without a separator find_first_of gives npos and substr takes the whole text. "RU_ru.UTF-8"
    // becomes "ru".
    for (char c : locale.substr(0, locale.find_first_of("_.@-"))) language += LowerAscii(c);
    if (language.empty() || language == "c" || language == "posix" || language == "en") {
        return engine::SystemLanguage::English;
    }
    if (language == "ru") return engine::SystemLanguage::Russian;
    return engine::SystemLanguage::Unknown;
}

void Application::OpenURL(std::string url) {
    if (!IsAllowedUrl(url)) {
        Log::Warning("Application : refused to open URL \"" + engine::PrintableText(url) + "\"");
        return;
    }
    // Recorded before the launch, so the list also holds URLs whose opener is disabled or fails to
    // start. The copy must come before the move below.
    State().opened_urls.push_back(url);
    if (State().url_opener_enabled) LaunchOpener(std::move(url));
}

// Gives a reference to the live list: a later OpenURL or ClearOpenedUrls changes it and can
// invalidate iterators into it.
const std::vector<std::string>& Application::OpenedUrls() { return State().opened_urls; }
void Application::ClearOpenedUrls() { State().opened_urls.clear(); }
void Application::SetUrlOpenerEnabled(bool enabled) { State().url_opener_enabled = enabled; }

void Application::Quit() { State().quit_requested = true; }
bool Application::QuitRequested() { return State().quit_requested; }
void Application::ResetQuit() { State().quit_requested = false; }

int Application::TargetFrameRate() { return State().target_frame_rate; }
void Application::SetTargetFrameRate(int fps) { State().target_frame_rate = fps; }

}  // namespace engine
