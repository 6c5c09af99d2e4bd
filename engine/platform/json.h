#pragma once
// Small helpers over nlohmann::json for reading loosely written data files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::json {

// The member named `key`: the exact key if present, else the first key (in the object's order)
// equal to it ignoring ASCII letter case. nullptr when absent or when `obj` is not an object.
const nlohmann::json* Find(const nlohmann::json& obj, std::string_view key);

// Parses `text`; on failure returns nullopt and, if `error` is given, stores the reason there.
std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);

// Dumps with `indent` spaces per level, keys in insertion order. Throws nlohmann::json::type_error
// on strings that are not valid UTF-8.
std::string WriteIndented(const nlohmann::ordered_json& value, int indent = 2);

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
        if (value.is_number_unsigned()) return std::in_range<T>(value.get<std::uint64_t>());
        if (value.is_number_integer()) return std::in_range<T>(value.get<std::int64_t>());
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        return value.is_number();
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
