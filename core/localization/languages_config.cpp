/*
 * Fills the language list from JSON and answers lookups by walking it in order. The picture and
 * label getters go through one helper that warns when the language has no entry, while the plain
 * lookup stays silent.
 */
#include "core/localization/languages_config.h"

#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace Kestrova::Runtime::Localization {

namespace {
const LanguageConfig* EntryOrReport(const LanguagesConfig& config, SystemLanguage language) {
    const LanguageConfig* entry = config.GetLanguageObject(language);
    if (!entry) {
        engine::Log::Warning(engine::Format(
            "LanguagesConfig : No entry for {0}; add it to the language list", language));
    }
    return entry;
}
}  // namespace

// The pointer leads into the vector, so it holds only until the list is read from JSON again.
const LanguageConfig* LanguagesConfig::GetLanguageObject(SystemLanguage language) const {
    for (const LanguageConfig& entry : languageConfigs_)
        if (entry.systemLanguage() == language) return &entry;
    return nullptr;
}

engine::SpritePtr LanguagesConfig::GetLanguageImage(SystemLanguage language) const {
    const LanguageConfig* entry = EntryOrReport(*this, language);
    return entry ? entry->image() : nullptr;
}

std::string LanguagesConfig::GetLanguageLabel(SystemLanguage language) const {
    const LanguageConfig* entry = EntryOrReport(*this, language);
    return entry ? entry->label() : "";
}

void from_json(const nlohmann::json& j, LanguageConfig& c) {
    if (const nlohmann::json* language = engine::json::Find(j, "_systemLanguage"))
        from_json(*language, c.systemLanguage_);
    std::string icon;
    if (engine::json::Read(j, "_icon", icon) && !icon.empty()) c.icon_ = engine::LoadSprite(icon);
    engine::json::Read(j, "_label", c.label_);
}

void from_json(const nlohmann::json& j, LanguagesConfig& c) {
    const nlohmann::json* list = engine::json::Find(j, "_languageConfigs");
    // Returns before the clear, so a missing or mistyped list leaves the present entries alone; a
    // proper one replaces them.
    if (!list || !list->is_array()) return;
    c.languageConfigs_.clear();
    for (const nlohmann::json& item : *list) {
        if (!item.is_object()) {
            engine::Log::Warning("LanguagesConfig : Skipped an entry that is not an object");
            continue;
        }
        // A new entry for each item: a member missing here falls back to its default, not to the
        // value of the item before.
        LanguageConfig entry;
        from_json(item, entry);
        c.languageConfigs_.push_back(std::move(entry));
    }
}

}  // namespace Kestrova::Runtime::Localization
