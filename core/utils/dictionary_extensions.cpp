/*
 * Reads typed values out of parsed JSON without throwing on a missing key or an unexpected kind.
 * Every getter starts with Find; the scalar getters then test the kinds they accept and hand the
 * rest to Rejected, which warns and gives back the default. The dictionary and list getters
 * convert element by element through ConvertToInt or ConvertToText, which accept more kinds than
 * the scalar getters do. Nothing is kept between calls.
 */
#include "core/utils/dictionary_extensions.h"

#include <cmath>
#include <limits>

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Kestrova::Runtime::Extensions {

namespace {

using Json = nlohmann::json;

// The pointer refers into `dictionary` and is valid only while that object lives unchanged. A key
// that holds null still gives a pointer, so callers can tell it from an absent key.
const Json* Find(const Json& dictionary, std::string_view key) {
    if (!dictionary.is_object()) return nullptr;
    auto it = dictionary.find(key);
    return it != dictionary.end() ? &*it : nullptr;
}

// Compact JSON; invalid UTF-8 is replaced rather than failing.
std::string Dump(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Returns the default so that a getter can warn and finish in one statement.
template <class T>
T Rejected(std::string_view key, std::string_view kind, const Json& value, T defaultValue) {
    engine::Log::Warning(engine::Format("DictionaryExtensions : The value under {0} is not {1}: {2}; using the default",
                                        key, kind, engine::json::Quote(value)));
    return defaultValue;
}

bool IsInteger(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

// Integers of either signedness within [min, max].
bool IntegerInRange(const Json& v, int64_t min, int64_t max, int64_t& out) {
    // Unsigned must be tested first: the library counts unsigned values as integers too, and
    // reading 18446744073709551615 as int64_t would give -1 and pass the range check. An unsigned
    // value needs no check against `min`, which is never above zero here.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(max)) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    int64_t i = v.get<int64_t>();
    if (i < min || i > max) return false;
    out = i;
    return true;
}

// Reads each number through its stored type, unsigned before signed, so a value above the int64_t
// range does not turn negative on the way to double.
double NumberAsDouble(const Json& v) {
    if (v.is_number_unsigned()) return static_cast<double>(v.get<uint64_t>());
    if (v.is_number_integer()) return static_cast<double>(v.get<int64_t>());
    return v.get<double>();
}

// The lenient conversion for container elements. False means the element has no int form, and
// `out` is then left as it was.
bool ConvertToInt(const Json& v, int& out) {
    int64_t i = 0;
    if (IsInteger(v)) {
        if (!IntegerInRange(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), i)) return false;
        out = static_cast<int>(i);
        return true;
    }
    // Fractions are rounded here, so 2.5 gives 2 and 3.5 gives 4, while GetSafeIntValue turns down
    // any floating-point value.
    if (v.is_number_float()) {
        int32_t r = 0;
        if (!TryRoundToInt32(v.get<double>(), r)) return false;
        out = r;
        return true;
    }
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    if (v.is_string()) {
        int32_t r = 0;
        if (!TryParseInt32(v.get_ref<const std::string&>(), r)) return false;
        out = r;
        return true;
    }
    if (v.is_null()) {
        out = 0;
        return true;
    }
    return false;
}

// Has a result for every kind of value, so the text containers never skip an element. Arrays and
// objects reach the last line and come out as JSON text.
std::string ConvertToText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number_float()) return ToInvariantString(v.get<double>());
    return Dump(v);
}

// Gives the container's key, not the element's own key or index; the quoted value is what
// identifies the element.
void LogSkipped(std::string_view key, const Json& element) {
    engine::Log::Warning(engine::Format("DictionaryExtensions : Skipped an element under {0} that is not an integer: {1}",
                                        key, engine::json::Quote(element)));
}

}  // namespace

bool DictionaryExtensions::GetSafeBoolValue(const Json& dictionary, std::string_view key, bool defaultValue) {
    const Json* v = Find(dictionary, key);
    if (!v) return defaultValue;
    bool parsed = false;
    // The is_string test has to come first, since get_ref throws on any other kind. Text that does
    // not parse fails the next test as well and ends in Rejected.
    if (v->is_string() && TryParseBool(v->get_ref<const std::string&>(), parsed)) return parsed;
    if (v->is_boolean()) return v->get<bool>();
    return Rejected(key, "a bool", *v, defaultValue);
}

int DictionaryExtensions::GetSafeIntValue(const Json& dictionary, std::string_view key, int defaultValue) {
    const Json* v = Find(dictionary, key);
    if (!v) return defaultValue;
    int32_t parsed = 0;
    if (v->is_string() && TryParseInt32(v->get_ref<const std::string&>(), parsed)) return parsed;
    int64_t i = 0;
    // An integer outside the 32-bit range, such as 2147483648, falls through to Rejected and is
    // not cut down. So does 3.0, because it is stored as a floating-point number.
    if (IsInteger(*v) &&
        IntegerInRange(*v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), i)) {
        return static_cast<int>(i);
    }
    return Rejected(key, "a 32-bit integer", *v, defaultValue);
}

