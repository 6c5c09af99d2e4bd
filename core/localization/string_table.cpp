/*
 * Parses a flat JSON object into a sorted map and answers lookups from it, keeping a missing key
 * apart from one whose value is not a text. It also builds table paths and splits plural entries
 * into forms.
 */
#include "core/localization/string_table.h"

#include "engine/platform/json.h"

namespace Kestrova::Runtime::Localization {

bool StringTable::TryParse(std::string_view text, StringTable& out, std::string* error) {
    std::string reason;
    std::optional<nlohmann::json> json = engine::json::Parse(text, &reason);
    if (!json || !json->is_object()) {
        if (error) *error = json ? "the text is not a JSON object" : reason;
        return false;
    }
    // Filled aside and moved to the caller at the end, so a failure leaves the caller's table
    // untouched.
    StringTable table;
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (it.value().is_string()) {
            table.entries_[it.key()] = it.value().get<std::string>();
        } else {
            // The key is kept without a value: for {"a": 5}, "a" gives nullopt while an absent "b"
            // gives "b".
            table.entries_[it.key()] = std::nullopt;
        }
    }
    out = std::move(table);
    return true;
}

std::string StringTable::TablePath(std::string_view folder, std::string_view id,
                                   std::string_view suffix) {
    std::string path(folder);
    path += '/';
    path += id;
    path += suffix;
    return path;
}

std::optional<std::string> StringTable::GetLocalizedValue(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(key);
    return it->second;
}

bool StringTable::IsValid() const {
    auto it = entries_.find(kValidityKey);
    // An entry without a text never equals "1", so a numeric 1 does not count as valid.
    return it != entries_.end() && it->second == "1";
}

std::vector<std::string> StringTable::SplitForms(std::string_view formsText) {
    std::vector<std::string> forms;
    size_t start = 0;
    while (start <= formsText.size()) {
        // "level--levels-" gives "level" and "levels": the empty pieces between the dashes and
        // after the last one are skipped.
        size_t end = formsText.find('-', start);
        if (end == std::string_view::npos) end = formsText.size();
        if (end > start) forms.emplace_back(formsText.substr(start, end - start));
        start = end + 1;
    }
    return forms;
}

}  // namespace Kestrova::Runtime::Localization
