#pragma once
// The languages a device may report, their two-letter table ids and their plural rules.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/application.h"

namespace Kestrova::Runtime::Localization {

enum class SystemLanguage {
    Unknown,
    Chinese,
    Dutch,
    English,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Polish,
    Portuguese,
    Russian,
    Spanish,
    Turkish,
    Ukrainian,
};

// The member's name ("Russian"), for log lines and configuration files.
std::string ToText(SystemLanguage language);
// By name, exactly as ToText writes it; false, leaving `out` unchanged, otherwise.
bool TryParseSystemLanguage(std::string_view name, SystemLanguage& out);
// A name as ToText writes it; a missing or unknown name keeps the value.
void from_json(const nlohmann::json& j, SystemLanguage& language);

// "nl", "en", "fr", "de", "it", "ja", "ko", "pt", "ru", "es", "tr"; any other language "en".
std::string LanguageIdStringForType(SystemLanguage language);
// Back from those eleven ids; any other text gives English.
SystemLanguage LanguageForIdString(std::string_view id);

// The device's language as the application reports it.
SystemLanguage DeviceLanguage();
SystemLanguage FromEngineLanguage(engine::SystemLanguage language);

// Which of a plural entry's forms a count takes, by the language's rule: Russian and Ukrainian
// one / few / many (1, 21, 101 form 0; 2-4, 22-24 form 1; 0, 5-20, 111-114 form 2); Polish one /
// few / many (1 form 0; 2-4, 22-24 but not 12-14 form 1; 0, 5-21, 25 form 2); French and
// Portuguese form 0 for 0 and 1, else form 1; Chinese, Japanese and Korean always form 0; every
// other language form 0 for 1, else form 1. Negative counts take the form of their size.
size_t PluralFormIndex(SystemLanguage language, int count);
// That form of `forms`; past the last form the last one is taken; no forms give "".
std::string PluralFormForCount(SystemLanguage language, int count,
                               const std::vector<std::string>& forms);

}  // namespace Kestrova::Runtime::Localization
