/*
 * Reads typed values out of JSON maps whose entries may be missing or of another type. A getter
 * finds its entry through Member, then passes it to a converter that returns false on failure;
 * failures are logged through Fail and give the default or an empty container. Scalar, List and
 * NestedMap hold that pattern, so most getters differ just in the converter they choose, and that
 * choice decides how lenient they are. ParseEnum and the JSON round trip stand apart and report
 * failure to their caller without logging.
 */
#include "shell/core/dictionary_extensions.h"

#include <cmath>

#include "core/utils/platform_semantics.h"
#include "engine/platform/json.h"
#include "shell/core/convert_helper.h"

namespace Shell {

using Value = DictionaryExtensions::Value;

// ---- general conversions ----

bool DictionaryExtensions::TryToInt64(const Value& value, int64_t& out) {
    // Unsigned values are tested first because is_number_integer() is true for them too, and those
    // above the int64 maximum must be refused, not wrapped.
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (!std::in_range<int64_t>(v)) return false;
        out = static_cast<int64_t>(v);
        return true;
    }
    if (value.is_number_integer()) {
        out = value.get<int64_t>();
        return true;
    }
    if (value.is_number_float()) {
        // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
        // gives 4.
        double r = std::nearbyint(value.get<double>());
        // The upper bound is exclusive because 2^63 is exact as a double but does not fit int64.
        // Writing the test negated also refuses NaN, for which both comparisons are false.
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
        out = static_cast<int64_t>(r);
        return true;
    }
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1 : 0;
        return true;
    }
    if (value.is_string()) return Kestrova::TryParseInt64(value.get_ref<const std::string&>(), out);
    if (value.is_null()) {
        // A stored null converts successfully to 0, so GetSafeLongValue returns 0 for it and not
        // the caller's default.
        out = 0;
        return true;
    }
    return false;
}

bool DictionaryExtensions::TryToInt32(const Value& value, int32_t& out) {
    int64_t wide = 0;
    // Texts go straight to the 32-bit parser. Everything else takes the 64-bit conversion with its
    // rounding and null rules, then a range check, so 2147483648 is refused and not wrapped.
    if (value.is_string()) return Kestrova::TryParseInt32(value.get_ref<const std::string&>(), out);
    if (!TryToInt64(value, wide) || !std::in_range<int32_t>(wide)) return false;
    out = static_cast<int32_t>(wide);
    return true;
}

bool DictionaryExtensions::TryToBool(const Value& value, bool& out) {
    if (value.is_boolean()) {
        out = value.get<bool>();
        return true;
    }
    if (value.is_number()) {
        // Zero is the one false number; 0.5 and -1 are both true.
        out = value.get<double>() != 0.0;
        return true;
    }
    if (value.is_string()) return Kestrova::TryParseBool(value.get_ref<const std::string&>(), out);
    if (value.is_null()) {
        out = false;
        return true;
    }
    return false;
}

std::string DictionaryExtensions::ToText(const Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number_integer()) return Kestrova::ToInvariantString(value.get<int64_t>());
    if (value.is_number_float()) return Kestrova::ToInvariantString(value.get<double>());
    // Lists and maps come out as compact JSON. The replace handler substitutes invalid UTF-8,
    // where the default handler would throw.
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

// ---- lookups ----

