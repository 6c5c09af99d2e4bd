/*
 * Reports, through the engine's error log, a value under a key that list decoding could not
 * accept.
 */
#include "core/persistence/codable.h"

#include "engine/core/log.h"

namespace Kestrova::Runtime::Utils::detail {

// Not a template, so the decoding templates in the header can log without including the engine's
// log header.
void LogNotAStringList(std::string_view key) {
    engine::Log::Error(engine::Format("CodingHelper : The value under {0} is not a list of strings", key));
}

}  // namespace Kestrova::Runtime::Utils::detail
