#pragma once
// The older version's save "saveddata.sd": one binary-serialized SaveData record. Read by a
// narrow reader of that one record shape; anything else in the file is refused.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Shell::UtilityScripts::SaveSystem {

struct SaveData {
    int32_t currentLevelNumber = 0;
    std::optional<std::vector<int32_t>> completedLevelIds;
    int32_t rankLevel = 0;
    int32_t rankDoubles = 0;
};

// Reads the record "UtilityScripts.SaveSystem.SaveData" with the members currentLevelNumber,
// completedLevelIds, rankLevel and rankDoubles (in any order) from a binary stream. None (logged)
// for any other content, a truncated stream or trailing records.
std::optional<SaveData> ParseSaveData(std::span<const uint8_t> bytes);

inline constexpr const char* kSaveDataClassName = "UtilityScripts.SaveSystem.SaveData";
inline constexpr const char* kSaveDataLibraryName = "Scripts, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The record as that binary stream: the header, the library record, the class record with its
// four members and, when present, the level-ids array.
std::vector<uint8_t> EncodeSaveData(const SaveData& data, const std::string& className = kSaveDataClassName,
                                    const std::string& libraryName = kSaveDataLibraryName);

class SaveSystem {
public:
    static constexpr const char* c_fileName = "saveddata.sd";

    // The persistent data directory followed by "/saveddata.sd".
    static std::filesystem::path PATH();
    // An empty record when the file is missing or empty; none when it holds anything else.
    static std::optional<SaveData> LoadGame();
    // Writes a new empty record to the file, creating it when missing; false (logged) when the
    // file cannot be written.
    static bool SaveGame();
    static void ClearData();
};

class OldSavedDataGetterHelper {
public:
    // True with the record when the file holds one with currentLevelNumber above 0; the file is
    // then kept until DeleteOldSavedData, so that progress is never lost before it is saved.
    // Otherwise an empty or useless file is deleted and an unreadable one kept aside as
    // "saveddata.sd.bad".
    static bool TryGetOldSavedData(SaveData& oldSavedData);
    static void DeleteOldSavedData();
};

}  // namespace Shell::UtilityScripts::SaveSystem
