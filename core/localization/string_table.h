#pragma once
// A language's string table: one flat JSON object whose members map keys to texts.
//
//   {"kStringsAreValid": "1", "kOk": "OK", "kLevels": "%d [kLevel]", "[kLevel]": "level-levels"}
//
// Keys are compared exactly. A valid table holds "kStringsAreValid" with the text "1". A key in
// square brackets is a plural entry: its text lists the forms separated by "-". The tables lie
// under "Res/locData", one file per language id: "<id>_strings.json".

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestrova::Runtime::Localization {

class StringTable {
  public:
    static constexpr std::string_view kValidityKey = "kStringsAreValid";
    static constexpr std::string_view kDefaultFolder = "Res/locData";
    static constexpr std::string_view kDefaultSuffix = "_strings";

    // False, with the reason in `error` and `out` unchanged, when the text is not a JSON object.
    static bool TryParse(std::string_view text, StringTable& out, std::string* error = nullptr);
    // folder + "/" + id + suffix, without an extension.
    static std::string TablePath(std::string_view folder, std::string_view id,
                                 std::string_view suffix);

    // The text under `key`; the key itself when it is missing; nullopt when its value is not a
    // text.
    std::optional<std::string> GetLocalizedValue(std::string_view key) const;
    bool Contains(std::string_view key) const { return entries_.find(key) != entries_.end(); }
    bool IsValid() const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The forms of a plural entry's text: what lies between the "-", empty ones dropped.
    static std::vector<std::string> SplitForms(std::string_view formsText);

  private:
    std::map<std::string, std::optional<std::string>, std::less<>> entries_;
};

}  // namespace Kestrova::Runtime::Localization