namespace {
// The member under `key`; null when absent. A dictionary that is no map is logged.
const Value* Member(const Value& dictionary, std::string_view key) {
    if (!dictionary.is_object()) {
        if (!dictionary.is_null()) engine::Log::Error("DictionaryExtensions : the dictionary is no map");
        return nullptr;
    }
    // The pointer aims into `dictionary` and holds only while that stays alive and unchanged. A
    // key that stores null is found, so callers get a pointer to a null value, which is not the
    // same as an absent key.
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &*it;
}

void Fail(std::string_view key, std::string_view what) {
    engine::Log::Error(engine::Format("DictionaryExtensions : {0} cannot be read as {1}", key, what));
}

// Shared path of the number and bool getters. An absent key gives the default silently, a failed
// conversion gives it with a log entry. The converter writes to a local, so nothing it leaves
// behind on failure reaches the caller.
template <class T, class Convert>
T Scalar(const Value& dictionary, std::string_view key, T defaultValue, std::string_view what, Convert convert) {
    const Value* value = Member(dictionary, key);
    if (!value) return defaultValue;
    T out{};
    if (!convert(*value, out)) {
        Fail(key, what);
        return defaultValue;
    }
    return out;
}

// Converts every element of a list; false when the value is no list or an element fails.
template <class T, class Convert>
bool ListOf(const Value& value, std::vector<T>& out, Convert convert) {
    if (!value.is_array()) return false;
    out.clear();
    out.reserve(value.size());
    for (const auto& element : value) {
        T converted{};
        // On failure `out` still holds the elements converted so far; callers must clear or
        // discard it.
        if (!convert(element, converted)) return false;
        out.push_back(std::move(converted));
    }
    return true;
}

// One bad element empties the whole list: [1, "x", 3] read as integers gives no elements, not 1
// and 3. An absent key gives the same empty list, but without a log entry.
template <class T, class Convert>
std::vector<T> List(const Value& dictionary, std::string_view key, std::string_view what, Convert convert) {
    const Value* value = Member(dictionary, key);
    std::vector<T> out;
    if (value && !ListOf(*value, out, convert)) {
        Fail(key, what);
        out.clear();
    }
    return out;
}

// Accepts real JSON bools alone, whereas BoolOf also takes numbers, null and texts that parse as a
// bool.
bool StrictBool(const Value& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}
// Null becomes an empty text, while numbers, bools, lists and maps are refused. AnyText, by
// contrast, turns any value into text and cannot fail.
bool TextOrNull(const Value& v, std::string& out) {
    if (v.is_null()) {
        out.clear();
        return true;
    }
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}
bool AnyText(const Value& v, std::string& out) {
    out = DictionaryExtensions::ToText(v);
    return true;
}
bool Int32Of(const Value& v, int32_t& out) { return DictionaryExtensions::TryToInt32(v, out); }
bool BoolOf(const Value& v, bool& out) { return DictionaryExtensions::TryToBool(v, out); }

bool TextKey(const std::string& text, std::string& out) {
    out = text;
    return true;
}
// JSON map keys are texts, so maps with integer keys have to parse them; a key that is no integer
// fails the whole map in NestedMap.
bool IntKey(const std::string& text, int32_t& out) { return Kestrova::TryParseInt32(text, out); }

// A nested map rebuilt entry by entry; empty (logged) when anything fails.
template <class K, class V, class KeyOf, class ValueOf>
DictionaryExtensions::Map<K, V> NestedMap(const Value& dictionary, std::string_view key, std::string_view what,
                                          KeyOf keyOf, ValueOf valueOf) {
    DictionaryExtensions::Map<K, V> out;
    const Value* value = Member(dictionary, key);
    if (!value) return out;
    // The round trip gives nullopt for whatever is no map, stored null included. Such an entry is
    // therefore logged as a failure, while an absent key returned quietly above.
    std::optional<Value> map = DictionaryExtensions::ToDictionaryString(*value);
    bool ok = map.has_value();
    if (ok) {
        for (auto it = map->begin(); ok && it != map->end(); ++it) {
            K k{};
            V v{};
            // Both conversions must succeed before anything is inserted. A false `.second` means
            // two different key texts parsed to the same integer, and that also fails the map, so
            // no entry is silently dropped.
            ok = keyOf(it.key(), k) && valueOf(it.value(), v) && out.emplace(std::move(k), std::move(v)).second;
        }
    }
    if (!ok) {
        Fail(key, what);
        out.clear();
    }
    return out;
}
}  // namespace

int32_t DictionaryExtensions::GetSafeIntValue(const Value& dictionary, std::string_view key, int32_t defaultValue) {
    return Scalar(dictionary, key, defaultValue, "an int", Int32Of);
}

int64_t DictionaryExtensions::GetSafeLongValue(const Value& dictionary, std::string_view key, int64_t defaultValue) {
    return Scalar(dictionary, key, defaultValue, "a long", TryToInt64);
}

bool DictionaryExtensions::GetSafeBoolValue(const Value& dictionary, std::string_view key, bool defaultValue) {
    return Scalar(dictionary, key, defaultValue, "a bool", BoolOf);
}

std::string DictionaryExtensions::GetSafeStringValue(const Value& dictionary, std::string_view key,
                                                     std::string_view defaultValue) {
    // ToText cannot fail, so nothing is logged for the value itself. The default is for an absent
    // key; a stored null gives an empty text.
    const Value* value = Member(dictionary, key);
    return value ? ToText(*value) : std::string(defaultValue);
}

