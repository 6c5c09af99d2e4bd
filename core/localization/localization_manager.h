#pragma once
// The core library's localization manager: chooses the language, loads its string table (an
// addressable text asset at folder + "/" + id + suffix + ".json") and answers lookups, plural
// forms included.
//
// A singleton component: add it to the first scene; its Start loads a table, retrying once a
// frame until one is in. The player's language id is stored under "VTR_savedLanguage". While a
// table loads, the previous one keeps answering. A load asked for while another is in flight
// waits for it (the same language joins it; of several others only the latest runs, the ones it
// replaced answer false). Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/singleton_stagelet.h"
#include "core/localization/string_table.h"
#include "core/localization/system_language.h"
#include "engine/assets/addressables.h"

namespace Kestrova::Runtime::Localization {

class ILocalizationProvider {
  public:
    virtual ~ILocalizationProvider() = default;
    virtual SystemLanguage CurrentLanguage() const = 0;
    virtual std::optional<std::string> GetLocalizedValue(std::string_view key) const = 0;
};

class LocalizationManager : public Singletons::SingletonStagelet<LocalizationManager>,
                            public ILocalizationProvider {
  public:
    static constexpr const char* k_savedLanguage = "VTR_savedLanguage";
    static constexpr SystemLanguage c_defaultLanguage = SystemLanguage::English;

    // Set by the scene builder.
    std::string baseStringsFileName{StringTable::kDefaultSuffix};
    std::string localizationFolderName{StringTable::kDefaultFolder};
    std::vector<SystemLanguage> supportedLanguages;
    SystemLanguage debugLanguage = SystemLanguage::English;
    // Forces debugLanguage on every platform.
    bool useDebugLanguage = false;

    void Start() override;

    // A table is loaded and valid.
    bool IsReady() const;
    SystemLanguage CurrentLanguage() const override { return currentLanguage_; }
    const std::vector<SystemLanguage>& SupportedLanguages() const { return supportedLanguages; }
    bool StringsLoaded() const { return stringsLoaded_; }
    bool LanguageIsSupported(SystemLanguage language) const;
    // The table's text; the key itself without a table or when missing; nullopt when the value is
    // not a text.
    std::optional<std::string> GetLocalizedValue(std::string_view key) const override;
    // The key's text with every "%d" replaced by the count and its first bracketed sub-key
    // ("[kLevel]") by the form of that plural entry for the count (see PluralFormForCount). A text
    // without a bracketed part comes back as it is; a sub-key without forms stays in place.
    std::string GetLocalizedStringWithQtyEnding(std::string_view key, int qty) const;

    // Makes the language current (storing its id when it changed) and loads its table; the
    // current language with its table loaded calls back true at once.
    void SwitchLanguage(SystemLanguage language, std::function<void(bool)> callback = {});
    void LoadStringsForLanguage(SystemLanguage language, std::function<void(bool)> callback = {});
    // The language the start-up would choose: the device's when supported, else English; a saved
    // id wins over that, and useDebugLanguage over everything.
    SystemLanguage ChooseLanguage() const;
    std::string TableAddress(std::string_view languageId) const;

    static std::string LanguageIdStringForType(SystemLanguage language) {
        return Localization::LanguageIdStringForType(language);
    }
    static SystemLanguage LanguageForIdString(std::string_view id) {
        return Localization::LanguageForIdString(id);
    }

  private:
    using Callback = std::function<void(bool)>;
    engine::Routine LoadUntilReady();
    void LoadStringsForLanguageId(const std::string& id, Callback callback);
    void OnTableLoaded(engine::AssetHandle<engine::TextAsset>& handle);

    std::optional<StringTable> localizationDictionary_;
    SystemLanguage currentLanguage_ = SystemLanguage::Unknown;
    bool stringsLoaded_ = false;
    bool isLoadingStrings_ = false;
    std::string savedLanguageId_;

    std::string loadedId_;
    std::string loadingId_;
    std::vector<Callback> loadingCallbacks_;
    std::optional<std::pair<std::string, Callback>> pendingLoad_;
};

}  // namespace Kestrova::Runtime::Localization
