/*
 * Chooses a language, loads its string table over later frames and feeds the result to texts,
 * images and Russian plural forms. Initialize picks the language and retries through fallbacks
 * until IsInitialized holds. A switch goes from SwitchLanguage through StartLoad and LoadRoutine
 * to FinishLoad, which installs the table or restores the previous one, raises StringsDidChange on
 * success and then answers the callbacks. One load runs at a time, with at most one more language
 * queued behind it. LocalizedText remembers its original keys so that it can translate again after
 * a change, while LocalizedImage picks its sprite once, after the manager is ready.
 */
#include "shell/core/localization_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/platform/json.h"
#include "engine/platform/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using engine::PlayerPrefs;
using Kestrova::Runtime::Localization::StringTable;
using Kestrova::Runtime::Localization::ToText;

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

// ---- SystemLanguageHelper ----

std::string SystemLanguageHelper::CultureName() {
    // An override that is set but empty still wins over the environment, and TwoLetterIsoCode then
    // turns it into "en".
    if (s_cultureOverride) return *s_cultureOverride;
    // The order is the POSIX precedence for message locales. A variable set to an empty string
    // counts as unset, so the next one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

void SystemLanguageHelper::SetCultureName(std::optional<std::string> name) { s_cultureOverride = std::move(name); }

std::string SystemLanguageHelper::TwoLetterIsoCode() {
    // Cuts region, encoding and modifier: "uk_UA.UTF-8" gives "uk", and "C.UTF-8" gives "c", which
    // becomes "en". Without a separator the whole name is used, so the result can be longer than
    // two letters.
    std::string code = Lower(CultureName().substr(0, CultureName().find_first_of("_-.@")));
    return code.empty() || code == "c" || code == "posix" ? "en" : code;
}

Language SystemLanguageHelper::DeviceLanguage() {
    std::string code = TwoLetterIsoCode();
    if (code == "pl") return Language::Polish;
    if (code == "zh") return Language::Chinese;
    if (code == "uk") return Language::Ukrainian;
    Language byId = LocalizationManager::LanguageForIdString(code);
    // English for a code other than "en" is taken as "no match" and reported as Unknown, which
    // lets ChooseLanguage tell an English device from an unlisted one.
    if (byId != Language::English || code == "en") return byId;
    return Language::Unknown;
}

SystemLanguageHelper::SystemLanguage SystemLanguageHelper::GetSystemLanguage() {
    std::string code = TwoLetterIsoCode();
    Log::Info("GetSystemLanguage twoISOsymbols " + code);
    // A three-letter code such as "fil" ends here, since the table below holds two-letter codes
    // only.
    if (code.size() != 2) {
        Log::Info("Неверное количество символов ISO для определения языка по 2 символам");
        return SystemLanguage::Unknown;
    }
    static const std::pair<const char*, SystemLanguage> kCodes[] = {
        {"ab", SystemLanguage::Abkhazian}, {"az", SystemLanguage::Azerbaijani}, {"ka", SystemLanguage::Georgian},
        {"hy", SystemLanguage::Armenian},  {"kk", SystemLanguage::Kazakh},      {"ky", SystemLanguage::Kirghiz},
        {"tg", SystemLanguage::Tajik},     {"uk", SystemLanguage::Ukrainian},   {"be", SystemLanguage::Belarussian},
    };
    for (const auto& [id, language] : kCodes)
        if (code == id) return language;
    Log::Info("current language is ru or cant convert to ru");
    return SystemLanguage::Unknown;
}

bool SystemLanguageHelper::CurrentOperationSystemLocaleExistInLanguagesListForConvertToRussianSystemLanguage() {
    SystemLanguage language = GetSystemLanguage();
    // Narrower than the table in GetSystemLanguage: Georgian or Armenian, for example, is
    // recognised there but does not lead to Russian.
    return language == SystemLanguage::Kazakh || language == SystemLanguage::Ukrainian ||
           language == SystemLanguage::Belarussian;
}

// ---- LocalizationManager ----

engine::Routine LocalizationManager::Initialize() {
    // The component can be destroyed while the routine waits for a frame, so the loop tests this
    // reference before it touches members again.
    engine::Ref<LocalizationManager> self(this);
    Log::Info("LocalizationManager Initialize");
    _savedLanguageId = PlayerPrefs::GetString(k_savedLanguage, "");
    // Runs after the saved id is read because an old setting, when there is one, replaces it.
    ImportOldLanguage();
    _fallbackStage = 0;
    bool started = false;
    while (self) {
        if (IsInitialized()) {
            co_await WaitForInitialized();
            Log::Info("LocalizationManager Initialized");
            co_return;
        }
        if (!_isLoadingStrings) {
            // Moves on only after a finished load that failed. For a Polish device without a
            // usable table, stage 0 loads Polish, stage 1 loads English, and a further failure
            // reaches the empty table. If English was the first choice, stage 1 goes straight to
            // the empty table.
            if (started && _lastLoadFailed) ++_fallbackStage;
            started = true;
            if (_fallbackStage == 0) {
                AutopickLanguage();
            } else if (_fallbackStage == 1 && _currentLanguage != c_defaultLanguage) {
                Log::Warning(Format("LocalizationManager : no valid table for {0}; falling back to English",
                                    ToText(_currentLanguage)));
                SwitchLanguage(c_defaultLanguage);
            } else {
                Log::Error("LocalizationManager : no valid string table; texts show their keys");
                MakeCurrent(c_defaultLanguage);
                _localizationDictionary = StringTable{};
                _loadedId.clear();
                _stringsLoaded = true;
                // Makes IsInitialized true without a valid table, so that everything waiting for
                // the manager is released. The continue goes back to that check at once, without
                // waiting a frame.
                _usingEmptyTable = true;
                continue;
            }
        }
        co_await engine::NextFrame{};
    }
}

// _stringsLoaded stays true after the first table, so the validity check is what turns this false
// during a later load, when StartLoad has emptied the dictionary.
bool LocalizationManager::IsInitialized() { return (_stringsLoaded && StringsAreValid()) || _usingEmptyTable; }

engine::Routine LocalizationManager::WaitForInitialized() {
    engine::Ref<LocalizationManager> self(this);
    Log::Info("WaitForInitialized " + gameObject()->name());
    while (self && !self->IsInitialized()) co_await engine::NextFrame{};
    if (self) Log::Info("IsInitialized true");
}

bool LocalizationManager::StringsAreValid() const {
    auto value = GetLocalizedValue(StringTable::kValidityKey);
    return value && *value == "1";
}

std::optional<std::string> LocalizationManager::GetLocalizedValue(std::string_view key) const {
    return _localizationDictionary.GetLocalizedValue(key);
}

bool LocalizationManager::LanguageIsSupported(Language language) const {
    return std::find(_supportedLanguages.begin(), _supportedLanguages.end(), language) != _supportedLanguages.end();
}

// Later rules override earlier ones: supported device language or the default, then Russian for
// certain locales, then the saved id, then the debug language in the editor. A Ukrainian device
// with nothing saved therefore gets Russian even if Ukrainian is supported, while a saved "en"
// gives English.
Language LocalizationManager::ChooseLanguage() const {
    Language device = SystemLanguageHelper::DeviceLanguage();
    Language language = LanguageIsSupported(device) ? device : c_defaultLanguage;
    if (SystemLanguageHelper::CurrentOperationSystemLocaleExistInLanguagesListForConvertToRussianSystemLanguage())
        language = Language::Russian;
    if (!_savedLanguageId.empty()) language = LanguageForIdString(_savedLanguageId);
    if (engine::Application::IsEditor() && _useDebugLanguage) language = _debugLanguage;
    return language;
}

void LocalizationManager::AutopickLanguage() { SwitchLanguage(ChooseLanguage()); }

void LocalizationManager::ImportOldLanguage() {
    std::string old = PlayerPrefs::GetString(k_oldLanguage, "");
    std::string id;
    if (old == "En") id = "en";
    else if (old == "Ru") id = "ru";
    else return;
    _savedLanguageId = id;
    PlayerPrefs::SetString(k_savedLanguage, id);
    // Clearing the old setting makes the import happen once; otherwise it would undo a later
    // choice of language at every start.
    PlayerPrefs::SetString(k_oldLanguage, "");
    PlayerPrefs::Save();
}

void LocalizationManager::MakeCurrent(Language language) {
    _currentLanguage = language;
    std::string id = LanguageIdStringForType(language);
    // Preferences are written only when the id differs, so repeated calls for the same language
    // cost no save.
    if (id != _savedLanguageId) {
        _savedLanguageId = id;
        PlayerPrefs::SetString(k_savedLanguage, id);
        PlayerPrefs::Save();
    }
}

void LocalizationManager::SwitchLanguage(Language language, Callback callback) {
    if (language != _currentLanguage) {
        // The language becomes current, and is stored, before its table is loaded. FinishLoad
        // reverts both if the table is unusable and an earlier one was kept.
        MakeCurrent(language);
        LoadStringsForLanguage(std::move(callback));
        return;
    }
    std::string id = LanguageIdStringForType(language);
    // The current language counts as settled only if its own table is in place and no load is
    // running or queued. After the empty-table fallback _loadedId is empty, so asking for English
    // again starts a new load instead of reporting success.
    bool settledOnCurrent = !_isLoadingStrings && !_pendingLoad && _stringsLoaded && _loadedId == id;
    if (settledOnCurrent) {
        if (callback) callback(true);
        return;
    }
    LoadStringsForLanguage(std::move(callback));
}

void LocalizationManager::LoadStringsForLanguage(Callback callback) {
    LoadStringsForLanguageId(LanguageIdStringForType(_currentLanguage), std::move(callback));
}

void LocalizationManager::LoadStringsForLanguageId(const std::string& id, Callback callback) {
    if (id.empty()) {
        if (callback) callback(false);
        return;
    }
    if (_isLoadingStrings) {
        // Joins the load of the same id; otherwise replaces any queued load, whose callers hear false.
        if (!_pendingLoad && id == _loadingId) {
            if (callback) _loadingCallbacks.push_back(std::move(callback));
            return;
        }
        // With "en" loading and "pl" queued, a request for "uk" drops "pl" and takes its place,
        // while another request for "pl" joins the queued one. The callbacks are moved out and the
        // queue reset before they are called, because a callback may itself ask for a language and
        // change the queue.
        if (_pendingLoad && _pendingLoad->first != id) {
            auto dropped = std::move(_pendingLoad->second);
            _pendingLoad.reset();
            for (auto& cb : dropped)
                if (cb) cb(false);
        }
        if (!_pendingLoad) _pendingLoad.emplace(id, std::vector<Callback>{});
        if (callback) _pendingLoad->second.push_back(std::move(callback));
        return;
    }
    if (callback) _loadingCallbacks.push_back(std::move(callback));
    StartLoad(id);
}

void LocalizationManager::StartLoad(const std::string& id) {
    _isLoadingStrings = true;
    _loadingId = id;
    // Keeps the last valid table for FinishLoad to restore. When a stale load is followed by a
    // queued one, the dictionary is already empty and fails the check, so the table kept earlier
    // survives: going from "en" to "pl" and then "uk" still leaves "en" to return to.
    if (!_usingEmptyTable && !_loadedId.empty() && StringsAreValid())
        _keptTable.emplace(_loadedId, std::move(_localizationDictionary));
    _localizationDictionary = StringTable{};
    _usingEmptyTable = false;
    StartRoutine(LoadRoutine(id));
}

// The id is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine LocalizationManager::LoadRoutine(std::string id) {
    engine::Ref<LocalizationManager> self(this);
    // The table arrives in a later frame, as from an asynchronous load.
    co_await engine::NextFrame{};
    if (!self) co_return;
    std::string path = StringTable::TablePath(_localizationFolderName, id, _baseStringsFileName);
    std::optional<StringTable> table;
    if (engine::Resources::Exists(path)) {
        if (auto asset = engine::Resources::Load<engine::TextAsset>(path)) {
            StringTable parsed;
            std::string error;
            if (StringTable::TryParse(asset->text, parsed, &error)) table = std::move(parsed);
            else Log::Error(Format("LocalizationManager : table {0} is not a JSON object ({1})", path, error));
        }
    } else {
        Log::Error(Format("LocalizationManager : no table at {0}", path));
    }
    // Reached with an empty optional too, when the table is missing or cannot be parsed, so that
    // the loading flag is cleared and the callers get their answer.
    FinishLoad(id, std::move(table));
}

