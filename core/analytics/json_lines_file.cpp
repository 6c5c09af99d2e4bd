#include "core/analytics/json_lines_file.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace Rezuvoro::Analytics {

std::filesystem::path JsonLinesFile::path() const {
    return engine::Application::PersistentDataPath() / fileName_;
}

void JsonLinesFile::Append(const nlohmann::ordered_json& line) {
    const std::filesystem::path file = path();
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (out) return;
    if (!warned_)
        engine::Log::Warning(engine::Format(
            "JsonLinesFile : Cannot write {0}; its lines are dropped", file.string()));
    warned_ = true;
}

}  // namespace Rezuvoro::Analytics
