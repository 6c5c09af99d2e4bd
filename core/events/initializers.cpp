/*
 * Fallback start-up routine: the co_return makes a coroutine of a body that logs an error and
 * awaits nothing.
 */
#include "core/events/initializers.h"

#include "engine/core/log.h"

namespace Kestrova {

namespace {
engine::Routine NotImplemented() {
    engine::Log::Error("ScriptableInitializer : Initialize is not implemented; override it in the start-up step");
    co_return;
}
}  // namespace

engine::Routine ScriptableInitializer::Initialize() { return NotImplemented(); }

}  // namespace Kestrova
