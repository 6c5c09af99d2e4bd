#pragma once
// The ball-sort level record, its loaders and the generator of random levels.
//
//   {"levelType": "Sort", "amountOfPlaces": 0, "balls": [[1, 2, 1], [2, 1, 2], []], "maxPlaces": 3}
//
// One inner array per tube, bottom ball first; 0 entries make no ball (the balls above sit one
// slot lower), so [] and [0, 0, 0] are both empty tubes. "maxPlaces" is every tube's capacity.

#include <string>
#include <vector>

#include "quendle/framework/level_loading.h"

namespace GameScripts::Sort {

// The largest capacity a tube is drawn with; a taller tube would not fit the field.
inline constexpr int kMaxCapacity = 16;

struct SortLevelJSON : ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string type) override { levelType = std::move(type); }
    int AmountOfPlaces() const override { return amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { amountOfPlaces = amount; }
    // A capacity below 1 or above kMaxCapacity or a tube listing more balls than the capacity is a
    // shape error.
    void ReadFrom(LevelJsonReader& reader);

    std::string levelType;
    int amountOfPlaces = 0;
    std::vector<std::vector<int>> balls;
    int maxPlaces = 0;

    // The tubes without their 0 entries, bottom first.
    std::vector<std::vector<int>> Tubes() const;
    // What makes the level unplayable, or empty.
    std::string Validate() const;
    std::string ToJson() const;
};

// A level that cannot be read becomes the board without tubes, which is never won.
class SortLevelLoader : public AbstractLevelLoader<SortLevelJSON> {
public:
    // Reads "Levels/" + type + "/" + level number + "/levelJSON" at once.
    SortLevelLoader();
};

// Full tubes of one colour each, re-dealt pair by pair with the right-hand neighbour.
//
// Rule of a generated level: colours = min(difficulty + 3, kBallColorCount), so no two colours
// draw alike; each colour has min(difficulty + 2, kMaxGeneratedCapacity) balls, which is also the
// capacity of every tube; two empty tubes follow the dealt ones.
class SortGenerator {
public:
    static constexpr int kMaxGeneratedCapacity = 5;
    static constexpr int kEmptyTubes = 2;

    SortLevelJSON GenerateLevel(int difficulty);
    // `amount` stacks; stack k (from 1) holds `capacity` balls of colour k. The top is the back.
    std::vector<std::vector<int>> GenerateGlasses(int amount, int capacity);
    std::vector<std::vector<int>>& ShuffleGlasses(std::vector<std::vector<int>>& glasses);
    // Balls popped alternately from the two tops, each pushed onto a random side with room.
    std::pair<std::vector<int>, std::vector<int>> ShuffledGlasses(std::vector<int> first, std::vector<int> second);
};

// Ignores the level files: the level is generated from LevelTracker::Difficulty().
class SortRandomLevelLoader : public AbstractLevelLoader<SortLevelJSON> {
public:
    SortRandomLevelLoader();
    SortLevelJSON ReadLevel(const std::string& path) override;
    using AbstractLevelLoader<SortLevelJSON>::ReadLevel;
};

}  // namespace GameScripts::Sort