std::optional<std::vector<uint8_t>> DictionaryExtensions::GetSafeByteArrayValue(const Value& dictionary,
                                                                                std::string_view key) {
    // Three outcomes: an absent key gives an empty array; null or a value ObjectToByteArray cannot
    // write gives nullopt; anything else gives its serialised form. A list of numbers thus comes
    // back as object array records, not as one byte per number.
    const Value* value = Member(dictionary, key);
    if (!value) return std::vector<uint8_t>{};
    return ConvertHelper::ObjectToByteArray(*value);
}

std::vector<int32_t> DictionaryExtensions::GetSafeIntList(const Value& dictionary, std::string_view key) {
    return List<int32_t>(dictionary, key, "a list of int", Int32Of);
}

std::vector<std::string> DictionaryExtensions::GetSafeStringList(const Value& dictionary, std::string_view key) {
    // Elements of any type are accepted: [1, true, null] gives "1", "True" and "".
    return List<std::string>(dictionary, key, "a list of text", AnyText);
}

std::vector<bool> DictionaryExtensions::GetSafeBoolList(const Value& dictionary, std::string_view key) {
    const Value* value = Member(dictionary, key);
    std::vector<bool> out;
    if (!value) return out;
    bool ok = value->is_array();
    // Stops at the first element that is no real bool; the entries gathered before it are cleared
    // below, so a list such as [true, 1] comes back empty.
    for (size_t i = 0; ok && i < value->size(); ++i) {
        bool b = false;
        ok = StrictBool((*value)[i], b);
        out.push_back(b);
    }
    if (!ok) {
        Fail(key, "a list of bool");
        out.clear();
    }
    return out;
}

std::vector<int32_t> DictionaryExtensions::GetSafeIntArray(const Value& dictionary, std::string_view key) {
    const Value* value = Member(dictionary, key);
    // An absent key gives one element, 0, unlike GetSafeIntList, which gives an empty list.
    if (!value) return {0};
    std::vector<int32_t> out;
    // Stricter than Int32Of: texts, bools, null and fractional types fail the array, so [1, 2.0]
    // is refused although GetSafeIntList would read it as 1 and 2.
    bool ok = ListOf(*value, out, [](const Value& v, int32_t& i) {
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (!std::in_range<int32_t>(u)) return false;
            i = static_cast<int32_t>(u);
            return true;
        }
        if (!v.is_number_integer()) return false;
        auto s = v.get<int64_t>();
        if (!std::in_range<int32_t>(s)) return false;
        i = static_cast<int32_t>(s);
        return true;
    });
    if (!ok) {
        Fail(key, "an array of int");
        out.clear();
    }
    return out;
}

DictionaryExtensions::Map<std::string, int32_t> DictionaryExtensions::GetSafeIntDictionary(const Value& dictionary,
                                                                                           std::string_view key) {
    const Value* value = Member(dictionary, key);
    // A value that is no map, null included, gives an empty result without the log entry NestedMap
    // would make. Entries that do not convert are still logged there.
    if (!value || !value->is_object()) return {};
    return NestedMap<std::string, int32_t>(dictionary, key, "a map of int", TextKey, Int32Of);
}

DictionaryExtensions::Map<std::string, std::vector<bool>> DictionaryExtensions::GetSafeDictStringListBool(
    const Value& dictionary, std::string_view key) {
    return NestedMap<std::string, std::vector<bool>>(dictionary, key, "a map of bool lists", TextKey,
                                                     [](const Value& v, std::vector<bool>& out) {
                                                         // `out` is the fresh vector NestedMap makes for each
                                                         // entry, so it needs no clearing. A single element
                                                         // that is no real bool fails the whole map, not just
                                                         // its own list.
                                                         if (!v.is_array()) return false;
                                                         for (const auto& e : v) {
                                                             if (!e.is_boolean()) return false;
                                                             out.push_back(e.get<bool>());
                                                         }
                                                         return true;
                                                     });
}

DictionaryExtensions::Map<std::string, std::vector<bool>> DictionaryExtensions::GetSafeStringListBoolDict(
    const Value& dictionary, std::string_view key) {
    // A second name for the same conversion, so a change to GetSafeDictStringListBool changes
    // both.
    return GetSafeDictStringListBool(dictionary, key);
}

DictionaryExtensions::Map<std::string, std::vector<std::string>> DictionaryExtensions::GetSafeDictStringListString(
    const Value& dictionary, std::string_view key) {
    return NestedMap<std::string, std::vector<std::string>>(
        dictionary, key, "a map of text lists", TextKey,
        [](const Value& v, std::vector<std::string>& out) { return ListOf(v, out, TextOrNull); });
}