void LocalizationManager::FinishLoad(const std::string& id, std::optional<StringTable> table) {
    // Taken out before anything else, since a queued load fills _loadingCallbacks again and the
    // callbacks themselves may start a new load.
    auto callbacks = std::move(_loadingCallbacks);
    _loadingCallbacks.clear();
    _isLoadingStrings = false;
    _loadingId.clear();
    if (_pendingLoad) {
        // A newer language was asked for meanwhile: this table is stale.
        auto [nextId, nextCallbacks] = std::move(*_pendingLoad);
        _pendingLoad.reset();
        _loadingCallbacks = std::move(nextCallbacks);
        // The queued load starts before the stale callers are told false, so a callback that asks
        // for a language finds a load running and joins or queues instead of starting a second
        // one.
        StartLoad(nextId);
        for (auto& cb : callbacks)
            if (cb) cb(false);
        return;
    }
    bool ok = table.has_value();
    if (ok) {
        _localizationDictionary = std::move(*table);
        _loadedId = id;
        _stringsLoaded = true;
    }
    // A table that parses but lacks the validity entry also counts as failed, which is what makes
    // Initialize move to its next fallback.
    _lastLoadFailed = !ok || !StringsAreValid();
    if (ok && !StringsAreValid())
        Log::Error(Format("LocalizationManager : table {0} lacks \"kStringsAreValid\": \"1\"", id));
    auto kept = std::move(_keptTable);
    _keptTable.reset();
    if (_lastLoadFailed && kept) {
        // A switch whose table is unusable: the previous language stays, stored and loaded.
        Log::Error(Format("LocalizationManager : the {0} table did not load; keeping {1}", id, kept->first));
        _localizationDictionary = std::move(kept->second);
        _loadedId = kept->first;
        // SwitchLanguage has already stored the new id, so it is put back: if "pl" fails after
        // "en", the current language and the saved setting both return to "en".
        MakeCurrent(LanguageForIdString(kept->first));
        ok = false;
    } else if (ok && !_lastLoadFailed) {
        // Raised before the callbacks run, so listening texts have been told of the new table by
        // the time a caller hears true.
        StringsDidChange.Invoke();
    }
    for (auto& cb : callbacks)
        if (cb) cb(ok);
}

