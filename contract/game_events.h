#pragma once
// Event channels of the contract, and the shared asset keys both sides use for them.

#include <string_view>

#include "contract/logic_game_type.h"
#include "core/events/game_event.h"

namespace Kestrova {

// The shell's toolbar fires the tapped button; a game scene may listen.
class UIBtnTappedGameEvent : public Runtime::Managers::Events::GameEvent<UIButtonType> {};
class UIBtnTappedGameEventListener : public Runtime::Managers::Events::GameEventListener<UIButtonType> {};

// The matchstick game fires its level's variant; the shell's game screen listens.
class SticksGameTypeEvent : public Runtime::Managers::Events::GameEvent<SticksGameType> {};
class SticksGameTypeEventListener : public Runtime::Managers::Events::GameEventListener<SticksGameType> {};

// Keys of the shared channel instances (engine::Resources::Shared). Completion travels on a core
// BoolGameEvent.
inline constexpr std::string_view kGameCompleteEventKey = "Events/GameCompleteEvent";
inline constexpr std::string_view kUIBtnTappedGameEventKey = "Events/UIBtnTappedGameEvent";
inline constexpr std::string_view kSticksGameTypeEventKey = "Events/SticksGameTypeEvent";
// Counters a game reports to the shell's texts, each on an IntGameEvent.
inline constexpr std::string_view kDifferencesCountEventKey = "Events/DifferencesCountEvent";
inline constexpr std::string_view kSticksCountEventKey = "Events/SticksCountEvent";
inline constexpr std::string_view kSquaresCountEventKey = "Events/SquaresCountEvent";
inline constexpr std::string_view kRemainingTurnsEventKey = "Events/RemainingTurnsEvent";

}  // namespace Kestrova
