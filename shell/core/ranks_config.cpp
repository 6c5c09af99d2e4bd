/*
 * Answers questions about the rank ladder from two separate lists, one of rising scores and one of
 * ranks, whose lengths are not compared. The list constructor and from_json both finish with
 * Repair, which leaves neither list empty and the scores strictly rising. The lookups depend on
 * that: they take front() and a remainder by the list size without a check of their own. The
 * TryGet methods fill their output even when they return false, so the result tells only whether
 * the index was in range.
 */
#include "shell/core/ranks_config.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "shell/core/localization_manager.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
}  // namespace

engine::SpritePtr RanksConfig::Rank::EmptyImg() const { return engine::LoadSprite(_emptyImg); }
engine::SpritePtr RanksConfig::Rank::FullImg() const { return engine::LoadSprite(_fullImg); }

std::string RanksConfig::Rank::NameKey() const { return c_commonLocalizedNameKey + std::to_string(_id); }

// The shell's table: the one the player chose.
std::string RanksConfig::Rank::Name() const { return LocalizedText::T(NameKey()); }

RanksConfig::RanksConfig() : RanksConfig({0}, {Rank()}) {}

RanksConfig::RanksConfig(std::vector<int> scoreForOpenRankList, std::vector<Rank> ranksList)
    : _scoreForOpenRankList(std::move(scoreForOpenRankList)), _ranksList(std::move(ranksList)) {
    Repair();
}

void RanksConfig::Repair() {
    std::vector<int> rising;
    for (size_t i = 0; i < _scoreForOpenRankList.size(); ++i) {
        int score = _scoreForOpenRankList[i];
        // Compares with the last score kept, not the last one read: {0, 5, 3, 4, 6} becomes {0, 5,
        // 6}, as 4 is still below 5.
        if (!rising.empty() && score <= rising.back()) {
            Log::Error(Format("RanksConfig : threshold {0} at {1} does not rise above {2}; dropped (set strictly "
                              "rising scoreForOpenRankList)",
                              score, i, rising.back()));
            continue;
        }
        rising.push_back(score);
    }
    _scoreForOpenRankList = std::move(rising);
    if (_scoreForOpenRankList.empty()) {
        Log::Error("RanksConfig : scoreForOpenRankList is empty; one rank at score 0 used (set the thresholds)");
        _scoreForOpenRankList.push_back(0);
    }
    if (_ranksList.empty()) {
        Log::Error("RanksConfig : ranksList is empty; one rank without pictures used (set the ranks)");
        _ranksList.emplace_back();
    }
}

bool RanksConfig::TryGetRankByIndex(int index, Rank& rank) const {
    const int count = static_cast<int>(_ranksList.size());
    if (index < 0) {
        rank = _ranksList.front();
        return false;
    }
    // Wraps past the end: with 3 ranks, index 4 gives the rank at 1 and the result false.
    rank = _ranksList[static_cast<size_t>(index % count)];
    return index < count;
}

bool RanksConfig::TryGetNextRankByIndex(int currentIndex, Rank& rank) const {
    const long long count = static_cast<long long>(_ranksList.size());
    // Widened before adding 1, since INT_MAX + 1 would overflow an int. An index below -1 is
    // raised to 0, the first rank.
    const long long next = std::max(0LL, static_cast<long long>(currentIndex) + 1);
    rank = _ranksList[static_cast<size_t>(next % count)];
    return currentIndex >= 0 && next < count;
}

// For -1 the result is true, as the rank at 0 follows it; TryGetNextRankByIndex returns false for
// every negative index.
bool RanksConfig::NextRankIsExist(int currentIndex) const {
    return static_cast<long long>(currentIndex) + 1 < static_cast<long long>(_ranksList.size());
}

bool RanksConfig::TryGetScoreForOpenRank(int rankIndex, int& scoreForOpenRank) const {
    const int count = static_cast<int>(_scoreForOpenRankList.size());
    if (rankIndex < 0) {
        scoreForOpenRank = _scoreForOpenRankList.front();
        return false;
    }
    scoreForOpenRank = _scoreForOpenRankList[static_cast<size_t>(rankIndex % count)];
    return rankIndex < count;
}

int RanksConfig::GetRankIndexByScores(int score) const {
    int index = 0;
    for (size_t i = 0; i < _scoreForOpenRankList.size(); ++i) {
        // The rising order lets the search stop at the first score not reached. With {0, 3, 6}, a
        // score of 4 gives 1 and 6 gives 2; a score below the first threshold gives 0 too.
        if (_scoreForOpenRankList[i] > score) break;
        index = static_cast<int>(i);
    }
    return index;
}

int RanksConfig::GetLastRankIndex() const { return static_cast<int>(_ranksList.size()) - 1; }

void from_json(const nlohmann::json& j, RanksConfig& config) {
    // A default-constructed config already holds one threshold and one rank, which would otherwise
    // stay in front of the loaded ones.
    config._scoreForOpenRankList.clear();
    config._ranksList.clear();
    if (auto it = j.find("scoreForOpenRankList"); it != j.end() && it->is_array()) {
        for (const auto& score : *it) {
            if (std::optional<int> value = engine::json::IntegerValue<int>(score)) {
                config._scoreForOpenRankList.push_back(*value);
            } else {
                Log::Error(Format("RanksConfig : threshold {0} is not a 32-bit integer; dropped", engine::json::Quote(score)));
            }
        }
    }
    if (auto it = j.find("ranksList"); it != j.end() && it->is_array()) {
        for (const auto& rank : *it) {
            if (!rank.is_object()) continue;
            config._ranksList.emplace_back(engine::json::ValueOr(rank, "id", 0), rank.value("emptyImg", std::string()),
                                           rank.value("fullImg", std::string()));
        }
    }
    config.Repair();
}

}  // namespace Shell
