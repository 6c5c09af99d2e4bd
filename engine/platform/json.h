#pragma once
// Small helpers over nlohmann::json for reading loosely written data files.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/text.h"

namespace engine::json {

// The deepest nesting Parse accepts: far above any file of ours, far below what the recursive
// walks of a value (dump, copy, compare) can take on a thread's stack.
inline constexpr int kMaxDepth = 128;

// The member named `key`: the exact key if present, else the first key (in the object's order)
// equal to it ignoring ASCII letter case. nullptr when absent or when `obj` is not an object.
const nlohmann::json* Find(const nlohmann::json& obj, std::string_view key);

// Parses `text` nested at most kMaxDepth deep; on failure returns nullopt and, if `error` is
// given, stores the reason there (quoting at most a prefix of the text). Every parse of stored,
// packaged or downloaded JSON goes through here. Json is nlohmann::json or ordered_json.
template <class Json = nlohmann::json>
std::optional<Json> Parse(std::string_view text, std::string* error = nullptr);

// Which object members a filtered Parse builds: called with each member's name and the depth of
// its object (1 for the members of the outermost one). A member it refuses is still read, so the
// whole text is checked, but not built: reading a file then costs time linear in its size and
// memory only for what is kept, however many other members it holds.
using KeepMember = std::function<bool(int depth, const std::string& name)>;
template <class Json = nlohmann::json>
std::optional<Json> Parse(std::string_view text, std::string* error, const KeepMember& keep);

// The value's compact JSON text cut as by TextPrefix, for log lines and error texts.
template <class Json>
std::string Quote(const Json& value) {
    return TextPrefix(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Dumps with `indent` spaces per level, keys in insertion order. Throws nlohmann::json::type_error
// on strings that are not valid UTF-8.
std::string WriteIndented(const nlohmann::ordered_json& value, int indent = 2);

// The value as an integer of type T when it is a JSON integer T can hold exactly: floats (even
// 2.0), booleans, strings and out-of-range numbers give nullopt, never a wrapped or rounded value.
template <class T, class Json = nlohmann::json>
std::optional<T> IntegerValue(const Json& value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    if (value.is_number_unsigned()) {
        const auto v = value.template get<std::uint64_t>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.template get<std::int64_t>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    }
    return std::nullopt;
}

// Thrown by GetInteger; from_json functions use it so that a bad number fails the whole record.
struct BadInteger : nlohmann::json::exception {
    explicit BadInteger(const std::string& what) : nlohmann::json::exception(0, what.c_str()) {}
};

// IntegerValue or BadInteger naming the value.
template <class T>
T GetInteger(const nlohmann::json& value) {
    if (std::optional<T> v = IntegerValue<T>(value)) return *v;
    throw BadInteger("not an integer in range: " + Quote(value));
}

// Member `key` of `obj` (at(), so absent throws) read as by GetInteger.
template <class T>
T GetInteger(const nlohmann::json& obj, const char* key) {
    return GetInteger<T>(obj.at(key));
}

// A list of integers read as by GetInteger; BadInteger for a non-list.
template <class T>
std::vector<T> GetIntegers(const nlohmann::json& list) {
    if (!list.is_array()) throw BadInteger("not a list: " + Quote(list));
    std::vector<T> out;
    out.reserve(list.size());
    for (const auto& element : list) out.push_back(GetInteger<T>(element));
    return out;
}

// The number as a T when T holds it: any finite number within range for a floating type (so that
// 1e300 never converts to a float), as by IntegerValue for an integral one.
template <class T, class Json = nlohmann::json>
std::optional<T> NumberValue(const Json& value) {
    if constexpr (std::is_integral_v<T>) {
        return IntegerValue<T>(value);
    } else {
        static_assert(std::is_floating_point_v<T>);
        if (!value.is_number()) return std::nullopt;
        const double d = value.template get<double>();
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) return std::nullopt;
        return static_cast<T>(d);
    }
}

// Like nlohmann's value(key, def) for numbers, but strict: `def` when the object has no such
// member, the number when T holds it as by NumberValue, else BadInteger.
template <class T>
T ValueOr(const nlohmann::json& obj, const char* key, T def) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    const auto it = obj.find(key);
    if (it == obj.end()) return def;
    if (std::optional<T> v = NumberValue<T>(*it)) return *v;
    throw BadInteger(std::string(key) + " is not a number in range: " + Quote(*it));
}

// Member `key` of an object, or element `key` of a list, as an enum whose members run from 0 to
// `last` without gaps; BadInteger for any other number.
template <class E, class Key>
E GetEnum(const nlohmann::json& container, const Key& key, E last) {
    const auto v = GetInteger<std::underlying_type_t<E>>(container.at(key));
    if (v < 0 || v > static_cast<std::underlying_type_t<E>>(last))
        throw BadInteger(nlohmann::json(key).dump() + " = " + std::to_string(v) + " names no value");
    return static_cast<E>(v);
}

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// get<T> converts numbers and booleans into each other and wraps out-of-range integers;
// this rejects those so that Read only accepts values of the requested kind.
template <class T>
bool KindMatches(const nlohmann::json& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value.is_boolean();
    } else if constexpr (std::is_integral_v<T>) {
        return IntegerValue<T>(value).has_value();
    } else if constexpr (std::is_floating_point_v<T>) {
        return NumberValue<T>(value).has_value();
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array()) return false;
        for (const auto& element : value) {
            if (!KindMatches<typename T::value_type>(element)) return false;
        }
        return true;
    } else {
        return true;  // strings and user types: get<T> throws on a wrong kind
    }
}

}  // namespace detail

// Reads member `key` (found as by Find) into `out`. Returns false and leaves `out` unchanged when
// the member is absent, null or of another kind.
template <class T>
bool Read(const nlohmann::json& obj, std::string_view key, T& out) {
    const nlohmann::json* value = Find(obj, key);
    if (value == nullptr || value->is_null() || !detail::KindMatches<T>(*value)) return false;
    try {
        T converted = value->get<T>();
        out = std::move(converted);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace engine::json
