/*
 * Builds strings for numbers, outside text and numbered placeholders. The functions keep no shared
 * state and do not call one another, so they can be used in whatever order. Bad input never raises
 * an error here: a placeholder that cannot be resolved stays in the output as written.
 */
#include "engine/core/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

// Zero, infinities and NaN leave early, because the digit splitting below expects an ordinary
// scientific number.
std::string FloatToText(double value, bool single_precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buf[64];
    std::to_chars_result r;
    if (single_precision) {
        // The cast matters: the shortest digits for the float 0.1f are "1", while the same value
        // as a double needs many more.
        r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::scientific);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    }
    std::string sci(buf, r.ptr);
    // sci is "d.ddddde[+-]xx": split into digits and exponent.
    auto epos = sci.find('e');
    std::string mant = sci.substr(0, epos);
    int exp = std::atoi(sci.c_str() + epos + 1);
    bool neg = !mant.empty() && mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    // Exponents from -4 up to this limit print in plain form. As a float, 1000000 stays plain and
    // 10000000 becomes "1E+07".
    const int limit = single_precision ? 7 : 15;
    std::string out;
    if (exp < -4 || exp >= limit) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += e;
    } else if (exp < 0) {
        out = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    } else {
        // 1234.5 has digits "12345" and exponent 3, so four digits go before the point. 100 has
        // only the digit "1" and is padded with two zeros.
        size_t int_len = static_cast<size_t>(exp) + 1;
        if (digits.size() <= int_len) {
            out = digits + std::string(int_len - digits.size(), '0');
        } else {
            out = digits.substr(0, int_len) + "." + digits.substr(int_len);
        }
    }
    return neg ? "-" + out : out;
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned bytes keep UTF-8 bytes of 0x80 and above out of the control range, so they pass
    // unchanged.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string TextPrefix(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // With limit 2, the four bytes of "aéb" would be cut inside "é", so the cut moves back to 1
    // and gives "a… (4 bytes)". The marker comes on top of the limit.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // inside a UTF-8 sequence
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

std::string FormatTexts(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{') {
            if (i + 1 < format.size() && format[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = format.substr(i + 1, close - i - 1);
                size_t index = 0;
                // Parsing stops at the first non-digit, so "{0:F2}" also takes value 0 and the
                // rest is dropped. Inserted values are not scanned again for braces.
                auto res = std::from_chars(inner.data(), inner.data() + inner.size(), index);
                if (res.ec == std::errc() && index < values.size()) {
                    out += values[index];
                    i = close;
                    continue;
                }
            }
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace engine