// ---- LocalizationTextDataConfig ----

namespace {

constexpr std::pair<std::string_view, StoreType> kStoreNames[] = {
    {"AppStore", StoreType::AppStore},       {"GooglePlay", StoreType::GooglePlay},
    {"AppGallery", StoreType::AppGallery},   {"GalaxyStore", StoreType::GalaxyStore},
    {"YandexGames", StoreType::YandexGames},
};

}  // namespace

void from_json(const nlohmann::json& j, StoreTypeStringDictionary& dictionary) {
    // Starts empty so that reading into a used object leaves no texts from before. A bad entry
    // below is skipped on its own and the remaining stores are still read.
    dictionary._dictionary.clear();
    if (!j.is_object()) {
        Log::Error("StoreTypeStringDictionary : not an object; no texts");
        return;
    }
    for (const auto& item : j.items()) {
        const std::string& name = item.key();
        const nlohmann::json& text = item.value();
        const auto* store = std::find_if(std::begin(kStoreNames), std::end(kStoreNames),
                                         [&](const auto& entry) { return entry.first == name; });
        if (store == std::end(kStoreNames) || !text.is_string()) {
            Log::Error(Format("StoreTypeStringDictionary : {0} ({1}) skipped", name, engine::json::Quote(text)));
            continue;
        }
        dictionary._dictionary[store->second] = text.get<std::string>();
    }
}

