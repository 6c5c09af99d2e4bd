#pragma once
// The shell's language: chooses it at start-up, loads its string table (the core's format,
// Kestrova::Runtime::Localization::StringTable, at folder + "/" + id + suffix) and answers
// lookups. Texts and pictures of the screens localize through LocalizedText and LocalizedImage.
//
//   std::string title = Shell::LocalizedText::T("kNextLevel");
//
// A manager template of the start-up sequence; its Initialize routine is the localization step.
// Start-up always ends: a table that is missing or lacks "kStringsAreValid" falls back to the
// English table and then to an empty one (lookups give their keys). A switch asked for while a
// table loads is queued: the current language, the stored id and the table that ends up loaded
// always name the same language, and every callback is answered. A table that fails to load
// after start-up leaves the previous language, its stored id and its table in place (logged).
// Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/localization/string_table.h"
#include "core/localization/system_language.h"
#include "engine/render/texture.h"
#include "shell/core/singleton_stagelet.h"

namespace Shell {

using Language = Kestrova::Runtime::Localization::SystemLanguage;

// The operating system's locale, for languages that the engine does not name.
class SystemLanguageHelper {
public:
    enum class SystemLanguage {
        Unknown = 0,
        Abkhazian = 1,
        Azerbaijani = 2,
        Georgian = 3,
        Armenian = 4,
        Kazakh = 5,
        Kirghiz = 6,
        Tajik = 7,
        Ukrainian = 8,
        Belarussian = 9,
    };

    // The locale's name ("kk_KZ.UTF-8"): the override, else LC_ALL, LC_MESSAGES or LANG.
    static std::string CultureName();
    // nullopt removes the override.
    static void SetCultureName(std::optional<std::string> name);
    // The lower-case language part of the locale; "en" for "", "C" and "POSIX".
    static std::string TwoLetterIsoCode();
    // The device's language by that code: the eleven table ids, "pl", "zh", "uk"; else Unknown.
    static Language DeviceLanguage();

    static SystemLanguage GetSystemLanguage();
    // Kazakh, Ukrainian or Belarussian.
    static bool CurrentOperationSystemLocaleExistInLanguagesListForConvertToRussianSystemLanguage();

private:
    static inline std::optional<std::string> s_cultureOverride;
};

class LocalizationManager : public SingletonStagelet<LocalizationManager> {
public:
    static constexpr Language c_defaultLanguage = Language::English;
    static constexpr const char* k_savedLanguage = "savedLanguage";
    static constexpr const char* k_oldLanguage = "lang";
    using Callback = std::function<void(bool)>;

    // Raised after a new table is in; localized texts follow it.
    static inline engine::Event<> StringsDidChange;

    // Set by the scene builder.
    std::string _baseStringsFileName{Kestrova::Runtime::Localization::StringTable::kDefaultSuffix};
    std::string _localizationFolderName{Kestrova::Runtime::Localization::StringTable::kDefaultFolder};
    std::vector<Language> _supportedLanguages{Language::English, Language::Russian};
    Language _debugLanguage = Language::English;
    bool _useDebugLanguage = false;

    engine::Routine Initialize() override;
    // A valid table is in, or start-up settled on the empty fallback.
    bool IsInitialized() override;
    engine::Routine WaitForInitialized() override;
    bool StringsAreValid() const;

    // The key itself without a table or when missing; nullopt when the value is not a text.
    std::optional<std::string> GetLocalizedValue(std::string_view key) const;
    void SwitchLanguage(Language language, Callback callback = {});
    bool LanguageIsSupported(Language language) const;
    std::string LanguageIdForCurrentLocale() const { return LanguageIdStringForType(_currentLanguage); }

    Language CurrentLanguage() const { return _currentLanguage; }
    const std::vector<Language>& SupportedLanguages() const { return _supportedLanguages; }
    bool StringsLoaded() const { return _stringsLoaded; }
    bool IsLoadingStrings() const { return _isLoadingStrings; }
    // The id whose table is in (empty before the first load and for the empty fallback).
    const std::string& LoadedLanguageId() const { return _loadedId; }

    static std::string LanguageIdStringForType(Language language) {
        return Kestrova::Runtime::Localization::LanguageIdStringForType(language);
    }
    static Language LanguageForIdString(std::string_view id) {
        return Kestrova::Runtime::Localization::LanguageForIdString(id);
    }

    // The start-up choice: the device's language when supported, else English; Russian on a
    // Kazakh, Ukrainian or Belarussian locale; the saved id; the debug language in the editor.
    Language ChooseLanguage() const;

private:
    void AutopickLanguage();
    void ImportOldLanguage();
    void MakeCurrent(Language language);
    void LoadStringsForLanguage(Callback callback);
    void LoadStringsForLanguageId(const std::string& id, Callback callback);
    void StartLoad(const std::string& id);
    engine::Routine LoadRoutine(std::string id);
    void FinishLoad(const std::string& id, std::optional<Kestrova::Runtime::Localization::StringTable> table);

