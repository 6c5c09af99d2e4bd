#pragma once
// Keeps an ICodable's text as a file under the persistent data directory or as one preference.

#include <optional>
#include <string>
#include <string_view>

#include "core/persistence/codable.h"

namespace Kestrova::Runtime::Services {

class PersistentDataService {
public:
    enum class DataLocation { File = 0, PlayerPreferences = 1 };

    // Switches the "PersistentDataService. ..." info lines on. Errors are always logged.
    static inline bool EnableLogging = false;

    // Preferences are not flushed here.
    template <class T>
    static void SaveUserData(const T& userData, DataLocation dataLocation, std::string_view userDataName) {
        SaveText(userData.EncodeData(), dataLocation, userDataName);
    }

    // `emptyUserData` decodes the stored text: "" for a missing preference, nullopt for a missing
    // file. Gives the decoded object, or nullopt when it reports no record.
    template <class T>
    static std::optional<T> LoadUserData(DataLocation dataLocation, std::string_view userDataName, T emptyUserData) {
        if (!emptyUserData.DecodeData(LoadText(dataLocation, userDataName))) return std::nullopt;
        return emptyUserData;
    }

    // A preference is deleted and the store flushed; a file is deleted when it exists.
    static void DeleteUserData(DataLocation dataLocation, std::string_view userDataName);

    // The persistent data directory joined with the name; "" for an empty name, and (with an error)
    // for an absolute name or one that climbs out of the directory with "..".
    static std::string GetUserDataPath(std::string_view userDataName);
    // The whole file, or nullopt when there is none.
    static std::optional<std::string> ReadTextFromFile(std::string_view userDataName);
    // Replaces an existing file's content with exactly the text; a new file gets the text and one
    // line feed. Written through a temporary file and renamed, so a failure keeps the old content.
    // False (with an error) when it could not be written; an empty path writes nothing.
    static bool WriteTextToFile(std::string_view textToWrite, std::string_view userDataName);

private:
    static void SaveText(const std::string& text, DataLocation dataLocation, std::string_view userDataName);
    static std::optional<std::string> LoadText(DataLocation dataLocation, std::string_view userDataName);
};

}  // namespace Kestrova::Runtime::Services