void from_json(const nlohmann::json& j, LocalizationTextDataConfig& c) {
    engine::json::Read(j, "_key", c._key);
    // Without this member the dictionary keeps the value it had.
    if (j.is_object() && j.contains("_storeTypeStringDictionary"))
        c._storeTypeStringDictionary = j.at("_storeTypeStringDictionary").get<StoreTypeStringDictionary>();
}

// ---- LocalizedText ----

std::string LocalizedText::T(std::string_view key) {
    auto* manager = LocalizationManager::Instance();
    if (!manager) {
        Log::Error(Format("LocalizedText : no LocalizationManager for {0}", key));
        return std::string(key);
    }
    // A key without a translation gives an empty string, whereas a missing manager gives the key
    // itself.
    return manager->GetLocalizedValue(key).value_or("");
}

void LocalizedText::OnEnable() {
    // A non-zero token means already subscribed, which prevents a second subscription. The handler
    // captures this, so OnDisable has to remove it before the component goes away.
    if (!_changeToken) _changeToken = LocalizationManager::StringsDidChange.Add([this] { Relocalize(); });
    // Texts disabled during a language change catch up here.
    if (LocalizationManager::InstanceCreatedAndInitialized()) _localized ? Relocalize() : Localize();
}

void LocalizedText::OnDisable() {
    LocalizationManager::StringsDidChange.Remove(_changeToken);
    _changeToken = 0;
}

