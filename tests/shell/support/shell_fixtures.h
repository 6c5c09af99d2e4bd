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

namespace shell_test {

// Writes SaveData as the older version stored it: a binary stream with a header, the
// library record, the class record with its four members and the level-ids array.
class SaveDataWriter {
public:
    std::string className = "UtilityScripts.SaveSystem.SaveData";
    std::string libraryName = "Scripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    std::vector<uint8_t> Write(const Shell::UtilityScripts::SaveSystem::SaveData& data) const {
        out_.clear();
        Byte(0);  // header
        Int(1);
        Int(-1);
        Int(1);
        Int(0);
        Byte(12);  // library
        Int(2);
        String(libraryName);
        Byte(5);  // class with members and types
        Int(1);
        String(className);
        Int(4);
        for (const char* name : {"currentLevelNumber", "completedLevelIds", "rankLevel", "rankDoubles"}) String(name);
        for (uint8_t kind : {0, 7, 0, 0}) Byte(kind);
        for (int i = 0; i < 4; ++i) Byte(8);  // Int32
        Int(2);
        Int(data.currentLevelNumber);
        if (data.completedLevelIds) {
            Byte(9);  // member reference
            Int(3);
        } else {
            Byte(10);  // null
        }
        Int(data.rankLevel);
        Int(data.rankDoubles);
        if (data.completedLevelIds) {
            Byte(15);  // array of one primitive type
            Int(3);
            Int(static_cast<int32_t>(data.completedLevelIds->size()));
            Byte(8);
            for (int32_t id : *data.completedLevelIds) Int(id);
        }
        Byte(11);  // end
        return out_;
    }

    static void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    void Byte(uint8_t b) const { out_.push_back(b); }
    void Int(int32_t v) const {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void String(const std::string& s) const {
        size_t n = s.size();
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            Byte(n ? b | 0x80 : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    mutable std::vector<uint8_t> out_;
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

}  // namespace shell_test
