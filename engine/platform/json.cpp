#include "engine/platform/json.h"

#include <algorithm>

namespace engine::json {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

const nlohmann::json* Find(const nlohmann::json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    if (auto it = obj.find(key); it != obj.end()) return &*it;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (EqualsIgnoringCase(it.key(), key)) return &*it;
    }
    return nullptr;
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string* error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (error != nullptr) *error = e.what();
        return std::nullopt;
    }
}

std::string WriteIndented(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent);
}

}  // namespace engine::json
