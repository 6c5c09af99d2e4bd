/*
 * Dumps each JSON value to a single line of text and appends it to the file, whose path is worked
 * out anew for each write.
 */
#include "core/analytics/json_lines_file.h"


#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/files.h"

namespace Rezuvoro::Analytics {

std::filesystem::path JsonLinesFile::path() const {
    return engine::Application::PersistentDataPath() / fileName_;
}

void JsonLinesFile::Append(const nlohmann::ordered_json& line) {
    const std::filesystem::path file = path();
    std::string error;
    // Indent -1 gives the compact form, and line breaks inside strings are escaped, so the added
    // '\n' is the only one in a record.
    if (engine::Files::Append(file, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n', &error))
        return;
    if (!warned_)
        engine::Log::Warning(engine::Format(
            "JsonLinesFile : Cannot write {0} ({1}); its lines are dropped", file.string(), error));
    warned_ = true;
}

}  // namespace Rezuvoro::Analytics
