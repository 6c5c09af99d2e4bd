#pragma once
// Reads from loosely typed maps as the JSON reader gives them. Unlike the core library's getters
// of the same names, a present value is converted (numbers rounded half to even, texts parsed,
// bools as 1 and 0); a value that cannot be converted is logged as an error and the getter gives
// its default (scalars) or an empty result (collections). An absent key gives the default.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Shell {

class DictionaryExtensions {
public:
    using Value = nlohmann::ordered_json;
    template <class K, class V>
    using Map = nlohmann::ordered_map<K, V>;  // keeps the source's order

    // Copies the entries of `dictionary` in order into `sourceDictionary` until one whose key is
    // already there: that key goes to conflictKey and the result is false (earlier entries stay).
    // Either side is a JSON object or a map with find/emplace; a JSON side that is no object is
    // logged and gives false.
    template <class Target, class Source>
    static bool TryAddRange(Target& sourceDictionary, const Source& dictionary, std::string& conflictKey);

    // ---- general conversions of one value ----
    // Integers in range, numbers half to even, bools 1 and 0, integer text, null as 0.
    static bool TryToInt32(const Value& value, int32_t& out);
    static bool TryToInt64(const Value& value, int64_t& out);
    // Bools, numbers not zero, "true"/"false" in any case with blanks around, null as false.
    static bool TryToBool(const Value& value, bool& out);
    // Text as it is, null as "", bools "True"/"False", numbers invariant, lists and maps as JSON.
    static std::string ToText(const Value& value);

    // ---- scalars ----
    static int32_t GetSafeIntValue(const Value& dictionary, std::string_view key, int32_t defaultValue);
    static int64_t GetSafeLongValue(const Value& dictionary, std::string_view key, int64_t defaultValue);
    static bool GetSafeBoolValue(const Value& dictionary, std::string_view key, bool defaultValue);
    static std::string GetSafeStringValue(const Value& dictionary, std::string_view key,
                                          std::string_view defaultValue);
    // The value in the binary object format; empty for an absent key, nullopt for null or a value
    // that cannot be written.
    static std::optional<std::vector<uint8_t>> GetSafeByteArrayValue(const Value& dictionary, std::string_view key);

    // ---- collections (empty for an absent key) ----
    static std::vector<int32_t> GetSafeIntList(const Value& dictionary, std::string_view key);
    static std::vector<std::string> GetSafeStringList(const Value& dictionary, std::string_view key);
    // Every element must be a bool.
    static std::vector<bool> GetSafeBoolList(const Value& dictionary, std::string_view key);
    // Every element must be a 32-bit integer; an absent key gives {0}.
    static std::vector<int32_t> GetSafeIntArray(const Value& dictionary, std::string_view key);
    // A nested map's values as integers; any other value gives an empty map.
    static Map<std::string, int32_t> GetSafeIntDictionary(const Value& dictionary, std::string_view key);

    // ---- nested maps; integer keys are parsed from the key text, and two keys parsing to
    // the same integer are a failure ----
    static Map<std::string, std::vector<bool>> GetSafeDictStringListBool(const Value& dictionary, std::string_view key);
    static Map<std::string, std::vector<bool>> GetSafeStringListBoolDict(const Value& dictionary, std::string_view key);
    // List elements must be text or null (read as "").
    static Map<std::string, std::vector<std::string>> GetSafeDictStringListString(const Value& dictionary,
                                                                                  std::string_view key);
    static Map<int32_t, std::vector<int32_t>> GetSafeDictIntListInt(const Value& dictionary, std::string_view key);
    static Map<int32_t, std::vector<std::string>> GetSafeDictIntListString(const Value& dictionary,
                                                                           std::string_view key);
    static Map<int32_t, bool> GetSafeIntBoolDict(const Value& dictionary, std::string_view key);
    static Map<int32_t, int32_t> GetSafeIntIntDict(const Value& dictionary, std::string_view key);
    static Map<int32_t, std::string> GetSafeIntStringDict(const Value& dictionary, std::string_view key);
    static Map<std::string, bool> GetSafeStringBoolDict(const Value& dictionary, std::string_view key);

