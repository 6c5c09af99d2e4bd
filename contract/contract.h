#pragma once
// The shell-game contract: interfaces, records, enums and event channels.

#include "contract/game_events.h"
#include "contract/interface_ref.h"
#include "contract/interfaces.h"
#include "contract/logic_game_type.h"
#include "contract/offsets.h"
#include "contract/records.h"
#include "contract/tutorial_parameters.h"
