/*
 * Reads, checks, writes and generates ball-sort levels. A stored level passes through ReadFrom and
 * is checked there, while a random one is made from one-colour stacks that are mixed between
 * neighbours and followed by empty tubes. Both loaders fill _levelJSON in their constructors, so
 * the level can be taken as soon as the loader exists. In either case the back of an inner list is
 * the top of its tube.
 */
#include "quendle/games/sort/sort_level.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "quendle/framework/level_routing.h"
#include "quendle/games/sort/sort_rules.h"

namespace GameScripts::Sort {

void SortLevelJSON::ReadFrom(LevelJsonReader& reader) {
    reader.Optional("levelType", levelType);
    reader.Optional("amountOfPlaces", amountOfPlaces);
    reader.Require("balls", balls);
    reader.Require("maxPlaces", maxPlaces);
    if (!reader.ok()) return;
    // Runs only after the required fields were read, since it depends on both. Any problem is
    // reported under "balls", even one with the capacity.
    if (std::string problem = Validate(); !problem.empty()) reader.Fail("balls", problem);
}

std::vector<std::vector<int>> SortLevelJSON::Tubes() const {
    std::vector<std::vector<int>> tubes;
    tubes.reserve(balls.size());
    for (const auto& entries : balls) {
        auto& tube = tubes.emplace_back();
        for (int id : entries)
            if (id != 0) tube.push_back(id);
    }
    return tubes;
}

std::string SortLevelJSON::Validate() const {
    if (maxPlaces < 1) return "the capacity maxPlaces is " + std::to_string(maxPlaces) + ", not at least 1";
    if (maxPlaces > kMaxCapacity)
        return "the capacity maxPlaces is " + std::to_string(maxPlaces) + ", more than the " +
               std::to_string(kMaxCapacity) + " a tube is drawn with";
    // Zeros are dropped before counting, so [0, 1, 2, 0] fits a capacity of 2. The first tube that
    // is too full ends the check.
    const auto tubes = Tubes();
    for (size_t i = 0; i < tubes.size(); ++i) {
        if (static_cast<int>(tubes[i].size()) > maxPlaces) {
            return "tube " + std::to_string(i) + " lists " + std::to_string(tubes[i].size()) + " balls for a capacity of " +
                   std::to_string(maxPlaces);
        }
    }
    return {};
}

std::string SortLevelJSON::ToJson() const {
    nlohmann::ordered_json j;
    j["levelType"] = levelType;
    j["amountOfPlaces"] = amountOfPlaces;
    j["balls"] = balls;
    j["maxPlaces"] = maxPlaces;
    return j.dump();
}

SortLevelLoader::SortLevelLoader() {
    _levelFolder = CurrentLevelFolder();
    _levelJSON = ReadLevel(_levelFolder + "/levelJSON");
}

SortLevelJSON SortGenerator::GenerateLevel(int difficulty) {
    // Difficulty 1 asks for 4 colours and a capacity of 3, which makes 4 full tubes and 2 empty
    // ones. Very low difficulties still give one colour and one ball.
    const int colours = std::clamp(difficulty + 3, 1, kBallColorCount);
    const int capacity = std::clamp(difficulty + 2, 1, kMaxGeneratedCapacity);
    std::vector<std::vector<int>> glasses = GenerateGlasses(colours, capacity);
    ShuffleGlasses(glasses);
    for (int i = 0; i < kEmptyTubes; ++i) glasses.emplace_back();
    SortLevelJSON level;
    level.levelType = "Sort";
    level.balls = std::move(glasses);  // stacks keep the bottom ball first
    level.maxPlaces = capacity;
    return level;
}

std::vector<std::vector<int>> SortGenerator::GenerateGlasses(int amount, int capacity) {
    std::vector<std::vector<int>> glasses;
    for (int k = 1; k <= amount; ++k) glasses.emplace_back(static_cast<size_t>(std::max(0, capacity)), k);
    return glasses;
}

std::vector<std::vector<int>>& SortGenerator::ShuffleGlasses(std::vector<std::vector<int>>& glasses) {
    // Each pair starts with the tube the previous pair just mixed, so a ball from the first tube
    // can travel to the last. Writing i + 1 < size also keeps an empty list from wrapping below
    // zero.
    for (size_t i = 0; i + 1 < glasses.size(); ++i) {
        auto pair = ShuffledGlasses(glasses[i], glasses[i + 1]);
        glasses[i] = std::move(pair.first);
        glasses[i + 1] = std::move(pair.second);
    }
    return glasses;
}

// Works on its own copies and returns stacks of the same two sizes, so capacities hold and no ball
// is lost. Two stacks of 2 are popped first, second, first, second.
std::pair<std::vector<int>, std::vector<int>> SortGenerator::ShuffledGlasses(std::vector<int> first,
                                                                            std::vector<int> second) {
    const size_t f = first.size(), s = second.size();
    engine::Log::Info(engine::Format("FirstC: {0}", f));
    engine::Log::Info(engine::Format("SecondC: {0}", s));
    std::vector<int> a, b;
    for (size_t step = 0; step < f + s && (a.size() < f || b.size() < s); ++step) {
        engine::Log::Info(engine::Format("i: {0}", step));
        // Once one stack runs out, the other supplies the rest. Balls remain while the loop runs,
        // so the chosen stack has one to pop.
        const bool fromFirst = (step % 2 == 0 && !first.empty()) || second.empty();
        engine::Log::Info(fromFirst ? "poppingFirst" : "poppingSecond");
        std::vector<int>& from = fromFirst ? first : second;
        const int ball = from.back();
        from.pop_back();
        const int r = engine::Random::Range(0, 2);
        // A full side passes the ball to the other. The last branch is reached when b is full, and
        // a then has room because the sizes add up to f + s.
        if (r == 0 && a.size() < f)
            a.push_back(ball);
        else if (b.size() < s)
            b.push_back(ball);
        else
            a.push_back(ball);
    }
    return {std::move(a), std::move(b)};
}

// The text is ignored by ReadLevel. Called from a constructor, the virtual call resolves to this
// class's own version.
SortRandomLevelLoader::SortRandomLevelLoader() { _levelJSON = ReadLevel(std::string("magic string")); }

SortLevelJSON SortRandomLevelLoader::ReadLevel(const std::string&) {
    return SortGenerator().GenerateLevel(LevelTracker::Difficulty());
}

}  // namespace GameScripts::Sort
