#pragma once
// Test support for the shell's core: a writer of the older save's one record shape, fake
// data getters and loaders, and a registry built in code.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/core/legacy_save.h"
#include "shell/core/logic_games_catalogue.h"
#include "shell/core/settings_manager.h"

namespace shell_test {

// Writes SaveData as the older version stored it, with the class and library names to record.
class SaveDataWriter {
public:
    std::string className = Shell::UtilityScripts::SaveSystem::kSaveDataClassName;
    std::string libraryName = Shell::UtilityScripts::SaveSystem::kSaveDataLibraryName;

    std::vector<uint8_t> Write(const Shell::UtilityScripts::SaveSystem::SaveData& data) const {
        return Shell::UtilityScripts::SaveSystem::EncodeSaveData(data, className, libraryName);
    }

    static void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

struct FakeDataGetter : Kestrova::ICommonDataGetterOfLogicGameType {
    explicit FakeDataGetter(int count) : gamesCount(count) {}
    Kestrova::CommonLogicGameTypeData GetCommonLogicGameTypeData() override {
        return Kestrova::CommonLogicGameTypeData(gamesCount);
    }
    int gamesCount;
};

struct FakeLoader : Kestrova::ILogicGameLoader {
    void LoadLogicGame(std::shared_ptr<Kestrova::CommonInputLogicGameData> input,
                       Kestrova::LoadingFinishCallback) override {
        received.push_back(input);
    }
    std::vector<std::shared_ptr<Kestrova::CommonInputLogicGameData>> received;
};

struct NotAnInterface {};

// A registry over the kinds with these level counts, each with its own getter registered as
// "<Kind>Getter".
inline std::shared_ptr<Shell::ExternalLogicGameDatasContainer> MakeRegistry(
    const std::vector<std::pair<Shell::LogicGameType, int>>& counts) {
    auto registry = std::make_shared<Shell::ExternalLogicGameDatasContainer>();
    Shell::ExternalLogicGameDatasContainer::Entries entries;
    for (auto [type, count] : counts) {
        std::string name = Shell::LogicGameTypeName(type) + "Getter";
        Shell::LogicGameAssets::Register(name, std::make_shared<FakeDataGetter>(count));
        entries.emplace_back(type, Shell::ExternalLogicGameDatasContainer::ExternalLogicGameData{name, ""});
    }
    registry->SetEntries(std::move(entries));
    registry->SetAssetPath("Tests/Registry");
    return registry;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteTextFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A settings manager whose configuration bundle holds only `ranks`, the shell's one source of ranks.
inline Shell::SettingsManager* MakeSettingsWithRanks(std::shared_ptr<const Shell::RanksConfig> ranks) {
    auto config = std::make_shared<Shell::AppConfigData>();
    config->SetRanksConfig(std::move(ranks));
    auto* settings = engine::GameObject::Create("SettingsManager")->AddComponent<Shell::SettingsManager>();
    settings->configData = config;
    settings->debugConfig = std::make_shared<Shell::DebugConfig>();
    return settings;
}

}  // namespace shell_test
