/*
 * Moves an object's encoded text between memory and one of two stores, a preference key or a file.
 * The header's templates do the encoding and decoding and call SaveText and LoadText, which choose
 * the store by location. Every file operation first turns the name into a path through
 * GetUserDataPath, and an empty path means that nothing on disk is touched.
 */
#include "core/persistence/persistent_data_service.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/prefs.h"

namespace Kestrova::Runtime::Services {

namespace fs = std::filesystem;

namespace {

void Info(std::string_view message) {
    if (PersistentDataService::EnableLogging) engine::Log::Info("PersistentDataService. " + std::string(message));
}

void Error(std::string_view message) { engine::Log::Error("PersistentDataService : " + std::string(message)); }

}  // namespace

void PersistentDataService::SaveText(const std::string& text, DataLocation dataLocation,
                                     std::string_view userDataName) {
    switch (dataLocation) {
        case DataLocation::PlayerPreferences:
            engine::PlayerPrefs::SetString(userDataName, text);
            Info("Saved to player prefs encoded player data: " + text);
            break;
        case DataLocation::File:
            WriteTextToFile(text, userDataName);
            Info("Saved to file encoded player data: " + text);
            break;
    }
}

// A missing preference yields "" while a missing file or a refused name yields nullopt, so a
// decoder has to cope with both forms of "nothing stored".
std::optional<std::string> PersistentDataService::LoadText(DataLocation dataLocation, std::string_view userDataName) {
    std::optional<std::string> text = std::string();
    switch (dataLocation) {
        case DataLocation::PlayerPreferences:
            text = engine::PlayerPrefs::GetString(userDataName, "");
            break;
        case DataLocation::File:
            text = ReadTextFromFile(userDataName);
            break;
    }
    Info("Loaded encoded user data: " + text.value_or(""));
    return text;
}

void PersistentDataService::DeleteUserData(DataLocation dataLocation, std::string_view userDataName) {
    switch (dataLocation) {
        case DataLocation::PlayerPreferences:
            engine::PlayerPrefs::DeleteKey(userDataName);
            // Flushed at once, unlike a save, so the deletion does not wait for a later Save.
            engine::PlayerPrefs::Save();
            break;
        case DataLocation::File: {
            std::string path = GetUserDataPath(userDataName);
            std::error_code ec;
            // Only a regular file is removed; a directory of the same name stays. The error_code
            // overloads report failure through ec instead of throwing.
            if (!path.empty() && fs::is_regular_file(path, ec)) fs::remove(path, ec);
            if (ec) Error("Could not delete " + path + ": " + ec.message());
            break;
        }
    }
}

std::string PersistentDataService::GetUserDataPath(std::string_view userDataName) {
    if (userDataName.empty()) return "";
    fs::path name(userDataName);
    // Any ".." part refuses the name, even where the path would end up inside: "saves/a.txt"
    // passes, while "../a.txt" and "saves/../a.txt" do not.
    bool climbs = false;
    for (const auto& part : name)
        if (part == "..") climbs = true;
    // Joining with an absolute path, or one with another root name, would discard the base
    // directory, so this test must come before the join.
    if (name.is_absolute() || name.has_root_name() || climbs) {
        Error(engine::Format("The data name {0} leaves the persistent data directory; use a relative name",
                             userDataName));
        return "";
    }
    return (engine::Application::PersistentDataPath() / name).string();
}

std::optional<std::string> PersistentDataService::ReadTextFromFile(std::string_view userDataName) {
    std::string path = GetUserDataPath(userDataName);
    Info("Will read from the file path: " + path);
    if (path.empty()) return std::nullopt;
    return engine::Files::ReadStored(path);
}

bool PersistentDataService::WriteTextToFile(std::string_view textToWrite, std::string_view userDataName) {
    std::string path = GetUserDataPath(userDataName);
    if (path.empty()) return false;
    std::error_code ec;
    std::string content(textToWrite);
    // Existence is tested before writing because it decides the line feed: saving "abc" first
    // stores "abc\n", and saving it again stores just "abc". Readers get the text as stored, so
    // decoders must accept both.
    if (fs::exists(path, ec)) {
        Info("Will overwrite text file: " + path);
        Info(content);
    } else {
        Info("Will create text file: " + path);
        content += '\n';
    }
    std::string error;
    if (!engine::Files::ReplaceAtomically(path, content, &error)) {
        Error("Could not write " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace Kestrova::Runtime::Services
