#include "core/localization/system_language.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/utils/strings_helper.h"

namespace Kestrova::Runtime::Localization {

namespace {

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
    if (j.is_string()) TryParseSystemLanguage(j.get_ref<const std::string&>(), language);
}

std::string LanguageIdStringForType(SystemLanguage language) {
    for (const auto& [value, id] : kIds)
        if (value == language) return std::string(id);
    return "en";
}

SystemLanguage LanguageForIdString(std::string_view id) {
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
            return SystemLanguage::Unknown;
    }
}

SystemLanguage DeviceLanguage() {
    return FromEngineLanguage(engine::Application::SystemLanguage());
}

std::string PluralFormForCount(SystemLanguage language, int count,
                               const std::vector<std::string>& forms) {
    if (forms.empty()) return "";
    if (language == SystemLanguage::Russian || language == SystemLanguage::Ukrainian) {
        return Utils::StringsHelper::GetStringWithEndingForQty(count, forms);
    }
    bool singular = count == 1 || (language == SystemLanguage::French && count == 0);
    return forms[std::min<size_t>(singular ? 0 : 1, forms.size() - 1)];
}

}  // namespace Kestrova::Runtime::Localization