    // ---- enumerations: the value's text is a member name (exact case), names joined by
    // commas (their values or'ed), or a decimal number. An absent key, null or an unknown name
    // is logged and gives T{} ----
    template <class T>
    using Members = std::initializer_list<std::pair<std::string_view, T>>;
    template <class T>
    static T GetSafeEnumValue(const Value& dictionary, std::string_view key, Members<T> members);
    template <class T>
    static T GetSafeEnumValue(const std::map<int, Value>& dictionary, int key, Members<T> members);

    // The value written as JSON and read back, when that gives a map; else nullopt.
    static std::optional<Value> ToDictionaryString(const Value& obj);
    // Maps keyed by integers are never read back from JSON text, so this is always nullopt.
    static std::optional<std::map<int, Value>> ToDictionaryInt(const Value& obj);

private:
    static bool ParseEnum(const Value* value, const std::vector<std::pair<std::string_view, int64_t>>& members,
                          int64_t& out);
};

// ---- templates ----

namespace detail {
template <class T>
concept JsonValue = requires(const T& t) {
    t.is_object();
    t.items();
};
}  // namespace detail

template <class Target, class Source>
bool DictionaryExtensions::TryAddRange(Target& sourceDictionary, const Source& dictionary, std::string& conflictKey) {
    conflictKey.clear();
    if constexpr (detail::JsonValue<Target>) {
        if (!sourceDictionary.is_object() && !sourceDictionary.is_null()) {
            engine::Log::Error("DictionaryExtensions : TryAddRange needs a map to fill");
            return false;
        }
    }
    auto add = [&](const std::string& key, const auto& value) {
        if (sourceDictionary.find(key) != sourceDictionary.end()) {
            conflictKey = key;
            return false;
        }
        if constexpr (detail::JsonValue<Target>) {
            sourceDictionary[key] = value;
        } else {
            sourceDictionary.emplace(key, value);
        }
        return true;
    };
    if constexpr (detail::JsonValue<Source>) {
        if (!dictionary.is_object()) {
            engine::Log::Error("DictionaryExtensions : TryAddRange needs a map to merge");
            return false;
        }
        for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
            if (!add(it.key(), it.value())) return false;
    } else {
        for (const auto& [key, value] : dictionary)
            if (!add(std::string(key), value)) return false;
    }
    return true;
}

template <class T>
T DictionaryExtensions::GetSafeEnumValue(const Value& dictionary, std::string_view key, Members<T> members) {
    std::vector<std::pair<std::string_view, int64_t>> table;
    for (const auto& [name, value] : members) table.emplace_back(name, static_cast<int64_t>(value));
    const Value* value = nullptr;
    if (dictionary.is_object()) {
        auto it = dictionary.find(key);
        if (it != dictionary.end()) value = &*it;
    }
    int64_t out = 0;
    if (!ParseEnum(value, table, out)) {
        engine::Log::Error(engine::Format("DictionaryExtensions : no enum value under {0}", key));
        return T{};
    }
    return static_cast<T>(out);
}

template <class T>
T DictionaryExtensions::GetSafeEnumValue(const std::map<int, Value>& dictionary, int key, Members<T> members) {
    std::vector<std::pair<std::string_view, int64_t>> table;
    for (const auto& [name, value] : members) table.emplace_back(name, static_cast<int64_t>(value));
    auto it = dictionary.find(key);
    int64_t out = 0;
    if (!ParseEnum(it != dictionary.end() ? &it->second : nullptr, table, out)) {
        engine::Log::Error(engine::Format("DictionaryExtensions : no enum value under {0}", key));
        return T{};
    }
    return static_cast<T>(out);
}

}  // namespace Shell
