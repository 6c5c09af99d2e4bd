/*
 * Converts numbers, bools and date-times to and from fixed text forms, and measures UTF-8 text in
 * UTF-16 units. The number parsers trim blanks, take off the sign, check the grammar by hand and
 * only then let from_chars convert. They write their result only on success, so a caller's default
 * survives a failed parse. The UTF-16 functions both step through the text with
 * Utf8SequenceLength, which returns at least 1, so their loops advance and agree on where
 * characters begin.
 */
#include "core/utils/platform_semantics.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/text.h"

namespace Kestrova {

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds ASCII letters only; bytes of other characters must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

template <class Int>
bool ParseInteger(std::string_view text, Int& out) {
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        // The sign comes off here because from_chars does not accept a leading '+'. A lone "-"
        // leaves nothing and fails below.
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    // Without this check from_chars would stop at the first non-digit and read "12abc" as 12. It
    // also refuses a second sign, as in "--5".
    for (char c : s)
        if (!IsDigit(c)) return false;
    uint64_t magnitude = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (r.ec != std::errc()) return false;
    constexpr uint64_t max = static_cast<uint64_t>(std::numeric_limits<Int>::max());
    // The negative side reaches one further: for 32 bits "-2147483648" passes and "2147483648"
    // fails.
    if (magnitude > max + (negative ? 1 : 0)) return false;
    if (negative) {
        // The magnitude max + 1 has no positive counterpart in Int, so the minimum is assigned
        // directly instead of being negated.
        out = magnitude == max + 1 ? std::numeric_limits<Int>::min() : static_cast<Int>(-static_cast<Int>(magnitude));
    } else {
        out = static_cast<Int>(magnitude);
    }
    return true;
}

template <class F>
bool ParseFloating(std::string_view text, F& out) {
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (EqualsIgnoreCase(s, "infinity")) {
        out = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return true;
    }
    // The sign has no effect here: "-nan" gives the same quiet NaN as "nan".
    if (EqualsIgnoreCase(s, "nan")) {
        out = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    // digits [. digits] [e [sign] digits], with at least one mantissa digit
    size_t i = 0, mantissa_digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++mantissa_digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++mantissa_digits;
    }
    // Digits on either side of the point are enough, so "5." and ".5" pass while "." and "e5"
    // fail.
    if (mantissa_digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent_digits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponent_digits;
        // An 'e' must be followed by digits; "1e" and "1e+" are refused rather than read as 1.
        if (exponent_digits == 0) return false;
    }
    if (i != s.size()) return false;
    F value{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The grammar has been checked, so what is left to fail is mainly the range, as with "1e999".
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    // Negating after the conversion keeps the sign of zero: "-0" gives -0.0.
    out = negative ? -value : value;
    return true;
}

// The caller must have checked that both positions exist and hold digits.
int TwoDigits(std::string_view s, size_t at) {
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

}  // namespace

bool TryRoundToInt32(double value, int32_t& out) {
    double r = std::nearbyint(value);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // test must precede the cast, which is undefined outside the range. 2147483647.4 rounds down
    // and passes; 2147483647.5 rounds to 2147483648 and fails.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
    out = static_cast<int32_t>(r);
    return true;
}

float Modulo(float dividend, float divisor) { return std::fmod(dividend, divisor); }

std::string ToInvariantString(int32_t value) { return std::to_string(value); }
std::string ToInvariantString(int64_t value) { return std::to_string(value); }
namespace {
// Values of magnitude in [1e-5, 1e-4) print in scientific form ("1.5E-05").
std::string WithSmallExponent(std::string text) {
    size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    // Matches only when the first four decimals are zero; "0.00015" has "0.0001" here and is
    // returned unchanged.
    if (text.compare(sign, 6, "0.0000") != 0) return text;
    // What follows the four zeros are the significant digits: "-0.000015" leaves "15", which
    // becomes "-1.5E-05", and "0.00002" becomes "2E-05" without a point.
    std::string digits = text.substr(sign + 6);
    std::string out = text.substr(0, sign) + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + "E-05";
}
}  // namespace

std::string ToInvariantString(float value) { return WithSmallExponent(engine::FloatToText(value, true)); }
std::string ToInvariantString(double value) { return WithSmallExponent(engine::FloatToText(value, false)); }

// The type of out selects the limits that ParseInteger checks against.
bool TryParseInt32(std::string_view text, int32_t& out) { return ParseInteger(text, out); }
bool TryParseInt64(std::string_view text, int64_t& out) { return ParseInteger(text, out); }
bool TryParseFloat(std::string_view text, float& out) { return ParseFloating(text, out); }
bool TryParseDouble(std::string_view text, double& out) { return ParseFloating(text, out); }

bool TryParseBool(std::string_view text, bool& out) {
    std::string_view s = TrimBlanks(text);
    if (EqualsIgnoreCase(s, "true")) {
        out = true;
        return true;
    }
    if (EqualsIgnoreCase(s, "false")) {
        out = false;
        return true;
    }
    return false;
}

std::string FormatInvariantDateTime(const DateTime& value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", value.month(), value.day(), value.year(),
                  value.hour(), value.minute(), value.second());
    return buf;
}

bool TryParseInvariantDateTime(std::string_view text, DateTime& out) {
    // A '0' stands for any digit; the other characters must appear as they are. Blanks around the
    // text are not trimmed, so they fail the length test.
    static constexpr std::string_view kPattern = "00/00/0000 00:00:00";
    if (text.size() != kPattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (kPattern[i] == '0' ? !IsDigit(text[i]) : text[i] != kPattern[i]) return false;
    }
    int year = TwoDigits(text, 6) * 100 + TwoDigits(text, 8);
    // The pattern lets "13/45/2024" through; whether the date exists is left to TryCreate.
    return DateTime::TryCreate(year, TwoDigits(text, 0), TwoDigits(text, 3), TwoDigits(text, 11),
                               TwoDigits(text, 14), TwoDigits(text, 17), 0, DateTimeKind::Unspecified, out);
}

// The position must lie inside the text, since the lead byte is read before any length check.
size_t Utf8SequenceLength(std::string_view text, size_t pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    // The high bits of the lead byte give the length: 0xC3 starts two bytes, 0xE2 three, 0xF0
    // four. A continuation byte such as 0x80 matches none and gives 0.
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || pos + len > text.size()) return 1;
    for (size_t i = 1; i < len; ++i)
        if ((byte(pos + i) & 0xC0) != 0x80) return 1;
    return len;
}

int Utf16Length(std::string_view utf8) {
    int units = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t len = Utf8SequenceLength(utf8, i);
        // Four-byte sequences encode characters that need a surrogate pair in UTF-16, hence two
        // units.
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

std::string Utf16Substring(std::string_view utf8, int start, int length) {
    std::string out;
    // Summed in 64 bits so that a very large length, used to mean the rest of the text, cannot
    // overflow.
    int64_t end = static_cast<int64_t>(start) + length;
    int unit = 0;
    for (size_t i = 0; i < utf8.size() && unit < end;) {
        size_t len = Utf8SequenceLength(utf8, i);
        // Characters are kept or dropped whole. A two-unit character at unit 0 is left out when
        // start is 1, and one that begins just before the end is kept entire.
        if (unit >= start) out.append(utf8.substr(i, len));
        unit += len == 4 ? 2 : 1;
        i += len;
    }
    return out;
}

}  // namespace Kestrova
