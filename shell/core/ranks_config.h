#pragma once
// The ladder of ranks: the score at which each rank opens and each rank's pictures and name.
// Loaded from JSON and checked as it loads, so that the lookups never divide by zero or index
// out of range:
//   {"scoreForOpenRankList": [0, 3, 6],
//    "ranksList": [{"id": 1, "emptyImg": "Ranks/rank01_empty", "fullImg": "Ranks/rank01_full"}, ...]}

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/texture.h"

namespace Shell {

class RanksConfig {
public:
    static constexpr const char* c_defaultPath = "Ranks/RanksConfig";

    class Rank {
    public:
        static constexpr const char* c_commonLocalizedNameKey = "kRankId";

        Rank() = default;
        Rank(int id, std::string emptyImg, std::string fullImg)
            : _id(id), _emptyImg(std::move(emptyImg)), _fullImg(std::move(fullImg)) {}

        int id() const { return _id; }
        // Sprites at the resource paths; null (logged) when missing.
        engine::SpritePtr EmptyImg() const;
        engine::SpritePtr FullImg() const;
        const std::string& emptyImgPath() const { return _emptyImg; }
        const std::string& fullImgPath() const { return _fullImg; }
        // "kRankId" followed by the id.
        std::string NameKey() const;
        // The localized text of NameKey(); the key itself when it has none.
        std::string Name() const;

    private:
        int _id = 0;
        std::string _emptyImg;
        std::string _fullImg;
    };

    // One rank without pictures, open from score 0: what the checks make of an unreadable config.
    RanksConfig();
    // Checked as by from_json.
    RanksConfig(std::vector<int> scoreForOpenRankList, std::vector<Rank> ranksList);

    // R = ranks, T = thresholds. A negative index gives the first entry and false.
    bool TryGetRankByIndex(int index, Rank& rank) const;
    // The rank after `currentIndex` (wrapping to the first); true only when one exists.
    bool TryGetNextRankByIndex(int currentIndex, Rank& rank) const;
    bool NextRankIsExist(int currentIndex) const;
    bool TryGetScoreForOpenRank(int rankIndex, int& scoreForOpenRank) const;
    int GetRankIndexByScores(int score) const;
    int GetLastRankIndex() const;

    const std::vector<int>& scoreForOpenRankList() const { return _scoreForOpenRankList; }
    const std::vector<Rank>& ranksList() const { return _ranksList; }

private:
    friend void from_json(const nlohmann::json& j, RanksConfig& config);
    // Drops thresholds that do not rise, and fills an empty list with one entry (logged).
    void Repair();

    std::vector<int> _scoreForOpenRankList;
    std::vector<Rank> _ranksList;
};

void from_json(const nlohmann::json& j, RanksConfig& config);

}  // namespace Shell