void LocalizedText::Relocalize() {
    // A text not yet localized has nothing to redo; its first pass belongs to OnEnable or
    // LocalizeWhenReady.
    if (!_localized) return;
    _localized = false;
    Localize();
}

void LocalizedText::Start() { StartRoutine(LocalizeWhenReady()); }

engine::Routine LocalizedText::LocalizeWhenReady() {
    engine::Ref<LocalizedText> self(this);
    co_await LocalizationManager::WaitForInstanceCreatedAndInitialized();
    // Covers texts enabled before the manager was ready. If OnEnable has translated the text
    // meanwhile, _localized makes this call do nothing.
    if (self) Localize();
}

void LocalizedText::Localize() {
    if (_localized) return;
    _localized = true;
    std::string ending = _addToTextEnding == PunctuationMark::TwoDots ? ":" : "";
    auto translate = [&](std::string key) {
        // A configured key replaces the one taken from the component, for both kinds of text.
        if (_localizationTextDataConfig) key = _localizationTextDataConfig->GetKey();
        return T(key) + ending;
    };
    if (auto* text = GetComponent<engine::Text>()) {
        // The text shown at the first pass is the key. It is remembered because SetText overwrites
        // it with the translation, which would be useless as a key after a language change.
        if (_textKey.empty()) _textKey = text->text();
        text->SetText(translate(_textKey));
    }
    if (auto* label = GetComponent<engine::WorldText>()) {
        if (_labelKey.empty()) _labelKey = label->text();
        label->SetText(translate(_labelKey));
    }
}

// ---- LocalizedImage ----

void LocalizedImage::Start() { StartRoutine(Run()); }