DictionaryExtensions::Map<int32_t, std::vector<int32_t>> DictionaryExtensions::GetSafeDictIntListInt(
    const Value& dictionary, std::string_view key) {
    return NestedMap<int32_t, std::vector<int32_t>>(
        dictionary, key, "a map of int lists", IntKey,
        [](const Value& v, std::vector<int32_t>& out) { return ListOf(v, out, Int32Of); });
}

DictionaryExtensions::Map<int32_t, std::vector<std::string>> DictionaryExtensions::GetSafeDictIntListString(
    const Value& dictionary, std::string_view key) {
    return NestedMap<int32_t, std::vector<std::string>>(
        dictionary, key, "a map of text lists", IntKey,
        [](const Value& v, std::vector<std::string>& out) { return ListOf(v, out, TextOrNull); });
}

DictionaryExtensions::Map<int32_t, bool> DictionaryExtensions::GetSafeIntBoolDict(const Value& dictionary,
                                                                                 std::string_view key) {
    // Numbers count as bools here: {"1": 0, "2": 5} gives false under 1 and true under 2.
    // GetSafeStringBoolDict treats its values the same way.
    return NestedMap<int32_t, bool>(dictionary, key, "a map of bool", IntKey, BoolOf);
}

DictionaryExtensions::Map<int32_t, int32_t> DictionaryExtensions::GetSafeIntIntDict(const Value& dictionary,
                                                                                   std::string_view key) {
    // A null value reads as 0 and does not fail the map.
    return NestedMap<int32_t, int32_t>(dictionary, key, "a map of int", IntKey, Int32Of);
}

DictionaryExtensions::Map<int32_t, std::string> DictionaryExtensions::GetSafeIntStringDict(const Value& dictionary,
                                                                                          std::string_view key) {
    // Any value can become text, so once the entry is known to be a map only its keys can fail it.
    return NestedMap<int32_t, std::string>(dictionary, key, "a map of text", IntKey, AnyText);
}

DictionaryExtensions::Map<std::string, bool> DictionaryExtensions::GetSafeStringBoolDict(const Value& dictionary,
                                                                                        std::string_view key) {
    return NestedMap<std::string, bool>(dictionary, key, "a map of bool", TextKey, BoolOf);
}

// ---- enumerations ----

bool DictionaryExtensions::ParseEnum(const Value* value,
                                     const std::vector<std::pair<std::string_view, int64_t>>& members, int64_t& out) {
    // Reads either an integer or a comma-separated list of member names. `out` is not written for
    // an absent or null value.
    if (!value || value->is_null()) return false;
    std::string text = ToText(*value);
    auto trim = [](std::string_view s) {
        size_t b = s.find_first_not_of(" \t\r\n");
        // An all-blank text has no last non-blank character either, so the length below could not
        // be worked out for it.
        if (b == s.npos) return std::string_view{};
        return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
    };
    std::string_view whole = trim(text);
    if (whole.empty()) return false;
    // A leading digit or sign selects the numeric form. The number is not checked against
    // `members`, so 7 is accepted even when no member has that value.
    if ((whole[0] >= '0' && whole[0] <= '9') || whole[0] == '-' || whole[0] == '+')
        return Kestrova::TryParseInt64(whole, out);
    // Names are combined with bitwise OR: with members A = 1 and B = 2, "A, B" gives 3.
    int64_t result = 0;
    size_t start = 0;
    while (true) {
        size_t comma = whole.find(',', start);
        std::string_view name = trim(whole.substr(start, comma == whole.npos ? whole.npos : comma - start));
        bool found = false;
        for (const auto& [member, v] : members) {
            // The comparison is exact, including case. For members that share a name the first one
            // counts.
            if (member == name) {
                result |= v;
                found = true;
                break;
            }
        }
        // One unknown name refuses the whole text, and since `out` is assigned after the loop, the
        // values gathered so far are lost.
        if (!found) return false;
        if (comma == whole.npos) break;
        start = comma + 1;
    }
    out = result;
    return true;
}

// ---- JSON round trips ----

std::optional<Value> DictionaryExtensions::ToDictionaryString(const Value& obj) {
    // Dumping and parsing again yields a copy independent of `obj`. A text that itself contains
    // JSON is quoted by the dump and comes back as a text, so it gives nullopt and is not opened
    // as a map.
    std::string text = obj.dump(-1, ' ', false, Value::error_handler_t::replace);
    std::optional<Value> parsed = engine::json::Parse<Value>(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

std::optional<std::map<int, Value>> DictionaryExtensions::ToDictionaryInt(const Value&) { return std::nullopt; }

}  // namespace Shell
