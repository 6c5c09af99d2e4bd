/*
 * Picks plural forms, turns integer lists into text and back, cuts and reverses strings, and
 * compares versions. Plural forms and integer lists both pass through Split, which treats the
 * separator as a set of characters and not as one string. Split and Reverse rely on
 * Utf8SequenceLength to keep multi-byte characters whole.
 */
#include "core/utils/strings_helper.h"

#include <array>
#include <charconv>

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"

namespace Kestrova::Runtime::Utils {

namespace {

// Major, minor, build, revision; -1 for a missing part.
bool ParseVersion(std::string_view text, std::array<int, 4>& out) {
    out = {-1, -1, -1, -1};
    size_t count = 0;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Refuses a fifth part and empty parts, so "1..2", "1." and "" are no versions.
        if (count == 4 || part.empty()) return false;
        // from_chars would accept a minus sign, so digits are checked first; after that it can
        // fail only on overflow.
        for (char c : part)
            if (c < '0' || c > '9') return false;
        int value = 0;
        auto r = std::from_chars(part.data(), part.data() + part.size(), value);
        if (r.ec != std::errc()) return false;
        out[count++] = value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // A single number such as "7" is not enough.
    return count >= 2;
}

// Splits at every character of `separators`, dropping empty pieces.
std::vector<std::string> Split(std::string_view text, std::string_view separators) {
    // The separator's characters, each a whole UTF-8 sequence.
    std::vector<std::string_view> marks;
    // Comparing whole characters keeps one byte of a multi-byte separator from matching inside
    // another character.
    for (size_t i = 0; i < separators.size();) {
        size_t len = Utf8SequenceLength(separators, i);
        marks.push_back(separators.substr(i, len));
        i += len;
    }
    std::vector<std::string> out;
    std::string piece;
    for (size_t i = 0; i < text.size();) {
        size_t len = Utf8SequenceLength(text, i);
        std::string_view ch = text.substr(i, len);
        bool is_mark = false;
        for (auto m : marks)
            if (m == ch) is_mark = true;
        if (is_mark) {
            if (!piece.empty()) out.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is cleared before the next piece
            // is gathered.
            piece.clear();
        } else {
            piece.append(ch);
        }
        i += len;
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

}  // namespace

std::string StringsHelper::GetStringWithEndingForQty(int qty, const std::vector<std::string>& stringsArray) {
    if (stringsArray.empty()) return "";
    int r = qty % 100;
    size_t form = 2;
    // The teens are set apart before the last digit is looked at: 111 leaves 11 and takes form 2,
    // while 121 leaves 21 and takes form 0.
    if (!(r > 10 && r < 20)) {
        int d = r % 10;
        if (d == 1) {
            form = 0;
        } else if (d >= 2 && d <= 4) {
            form = 1;
        }
    }
    // With two forms, form 2 falls back to index 1. The subtraction cannot wrap because an empty
    // list has already returned.
    return stringsArray[std::min(form, stringsArray.size() - 1)];
}

std::string StringsHelper::GetStringWithEndingForQty(int qty, std::string_view combinedString,
                                                     std::string_view separator) {
    // Empty pieces are dropped and do not hold a place: "a,,b" with "," yields two forms, not
    // three.
    return GetStringWithEndingForQty(qty, Split(combinedString, separator));
}

std::string StringsHelper::GetConcatenatedString(const std::vector<int>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += std::to_string(parts[i]);
    }
    return out;
}

std::vector<int> StringsHelper::GetIntListFromConcatenatedString(std::string_view concatenatedString,
                                                                std::string_view separator) {
    std::vector<int> out;
    // A separator of ", " splits at commas and at blanks alike. With ",", the text "1,x, 3" gives
    // {1, 3}.
    for (const std::string& piece : Split(concatenatedString, separator)) {
        int32_t value = 0;
        if (TryParseInt32(piece, value)) out.push_back(value);
    }
    return out;
}

std::string StringsHelper::GetSubstringBetweenChars(std::string_view originalString, char firstChar, char secondChar,
                                                    bool includeSideChars) {
    size_t i = originalString.find(firstChar);
    // Searched from the start of the text, not from firstChar, so "]a[b]" gives "", and so do two
    // equal characters.
    size_t j = originalString.find(secondChar);
    if (i == std::string_view::npos || j == std::string_view::npos || j <= i) return "";
    if (includeSideChars) return std::string(originalString.substr(i, j - i + 1));
    // For "x[ab]" i is 1 and j is 4: two characters from index 2 give "ab", while the branch above
    // takes four from index 1.
    return std::string(originalString.substr(i + 1, j - i - 1));
}

std::string StringsHelper::Reverse(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t end = s.size(); end > 0;) {
        // Step back to the start of the sequence that ends here.
        size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
        // If the bytes found do not form exactly one sequence ending here, only the last byte is
        // moved, so malformed text keeps its length.
        if (start + Utf8SequenceLength(s, start) != end) start = end - 1;
        out.append(s.substr(start, end - start));
        end = start;
    }
    return out;
}

bool StringsHelper::VersionIsGreaterOrEqual(std::string_view versionString1, std::string_view versionString2) {
    std::array<int, 4> a{}, b{};
    if (!ParseVersion(versionString1, a) || !ParseVersion(versionString2, b)) {
        engine::Log::Error(engine::Format("StringsHelper : {0} or {1} is not a version such as 1.2.3",
                                          versionString1, versionString2));
        return false;
    }
    // Arrays compare from the first element on, as numbers: 1.10 ranks above 1.9. The -1 in
    // missing parts puts {1, 2, -1, -1} below {1, 2, 0, -1}.
    return a >= b;
}

}  // namespace Kestrova::Runtime::Utils
