/*
 * Finds object members with a fallback that ignores case, and turns JSON text into values,
 * reporting parse errors and too deep nesting as nullopt. Both forms of Parse end in one parse
 * whose callback filters members and refuses containers at the depth limit. The template bodies
 * stand here, so other sources can link just the instantiations listed near the end.
 */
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
    // The exact key goes first: with "Name" and "name" both present, "name" finds its own member
    // although "Name" sorts earlier.
    if (auto it = obj.find(key); it != obj.end()) return &*it;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (EqualsIgnoringCase(it.key(), key)) return &*it;
    }
    return nullptr;
}

template <class Json>
std::optional<Json> Parse(std::string_view text, std::string* error) {
    // An empty KeepMember makes the callback keep each member.
    return Parse<Json>(text, error, KeepMember());
}

template <class Json>
std::optional<Json> Parse(std::string_view text, std::string* error, const KeepMember& keep) {
    // A container opened at the limit is refused: nothing inside it is built, and the text is
    // still read to its end, so the work stays linear in its size.
    bool tooDeep = false;
    auto refuseDeep = [&tooDeep, &keep](int depth, nlohmann::json::parse_event_t event, Json& parsed) {
        if (event == nlohmann::json::parse_event_t::key)
            return !keep || keep(depth, parsed.template get_ref<const typename Json::string_t&>());
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        // depth counts the containers already open, 0 for the outermost. Levels 1 to 128 arrive
        // with depths 0 to 127, and the 129th is refused.
        if (!opens || depth < kMaxDepth) return true;
        tooDeep = true;
        return false;
    };
    try {
        Json value = Json::parse(text, refuseDeep);
        // The parser drops a refused container without an error, so the flag is what tells a cut
        // value from a whole one.
        if (!tooDeep) return value;
        if (error != nullptr) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } catch (const nlohmann::json::exception& e) {
        if (error != nullptr) *error = TextPrefix(e.what());
    }
    return std::nullopt;
}

template std::optional<nlohmann::json> Parse(std::string_view, std::string*);
template std::optional<nlohmann::ordered_json> Parse(std::string_view, std::string*);
template std::optional<nlohmann::json> Parse(std::string_view, std::string*, const KeepMember&);
template std::optional<nlohmann::ordered_json> Parse(std::string_view, std::string*, const KeepMember&);

std::string WriteIndented(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent);
}

}  // namespace engine::json
