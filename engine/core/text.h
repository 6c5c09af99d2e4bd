#pragma once
// Value-to-text conversion and "{0}"-style formatting, as the system's log lines expect.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Shortest text that reads back to the same value ("0.1", "1E-05", "NaN", "Infinity").
std::string FloatToText(double value, bool single_precision);

// Enums print their names when a `ToText(E)` overload is found by argument-dependent lookup.
template <class T>
concept HasAdlToText = requires(const T& v) {
    { ToText(v) } -> std::convertible_to<std::string>;
};

template <class T>
std::string ValueText(const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_same_v<D, std::string>) {
        return v;
    } else if constexpr (std::is_convertible_v<D, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (std::is_same_v<D, char>) {
        return std::string(1, v);
    } else if constexpr (std::is_floating_point_v<D>) {
        return FloatToText(static_cast<double>(v), std::is_same_v<D, float>);
    } else if constexpr (std::is_integral_v<D>) {
        return std::to_string(v);
    } else if constexpr (HasAdlToText<D>) {
        return std::string(ToText(v));
    } else if constexpr (std::is_enum_v<D>) {
        return std::to_string(static_cast<std::underlying_type_t<D>>(v));
    } else if constexpr (std::is_pointer_v<D>) {
        return v ? "Object" : "null";
    } else {
        static_assert(sizeof(D) == 0, "no text form for this type");
    }
}

// The text with control characters shown as \xNN, so outside input cannot break a log line.
std::string PrintableText(std::string_view text);

// Bytes of outside text that a log line or an error text quotes.
inline constexpr size_t kQuotedTextLimit = 256;

// At most `limit` bytes of the text, cut before a character that would not fit; a cut text
// ends with "… (N bytes)", so a stored or downloaded file never goes whole into the log.
std::string TextPrefix(std::string_view text, size_t limit = kQuotedTextLimit);

// Replaces {0}, {1}, ... with the given values; "{{" and "}}" are literal braces.
std::string FormatTexts(std::string_view format, const std::vector<std::string>& values);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return FormatTexts(format, std::vector<std::string>{ValueText(args)...});
}

}  // namespace engine