int64_t DictionaryExtensions::GetSafeLongValue(const Json& dictionary, std::string_view key, int64_t defaultValue) {
    const Json* v = Find(dictionary, key);
    if (!v) return defaultValue;
    int64_t parsed = 0;
    if (v->is_string() && TryParseInt64(v->get_ref<const std::string&>(), parsed)) return parsed;
    // Only an unsigned value can fail this range check: 9223372036854775808 is one above the
    // maximum and gives the default.
    if (IsInteger(*v) &&
        IntegerInRange(*v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), parsed)) {
        return parsed;
    }
    return Rejected(key, "a 64-bit integer", *v, defaultValue);
}

float DictionaryExtensions::GetSafeFloatValue(const Json& dictionary, std::string_view key, float defaultValue) {
    const Json* v = Find(dictionary, key);
    if (!v) return defaultValue;
    float parsed = 0;
    if (v->is_string() && TryParseFloat(v->get_ref<const std::string&>(), parsed)) return parsed;
    if (v->is_number()) {
        double d = NumberAsDouble(*v);
        constexpr float inf = std::numeric_limits<float>::infinity();
        // Converting a double beyond the float range is undefined in C++, so 1e39 becomes infinity
        // and -1e39 negative infinity explicitly. NaN fails the comparison and is passed on by the
        // cast.
        if (std::fabs(d) > std::numeric_limits<float>::max()) return d > 0 ? inf : -inf;
        return static_cast<float>(d);
    }
    return Rejected(key, "a number", *v, defaultValue);
}

double DictionaryExtensions::GetSafeDoubleValue(const Json& dictionary, std::string_view key, double defaultValue) {
    const Json* v = Find(dictionary, key);
    if (!v) return defaultValue;
    double parsed = 0;
    if (v->is_string() && TryParseDouble(v->get_ref<const std::string&>(), parsed)) return parsed;
    // Integers beyond 2^53 may lose their lowest digits here; GetSafeLongValue keeps them exact.
    if (v->is_number()) return NumberAsDouble(*v);
    return Rejected(key, "a number", *v, defaultValue);
}

std::string DictionaryExtensions::GetSafeStringValue(const Json& dictionary, std::string_view key,
                                                     std::string_view defaultValue) {
    const Json* v = Find(dictionary, key);
    if (!v) return std::string(defaultValue);
    if (v->is_string()) return v->get<std::string>();
    // A null that is present counts as empty text, so the default applies only to an absent key or
    // another kind.
    if (v->is_null()) return "";
    return Rejected(key, "a text", *v, std::string(defaultValue));
}

std::map<std::string, int> DictionaryExtensions::GetSafeIntDictionary(const Json& dictionary, std::string_view key) {
    std::map<std::string, int> out;
    const Json* v = Find(dictionary, key);
    // An absent key and a value of the wrong kind look the same to the caller: an empty map and no
    // warning, unlike in the scalar getters. The other container getters do likewise.
    if (!v || !v->is_object()) return out;
    for (auto it = v->begin(); it != v->end(); ++it) {
        int converted = 0;
        if (ConvertToInt(it.value(), converted)) {
            out[it.key()] = converted;
        } else {
            LogSkipped(key, it.value());
        }
    }
    return out;
}

std::map<std::string, std::string> DictionaryExtensions::GetSafeStringDictionary(const Json& dictionary,
                                                                                 std::string_view key) {
    std::map<std::string, std::string> out;
    const Json* v = Find(dictionary, key);
    if (!v || !v->is_object()) return out;
    for (auto it = v->begin(); it != v->end(); ++it) out[it.key()] = ConvertToText(it.value());
    return out;
}

std::vector<int> DictionaryExtensions::GetSafeIntList(const Json& dictionary, std::string_view key) {
    std::vector<int> out;
    const Json* v = Find(dictionary, key);
    if (!v || !v->is_array()) return out;
    // A skipped element leaves no gap, so later ones move up: [1, {}, 3] gives 1 and 3. Indexes in
    // the result need not match those in the JSON.
    for (const Json& element : *v) {
        int converted = 0;
        if (ConvertToInt(element, converted)) {
            out.push_back(converted);
        } else {
            LogSkipped(key, element);
        }
    }
    return out;
}

std::vector<std::string> DictionaryExtensions::GetSafeStringList(const Json& dictionary, std::string_view key) {
    std::vector<std::string> out;
    const Json* v = Find(dictionary, key);
    if (!v || !v->is_array()) return out;
    // Every element gives one text, so the result keeps the array's length and positions.
    for (const Json& element : *v) out.push_back(ConvertToText(element));
    return out;
}

}  // namespace Kestrova::Runtime::Extensions
