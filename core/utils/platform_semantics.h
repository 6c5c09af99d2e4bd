#pragma once
// How the game's data behaves regardless of the device: rounding, approximate equality, invariant
// number and date-time text, stored bools, modulo, 32-bit hashes and UTF-16 character counts.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/utils/date_time.h"
#include "engine/core/math.h"

namespace Kestrova {

// Half to even; |a - b| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float).
using engine::Mathf::Approximately;
using engine::Mathf::RoundToInt;

// Half to even; false for NaN or a result outside the 32-bit range.
bool TryRoundToInt32(double value, int32_t& out);

// A stored bool is 1 or 0 and reads as true only at 1.
constexpr int32_t StoredBool(bool value) { return value ? 1 : 0; }
constexpr bool StoredBoolIsTrue(int32_t stored) { return stored == 1; }

// Remainder with the sign of the dividend (as % does for ints).
float Modulo(float dividend, float divisor);

// 32-bit two's-complement arithmetic that wraps on overflow.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrappingMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// (hash * 397) ^ value, for hashes of small value types.
constexpr int32_t HashCombine(int32_t hash, int32_t value) { return WrappingMul(hash, 397) ^ value; }

// Invariant-culture text: integers in plain decimal, floats in their shortest round-trip form
// ("0.1", "1E-05", "NaN", "Infinity").
std::string ToInvariantString(int32_t value);
std::string ToInvariantString(int64_t value);
std::string ToInvariantString(float value);
std::string ToInvariantString(double value);

// Integers: blanks around, an optional sign, decimal digits; false on anything else or overflow.
bool TryParseInt32(std::string_view text, int32_t& out);
bool TryParseInt64(std::string_view text, int64_t& out);
// Floats: blanks around, an optional sign, digits with one optional '.', an optional exponent, or
// "Infinity" / "NaN" in any case; false on anything else or out of range.
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);
// "true" or "false" in any letter case, blanks around allowed.
bool TryParseBool(std::string_view text, bool& out);

// "MM/dd/yyyy HH:mm:ss", 24-hour clock, no fraction, no zone.
std::string FormatInvariantDateTime(const DateTime& value);
// Only that exact form of an existing date and time; the result is unspecified in kind.
bool TryParseInvariantDateTime(std::string_view text, DateTime& out);

// Bytes of the UTF-8 sequence starting at `pos`; an invalid byte counts as a sequence of one.
size_t Utf8SequenceLength(std::string_view text, size_t pos);
// Length in UTF-16 code units (a character beyond the basic plane counts two).
int Utf16Length(std::string_view utf8);
// The characters whose first code unit lies in [start, start + length), clamped to the text.
std::string Utf16Substring(std::string_view utf8, int start, int length);

}  // namespace Kestrova
