#pragma once
// The reacting character: a UI picture that flips in and plays a good or bad reaction, and the
// hidden sprite animator behind it. A tap on the picture while it plays cuts the reaction short.
//
//   Shell::MemsAC* mems = app::MakeMems(canvas->transform(), {0.3f, 0.4f}, {0.7f, 0.6f});
//   mems->PlayRandomMem(Shell::MemsAC::MemType::Bad);

#include "engine/core/engine.h"

namespace Shell {
class MemsAC;
}

namespace app {

Shell::MemsAC* MakeMems(engine::Transform* parent, engine::Vector2 min, engine::Vector2 max);

}  // namespace app
