/*
 * Converts languages to and from names and ids by searching two constant tables, maps the engine's
 * device language, and picks plural forms. Names serve the configuration files, while ids go into
 * table paths and the saved preference. The plural part turns a count into an index by the
 * language's rule, then limits it to the forms at hand.
 */
#include "core/localization/system_language.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>


namespace Kestrova::Runtime::Localization {

namespace {

// The size must match the rows: with too few, the rest would be pairs with an empty name, which an
// empty text would match.
constexpr std::array<std::pair<SystemLanguage, std::string_view>, 15> kNames{{
    {SystemLanguage::Unknown, "Unknown"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian"},
}};

// Languages without a row, such as Polish or Ukrainian, get "en" as their id, and that id reads
// back as English.
constexpr std::array<std::pair<SystemLanguage, std::string_view>, 11> kIds{{
    {SystemLanguage::Dutch, "nl"},
    {SystemLanguage::English, "en"},
    {SystemLanguage::French, "fr"},
    {SystemLanguage::German, "de"},
    {SystemLanguage::Italian, "it"},
    {SystemLanguage::Japanese, "ja"},
    {SystemLanguage::Korean, "ko"},
    {SystemLanguage::Portuguese, "pt"},
    {SystemLanguage::Russian, "ru"},
    {SystemLanguage::Spanish, "es"},
    {SystemLanguage::Turkish, "tr"},
}};

}  // namespace

std::string ToText(SystemLanguage language) {
    for (const auto& [value, name] : kNames)
        if (value == language) return std::string(name);
    return "Unknown";
}

bool TryParseSystemLanguage(std::string_view name, SystemLanguage& out) {
    for (const auto& [value, text] : kNames) {
        if (text == name) {
            out = value;
            return true;
        }
    }
    return false;
}

void from_json(const nlohmann::json& j, SystemLanguage& language) {
    // An unknown name or a value that is not a string leaves the language as it was, so the
    // caller's default survives.
    if (j.is_string()) TryParseSystemLanguage(j.get_ref<const std::string&>(), language);
}

std::string LanguageIdStringForType(SystemLanguage language) {
    for (const auto& [value, id] : kIds)
        if (value == language) return std::string(id);
    return "en";
}

SystemLanguage LanguageForIdString(std::string_view id) {
    // The match is exact, so "ru" gives Russian but "RU" falls through to English.
    for (const auto& [value, text] : kIds)
        if (text == id) return value;
    return SystemLanguage::English;
}

SystemLanguage FromEngineLanguage(engine::SystemLanguage language) {
    switch (language) {
        case engine::SystemLanguage::English:
            return SystemLanguage::English;
        case engine::SystemLanguage::Russian:
            return SystemLanguage::Russian;
        default:
            // ChooseLanguage turns this into its default unless the supported list contains
            // Unknown.
            return SystemLanguage::Unknown;
    }
}

SystemLanguage DeviceLanguage() {
    return FromEngineLanguage(engine::Application::SystemLanguage());
}

size_t PluralFormIndex(SystemLanguage language, int count) {
    // Widened before the sign changes, because the lowest int has no positive counterpart in int.
    const long long n = count < 0 ? -static_cast<long long>(count) : count;
    const long long last = n % 10, lastTwo = n % 100;
    switch (language) {
        case SystemLanguage::Russian:
        case SystemLanguage::Ukrainian:
            // The teens come first, since their last digit would mislead: 11 and 112 give 2, while
            // 21 gives 0, 22 gives 1 and 25 gives 2.
            if (lastTwo >= 11 && lastTwo <= 19) return 2;
            return last == 1 ? 0 : (last >= 2 && last <= 4) ? 1 : 2;
        case SystemLanguage::Polish:
            // Only 1 itself takes the first form here, unlike Russian: 21 gives 2, 22 gives 1 and
            // 12 gives 2.
            if (n == 1) return 0;
            return (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) ? 1 : 2;
        case SystemLanguage::French:
        case SystemLanguage::Portuguese:
            // Zero shares the first form with 1, whereas the default rule gives it the second.
            return n <= 1 ? 0 : 1;
        case SystemLanguage::Chinese:
        case SystemLanguage::Japanese:
        case SystemLanguage::Korean:
            return 0;
        default:
            return n == 1 ? 0 : 1;
    }
}

std::string PluralFormForCount(SystemLanguage language, int count,
                               const std::vector<std::string>& forms) {
    // Must come first: with no forms, size() - 1 would wrap to a huge number and the index would
    // run past the end.
    if (forms.empty()) return "";
    // With fewer forms than the rule asks for, the last one is used: Russian 5 has index 2, but
    // two forms limit it to 1.
    return forms[std::min(PluralFormIndex(language, count), forms.size() - 1)];
}

}  // namespace Kestrova::Runtime::Localization
