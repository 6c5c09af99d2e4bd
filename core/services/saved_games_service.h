#pragma once
// Saved games kept in the platform's cloud, and the test store that stands in for it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kestrova::Runtime::Managers::Misc {

class ISavedGamesService {
  public:
    virtual ~ISavedGamesService() = default;
    virtual void LoadAllGamesFromCloud(
        std::function<void(const std::vector<std::string>&)> callback) = 0;
    virtual void DeleteGame(const std::string& name, std::function<void(bool)> callback) = 0;
    virtual void SaveGame(const std::string& name, const std::string& gameDataString,
                          std::function<void(bool)> callback) = 0;
};

// A test store: loading gives five copies of one sample save, decoded from its URL escapes.
class SavedGamesServiceDummy : public ISavedGamesService {
  public:
    static constexpr const char* kSampleGameString =
        "%7B%22level%22%3A12%2C%22rank%22%3A3%2C%22player%22%3A%22Sample%20player%22%7D";

    // Logs "Decoded game string: <entry>" per entry and keeps the list.
    void LoadAllGamesFromCloud(
        std::function<void(const std::vector<std::string>&)> callback) override;
    // Removes the first entry, whatever the name: true; false when none is left (or none loaded).
    void DeleteGame(const std::string& name, std::function<void(bool)> callback) override;
    // Stores nothing: callback(false) at once.
    void SaveGame(const std::string& name, const std::string& gameDataString,
                  std::function<void(bool)> callback) override;

    const std::vector<std::string>& dummyGames() const { return dummyGames_; }

  private:
    std::vector<std::string> dummyGames_;
};

class SavedGamesServiceProvider {
  public:
    static std::unique_ptr<ISavedGamesService> CreateGameService();
};

}  // namespace Kestrova::Runtime::Managers::Misc