engine::Routine LocalizedImage::Run() {
    engine::Ref<LocalizedImage> self(this);
    co_await LocalizationManager::WaitForInstanceCreatedAndInitialized();
    if (!self) co_return;
    auto* image = GetComponent<engine::Image>();
    if (!image) co_return;
    auto* manager = LocalizationManager::Instance();
    Language language = manager->CurrentLanguage();
    if (!_localizedImages.empty()) {
        auto found = _localizedImages.find(language);
        // With a non-empty map that lacks the current language, the sprite is set to null rather
        // than left as it was.
        image->SetSprite(found != _localizedImages.end() ? found->second : nullptr);
        Log::Info("LocalizedImage : " + ToText(language));
    }
    // Runs after the map, so when both are configured the sprite from resources is the one that
    // stays. Its name is the base name followed by the language id.
    if (_useResources) {
        image->SetEnabled(true);
        image->SetSprite(engine::LoadSprite(_imageBaseName + manager->LanguageIdForCurrentLocale()));
    }
}

// ---- RuWordEndingMaker ----

RuWordEndingMaker::TypeOfEnding RuWordEndingMaker::FormOf(int count) {
    // Widened before negating because the negative of the smallest int does not fit in an int.
    long long n = count < 0 ? -static_cast<long long>(count) : count;
    long long lastTwo = n % 100, last = n % 10;
    // The last digit decides, except for the teens: 21 takes the first form and 23 the second, but
    // 11 and 12 to 14 fall through to the third, as do 0, 5 and 111.
    if (last == 1 && lastTwo != 11) return TypeOfEnding::Ending1_21_31_etc;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return TypeOfEnding::Ending2_3_4_22_23_24_etc;
    return TypeOfEnding::Ending5to20_25to30_etc;
}

std::string RuWordEndingMaker::GetWordByCount(int count) const {
    return GetWordWithEndingByCount(_wordWithoutEndingPart, _endingPartsDict, count);
}

std::string RuWordEndingMaker::GetWordWithEndingByCount(const std::string& stem,
                                                        const RuWordEndingsDictionary& endings, int count) {
    // A wrong number of endings is logged but does not stop the call; if the needed form is
    // missing, the bare stem is returned.
    if (endings.size() != 3)
        Log::Error(
            "Set 3 Values to dictionary endingPartsDict! (Example: for word Спичка you need set wordWithoutEndingPart "
            "= Спич and values 'ка' 'ки' 'ек')");
    auto found = endings.find(FormOf(count));
    return stem + (found != endings.end() ? found->second : std::string());
}

void RuWordEndingMaker::LogSamples() {
    using E = TypeOfEnding;
    const RuWordEndingsDictionary sticks{{E::Ending1_21_31_etc, "ка"},
                                         {E::Ending2_3_4_22_23_24_etc, "ки"},
                                         {E::Ending5to20_25to30_etc, "ек"}};
    // The first form has an empty ending but still needs its entry, because three are expected: 1
    // gives "Квадрат", 2 gives "Квадрата" and 5 gives "Квадратов".
    const RuWordEndingsDictionary squares{
        {E::Ending1_21_31_etc, ""}, {E::Ending2_3_4_22_23_24_etc, "а"}, {E::Ending5to20_25to30_etc, "ов"}};
    for (const auto& [stem, endings] : {std::pair{"Спич", sticks}, std::pair{"Квадрат", squares}})
        for (int count = 0; count < 40; ++count)
            Log::Info(Format("count = {0} : {1}", count, GetWordWithEndingByCount(stem, endings, count)));
}

void from_json(const nlohmann::json& j, RuWordEndingMaker& maker) {
    engine::json::Read(j, "_wordWithoutEndingPart", maker._wordWithoutEndingPart);
    if (const auto* endings = engine::json::Find(j, "_endingPartsDict"); endings && endings->is_array()) {
        int form = 0;
        for (const auto& ending : *endings) {
            if (form > 2) break;
            // The array position is the form, so the order of the endings matters. An element that
            // is not a string is skipped but still counted, which keeps the following endings on
            // their own forms; elements after the third are ignored.
            if (ending.is_string()) maker._endingPartsDict[static_cast<RuWordEndingMaker::TypeOfEnding>(form)] = ending;
            ++form;
        }
    }
}

}  // namespace Shell
