// The shell's configuration assets as the screens use them. The first byte picks the asset (the
// rules, the text formatter with its Russian word endings, the players' share, the languages, the
// registry of kinds, the level plan), the second the language (even: English, odd: Russian), the
// third the kind whose level the game screen opens; the rest is the asset's text. The text
// replaces the asset in a copy of the assets. The registry and the plan, read at start-up, start
// the game from the splash as on a device (so does a change of language); the other assets go to
// the running game. Then, from the menu: the settings screen and its language popup, the game
// screen on level 1 of the kind and its rules popup. FUZZ_ECHO=1 prints the log.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "app/scenes.h"
#include "app/settings_screen.h"
#include "app/shell_screens.h"
#include "contract/logic_game_type.h"
#include "core/ads/dummy_ads_provider.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/touch_driver.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/ui/rect_transform.h"
#include "fuzz/fuzz_support.h"
#include "shell/core/scenes_helper.h"
#include "shell/screens/game_sc.h"

namespace {

namespace fs = std::filesystem;

const char* const kAssets[] = {
    "Configs/LogicGameRulesConfig.json",
    "Configs/LogicGamesTextFormatterConfig.json",
    "Configs/YouAreSmarterThenPlayersConfig.json",
    "Configs/LanguagesConfig.json",
    "Configs/ExternalLogicGameDatasContainer.json",
    "Configs/GameConfigData.json",
};
constexpr size_t kAssetCount = std::size(kAssets);
constexpr int kKindCount = 16;

fs::path g_assets;  // a copy of the assets, one of whose configurations the input replaces
std::string g_original[kAssetCount];

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool Ready(const char* scene) {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    return active && active->name() == scene && engine::GameObject::Find("BlockTouches") == nullptr;
}

void TapNamed(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    auto* rect = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    if (rect) engine::testing::Tap(fuzz::Host(), engine::testing::CenterOf(rect));
}

// The asset read at start-up (the registry and the level plan) start the game again; the
// others are read when their screen opens.
constexpr size_t kFirstStartUpAsset = 4;

bool g_started = false;
bool g_russian = false;

// From the splash to the menu, on a fresh device with the consent given.
void Start(bool russian) {
    engine::testing::TestHost& host = fuzz::Host();
    host.Restart();
    engine::Resources::ClearCache();
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
    engine::PlayerPrefs::SetInt("VTR_userAge", 30);
    engine::PlayerPrefs::SetString("savedLanguage", russian ? "ru" : "en");
    std::error_code ec;
    fs::remove_all(engine::Application::PersistentDataPath() / "GameData", ec);
    app::SetAdsProviderForStartup(
        std::make_shared<Kestrova::Runtime::Managers::Ads::DummyAdsProvider>());
    host.LoadScene(app::kSplashSceneName);
    g_started = host.StepUntil([] { return Ready("MainMenuScene"); }, 1800);
    g_russian = russian;
}

// From the menu, the settings screen and its language popup, then the game screen with its
// rules popup.
void OpenTheScreens(int kind) {
    engine::testing::TestHost& host = fuzz::Host();
    if (!Ready("MainMenuScene")) {
        Shell::ScenesHelper::Open(Shell::ScenesHelper::SceneType::MainMenuScene, false);
        if (!host.StepUntil([] { return Ready("MainMenuScene"); }, 300)) return;
    }
    engine::Resources::UnloadUnusedAssets();  // the screens' assets: nothing in the menu holds them
    TapNamed("SettingsButton");
    host.StepUntil([] { return Ready(app::kSettingsSceneName); }, 300);
    TapNamed("LanguageButton");  // the language popup lists the configured languages
    host.StepSeconds(0.6f);
    Shell::GameSC::Load({static_cast<Kestrova::LogicGameType>(kind), 0}, false);
    host.StepUntil([] { return Ready("GameScene"); }, 900);
    host.StepSeconds(0.5f);
    TapNamed("QuestionButton");
    host.StepSeconds(0.6f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    app::RegisterAll();
    const fs::path real = engine::Application::AssetsPath();
    g_assets = fuzz::Host().dataDir() / "assets";
    fs::remove_all(g_assets);
    fs::copy(real, g_assets, fs::copy_options::recursive);
    for (size_t i = 0; i < kAssetCount; ++i) g_original[i] = ReadAll(g_assets / kAssets[i]);
    engine::Application::SetAssetsPath(g_assets);
    if (getenv("FUZZ_ECHO")) engine::Log::SetEcho(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t asset = data[0] % kAssetCount;
    const bool russian = data[1] & 1;
    WriteAll(g_assets / kAssets[asset], fuzz::Text(data + 3, size - 3));
    if (!g_started || asset >= kFirstStartUpAsset || russian != g_russian) Start(russian);
    if (g_started) OpenTheScreens(data[2] % kKindCount);
    WriteAll(g_assets / kAssets[asset], g_original[asset]);
    // The next input starts from the game as shipped.
    if (asset >= kFirstStartUpAsset) g_started = false;
    return 0;
}