    Kestrova::Runtime::Localization::StringTable _localizationDictionary;
    Language _currentLanguage = Language::Unknown;
    bool _stringsLoaded = false;
    bool _isLoadingStrings = false;
    std::string _savedLanguageId;

    std::string _loadedId;
    std::string _loadingId;
    std::vector<Callback> _loadingCallbacks;
    std::optional<std::pair<std::string, std::vector<Callback>>> _pendingLoad;
    // Start-up fallback: 0 the chosen language, 1 English, 2 the empty table.
    int _fallbackStage = 0;
    bool _lastLoadFailed = false;
    bool _usingEmptyTable = false;
    // The valid table in use while another loads, with its id; put back when the load fails.
    std::optional<std::pair<std::string, Kestrova::Runtime::Localization::StringTable>> _keptTable;
};

// The stores the app may be published in.
enum class StoreType { AppStore = 0, GooglePlay = 1, AppGallery = 2, GalaxyStore = 3, YandexGames = 4 };

// A text per store, read from an object keyed by the stores' names: {"GooglePlay": "kRateUs"}.
class StoreTypeStringDictionary {
public:
    StoreTypeStringDictionary() = default;
    const std::map<StoreType, std::string>& Entries() const { return _dictionary; }

private:
    friend void from_json(const nlohmann::json& j, StoreTypeStringDictionary& dictionary);
    std::map<StoreType, std::string> _dictionary;
};
// Unknown stores and texts that are no strings are skipped (logged).
void from_json(const nlohmann::json& j, StoreTypeStringDictionary& dictionary);

// A text-key asset: {"_key": "kSupport"}, with an optional per-store text in
// "_storeTypeStringDictionary" that the key lookup does not consult.
class LocalizationTextDataConfig {
public:
    virtual ~LocalizationTextDataConfig() = default;
    virtual const std::string& GetKey() const { return _key; }
    const StoreTypeStringDictionary& storeTypeStringDictionary() const { return _storeTypeStringDictionary; }

private:
    friend void from_json(const nlohmann::json& j, LocalizationTextDataConfig& c);
    std::string _key;
    StoreTypeStringDictionary _storeTypeStringDictionary;
};
void from_json(const nlohmann::json& j, LocalizationTextDataConfig& c);

// Replaces the UI text and the world text label on its object (where present) by their
// translation, once, as soon as the manager is ready.
class LocalizedText : public engine::Component {
public:
    enum class PunctuationMark { None = 0, TwoDots = 1 };

    // Set by the scene builder.
    PunctuationMark _addToTextEnding = PunctuationMark::None;
    std::shared_ptr<const LocalizationTextDataConfig> _localizationTextDataConfig;

    void OnEnable() override;
    void Start() override;
    bool localized() const { return _localized; }

    // The manager's GetLocalizedValue ("" for a value that is not a text); without a manager an
    // error and the key.
    static std::string T(std::string_view key);

    void OnDisable() override;

private:
    engine::Routine LocalizeWhenReady();
    void Localize();
    void Relocalize();
    bool _localized = false;
    // The texts' keys as the builder set them.
    std::string _textKey;
    std::string _labelKey;
    int _changeToken = 0;
};

// Sets its object's UI image to the current language's picture once the manager is ready.
class LocalizedImage : public engine::Component {
public:
    using LangSpriteDictionary = std::map<Language, engine::SpritePtr>;

    // Set by the scene builder.
    LangSpriteDictionary _localizedImages;
    bool _useResources = false;
    std::string _imageBaseName;

    void Start() override;

private:
    engine::Routine Run();
};

// A Russian count word: stem + the ending of the count's form.
class RuWordEndingMaker {
public:
    enum class TypeOfEnding { Ending1_21_31_etc = 0, Ending2_3_4_22_23_24_etc = 1, Ending5to20_25to30_etc = 2 };
    using RuWordEndingsDictionary = std::map<TypeOfEnding, std::string>;

    std::string _wordWithoutEndingPart;
    RuWordEndingsDictionary _endingPartsDict;

    const std::string& WordWithoutEndingPart() const { return _wordWithoutEndingPart; }
    std::string GetWordByCount(int count) const;
    // Logs an error unless the dictionary holds three endings; a missing ending reads as "".
    static std::string GetWordWithEndingByCount(const std::string& stem, const RuWordEndingsDictionary& endings,
                                                int count);
    // 1, 21, 101 form 0; 2-4, 22-24 form 1; 0, 5-20, 111-114 form 2. Negative counts by magnitude.
    static TypeOfEnding FormOf(int count);
    // Logs the words for 0 to 39 of two sample stems.
    static void LogSamples();
};
void from_json(const nlohmann::json& j, RuWordEndingMaker& maker);

}  // namespace Shell
