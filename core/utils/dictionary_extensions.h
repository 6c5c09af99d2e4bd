#pragma once
// Typed reads from a parsed JSON object that fall back to a default instead of failing.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Kestrova::Runtime::Extensions {

class DictionaryExtensions {
public:
    using Json = nlohmann::json;

    // Each scalar getter gives the default when the key is absent (or `dictionary` is no object).
    // A present value is tried as text first (parsed invariantly; text that does not parse falls
    // through), then as the kinds listed; anything else, or an integer out of range, gives the
    // default and logs a warning.
    static bool GetSafeBoolValue(const Json& dictionary, std::string_view key, bool defaultValue);  // bool
    static int GetSafeIntValue(const Json& dictionary, std::string_view key, int defaultValue);      // integer
    static int64_t GetSafeLongValue(const Json& dictionary, std::string_view key, int64_t defaultValue);  // integer
    static float GetSafeFloatValue(const Json& dictionary, std::string_view key, float defaultValue);  // number
    static double GetSafeDoubleValue(const Json& dictionary, std::string_view key, double defaultValue);  // number
    // Text as it is; null as "".
    static std::string GetSafeStringValue(const Json& dictionary, std::string_view key, std::string_view defaultValue);

    // Empty unless the key holds an object (dictionaries) or an array (lists). Integers take
    // integers in range, numbers rounded half to even, bools as 1 and 0, integer text and null as
    // 0; texts take text, null as "", bools as "True"/"False", numbers in invariant form and
    // nested values as compact JSON. Elements that do not convert are skipped with a warning.
    static std::map<std::string, int> GetSafeIntDictionary(const Json& dictionary, std::string_view key);
    static std::map<std::string, std::string> GetSafeStringDictionary(const Json& dictionary, std::string_view key);
    static std::vector<int> GetSafeIntList(const Json& dictionary, std::string_view key);
    static std::vector<std::string> GetSafeStringList(const Json& dictionary, std::string_view key);

    // The value under the key, or a value-initialised one.
    template <class Map>
    static typename Map::mapped_type GetValueOrDefault(const Map& dictionary, const typename Map::key_type& key) {
        auto it = dictionary.find(key);
        return it != dictionary.end() ? it->second : typename Map::mapped_type{};
    }
};

}  // namespace Kestrova::Runtime::Extensions
