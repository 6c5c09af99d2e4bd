/*
 * Carries the out-of-line parts of the shell-game contract: enum names as text, a checked
 * conversion from a number to a matchstick variant, the offset lookups, the level-count reader and
 * an error log. The offset getters make one choice per call: a container, when present, answers
 * alone, and the debug fields count only without one. None of the functions keeps state between
 * calls.
 */
#include "contract/contract.h"

#include <nlohmann/json.hpp>

#include "engine/platform/json.h"

namespace Kestrova {

namespace {

// The cast is unsigned, so one comparison covers both ends: with six names, 6 fails i < N, and -1
// turns into a huge index and fails as well.
template <class E, size_t N>
const char* NameOf(E value, const char* const (&names)[N]) {
    auto i = static_cast<size_t>(value);
    return i < N ? names[i] : "Unknown";
}

}  // namespace

const char* ToText(LogicGameType type) {
    // Entries are found by position, so their order must follow the enum's values: Maze is 8 and
    // sits at index 8. A new kind needs its name at the matching index.
    static const char* const names[] = {
        "Puzzle", "Memory", "Pipes", "Lasers",       "Ropes",         "Differences", "Equations", "Figures",
        "Maze",   "Paths",  "PathsSingle", "Sort", "SticksFigures", "Unblock",     "Untangle",  "Weights"};
    return NameOf(type, names);
}

const char* ToText(UIButtonType type) {
    static const char* const names[] = {"Back", "Hint", "Pause", "RestartLevel", "Question", "SkipLevel"};
    return NameOf(type, names);
}

const char* ToText(SticksGameType type) {
    // The values 1, 11 and 111 leave gaps, so a table indexed by value would not fit here.
    switch (type) {
        case SticksGameType::Move: return "Move";
        case SticksGameType::Add: return "Add";
        case SticksGameType::Remove: return "Remove";
    }
    return "Unknown";
}

bool TryGetSticksGameType(int value, SticksGameType& out) {
    // Written before the check, so a rejected value such as 2 still leaves a valid variant; only
    // the return value tells it from a real Move.
    out = SticksGameType::Move;
    switch (value) {
        case 1:
        case 11:
        case 111: out = static_cast<SticksGameType>(value); return true;
        default: return false;
    }
}

float CommonInputLogicGameData::GetTopOffsetPix(bool logicGameIsHaveTurns) {
    if (_iOffsetContainer) return _iOffsetContainer->GetTopOffsetPix(logicGameIsHaveTurns);
    // With a debug top offset of 100 and a turns offset of 20, a game with turns gets 120 and one
    // without gets 100.
    return _debugTopOffset + (logicGameIsHaveTurns ? _debugTurnsTopOffset : 0.0f);
}

float CommonInputLogicGameData::GetBottomOffsetPix() {
    return _iOffsetContainer ? _iOffsetContainer->GetBottomOffsetPix() : _debugBottomOffset;
}

float CommonInputLogicGameData::GetLeftOffsetPix() {
    return _iOffsetContainer ? _iOffsetContainer->GetLeftOffsetPix() : _debugLeftOffset;
}

float CommonInputLogicGameData::GetRightOffsetPix() {
    return _iOffsetContainer ? _iOffsetContainer->GetRightOffsetPix() : _debugRightOffset;
}

void from_json(const nlohmann::json& j, CommonLogicGameTypeData& data) {
    data._gamesCount = engine::json::ValueOr(j, "gamesCount", 0);
}

void ITutorialParametersGetter::LogWrongTutorialType() {
    engine::Log::Error(
        "ITutorialParametersGetter : The game holds tutorial parameters of another type than the one asked for");
}

}  // namespace Kestrova
