/*
 * Stands in for a cloud save store by keeping its list in memory and answering each callback
 * before the call returns.
 */
#include "core/services/saved_games_service.h"

#include "core/utils/http_utils.h"
#include "engine/core/log.h"

namespace Kestrova::Runtime::Managers::Misc {

void SavedGamesServiceDummy::LoadAllGamesFromCloud(
    std::function<void(const std::vector<std::string>&)> callback) {
    std::vector<std::string> games;
    for (int i = 0; i < 5; ++i) {
        games.push_back(Utils::HttpUtils::UnescapeDataString(kSampleGameString));
        engine::Log::Info("Decoded game string: " + games.back());
    }
    // Replaces the list instead of adding to it, so a second load gives five entries again, not
    // ten, and brings back deleted ones.
    dummyGames_ = std::move(games);
    if (callback) callback(dummyGames_);
}

void SavedGamesServiceDummy::DeleteGame(const std::string& /*name*/,
                                        std::function<void(bool)> callback) {
    // Taken before the erase: with one entry left, testing emptiness afterwards would report false
    // for a removal that worked.
    bool removed = !dummyGames_.empty();
    if (removed) dummyGames_.erase(dummyGames_.begin());
    if (callback) callback(removed);
}

void SavedGamesServiceDummy::SaveGame(const std::string& /*name*/,
                                      const std::string& /*gameDataString*/,
                                      std::function<void(bool)> callback) {
    if (callback) callback(false);
}

std::unique_ptr<ISavedGamesService> SavedGamesServiceProvider::CreateGameService() {
    return std::make_unique<SavedGamesServiceDummy>();
}

}  // namespace Kestrova::Runtime::Managers::Misc
