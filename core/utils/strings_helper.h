#pragma once
// Plural endings, integer lists as text, marked substrings, reversing and version comparison.

#include <string>
#include <string_view>
#include <vector>

namespace Kestrova::Runtime::Utils {

class StringsHelper {
public:
    // The form for a count under the one / few / many rule: 1, 21, 101 take form 0; 2-4, 22-24
    // form 1; 0, 5-20, 25, 111 form 2. The index is capped at the last form; no forms give "".
    static std::string GetStringWithEndingForQty(int qty, const std::vector<std::string>& stringsArray);
    // The forms are the non-empty pieces of the text between any of the separator's characters.
    static std::string GetStringWithEndingForQty(int qty, std::string_view combinedString, std::string_view separator);

    // "1,2,3" for {1, 2, 3} and ","; "" for no parts.
    static std::string GetConcatenatedString(const std::vector<int>& parts, std::string_view separator);
    // The pieces between any of the separator's characters that read as integers (blanks and a
    // sign allowed); the others are skipped.
    static std::vector<int> GetIntListFromConcatenatedString(std::string_view concatenatedString,
                                                            std::string_view separator);

    // The text between the first firstChar and the first secondChar (with them, if asked), when
    // both are present in that order; "" otherwise.
    static std::string GetSubstringBetweenChars(std::string_view originalString, char firstChar, char secondChar,
                                                bool includeSideChars);

    // The characters in reverse order; a character beyond the basic plane stays whole.
    static std::string Reverse(std::string_view s);

    // Two to four dot-separated non-negative integers, compared part by part; a missing part ranks
    // below any present one (1.2 < 1.2.0). A text that is no such version logs an error and gives
    // false.
    static bool VersionIsGreaterOrEqual(std::string_view versionString1, std::string_view versionString2);
};

}  // namespace Kestrova::Runtime::Utils
