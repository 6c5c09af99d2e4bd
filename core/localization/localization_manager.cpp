/*
 * Picks a language, loads its table through one asynchronous request at a time and answers lookups
 * from the last table that parsed. Start runs a routine that calls SwitchLanguage until a table is
 * in; later switches take the same path through LoadStringsForLanguageId. OnTableLoaded ends each
 * load: it stores the table, frees the asset, runs the waiting callbacks and starts the request
 * that was held back. The loading flag and the ids of the loaded and loading tables tie these
 * steps together.
 */
#include "core/localization/localization_manager.h"

#include <algorithm>

#include "engine/platform/prefs.h"

namespace Kestrova::Runtime::Localization {

namespace {
// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would match everywhere and never end, hence the early
// return.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}
}  // namespace

void LocalizationManager::Start() {
    StartRoutine(LoadUntilReady());
}

engine::Routine LocalizationManager::LoadUntilReady() {
    // Read before the loop, because ChooseLanguage and SwitchLanguage both look at the saved id.
    savedLanguageId_ = engine::PlayerPrefs::GetString(k_savedLanguage, "");
    while (!stringsLoaded_) {
        // A failed load clears the loading flag but leaves stringsLoaded_ false, so the next frame
        // asks again.
        if (!isLoadingStrings_) SwitchLanguage(ChooseLanguage());
        co_await engine::NextFrame{};
    }
}

bool LocalizationManager::IsReady() const {
    // stringsLoaded_ stays true once a table has parsed, yet a later load without an asset can
    // drop the table, so the table is checked too.
    return stringsLoaded_ && localizationDictionary_ && localizationDictionary_->IsValid();
}

bool LocalizationManager::LanguageIsSupported(SystemLanguage language) const {
    return std::ranges::find(supportedLanguages, language) != supportedLanguages.end();
}

SystemLanguage LocalizationManager::ChooseLanguage() const {
    SystemLanguage device = DeviceLanguage();
    // Later choices overwrite earlier ones: an unsupported Polish device gives English, and a
    // saved "ru" then makes it Russian.
    SystemLanguage language = LanguageIsSupported(device) ? device : c_defaultLanguage;
    if (!savedLanguageId_.empty()) language = LanguageForIdString(savedLanguageId_);
    if (useDebugLanguage) language = debugLanguage;
    return language;
}

std::string LocalizationManager::TableAddress(std::string_view languageId) const {
    return StringTable::TablePath(localizationFolderName, languageId, baseStringsFileName) +
           ".json";
}

std::optional<std::string> LocalizationManager::GetLocalizedValue(std::string_view key) const {
    if (!localizationDictionary_) return std::string(key);
    return localizationDictionary_->GetLocalizedValue(key);
}

std::string LocalizationManager::GetLocalizedStringWithQtyEnding(std::string_view key,
                                                                 int qty) const {
    std::string text = GetLocalizedValue(key).value_or("");
    size_t open = text.find('[');
    size_t close = text.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return text;
    // The brackets belong to the sub-key. With "%d [kLevel]", "[kLevel]" = "level-levels", English
    // and a count of 3, the text becomes "3 [kLevel]" and then "3 levels".
    std::string subKey = text.substr(open, close - open + 1);
    // A missing plural entry comes back as its own key, which then serves as the form; only a
    // value that is not a text, or one with nothing between the dashes, yields no forms.
    std::vector<std::string> forms =
        StringTable::SplitForms(GetLocalizedValue(subKey).value_or(""));
    ReplaceAll(text, "%d", std::to_string(qty));
    if (forms.empty()) {
        engine::Log::Warning(
            engine::Format("LocalizationManager : The plural entry {0} has no forms", subKey));
        return text;
    }
    ReplaceAll(text, subKey, PluralFormForCount(currentLanguage_, qty, forms));
    return text;
}

void LocalizationManager::SwitchLanguage(SystemLanguage language,
                                         std::function<void(bool)> callback) {
    std::string id = LanguageIdStringForType(language);
    if (language != currentLanguage_) {
        currentLanguage_ = language;
        // At start-up with a saved "ru" the id is the same, so nothing is written to the
        // preferences.
        if (id != savedLanguageId_) {
            engine::PlayerPrefs::SetString(k_savedLanguage, id);
            engine::PlayerPrefs::Save();
            savedLanguageId_ = id;
        }
    } else if (stringsLoaded_ && loadedId_ == id && !isLoadingStrings_) {
        // Taken only when nothing is in flight, since a running load could still replace the
        // table; otherwise the request goes on to be joined or queued.
        if (callback) callback(true);
        return;
    }
    LoadStringsForLanguageId(id, std::move(callback));
}

void LocalizationManager::LoadStringsForLanguage(SystemLanguage language,
                                                 std::function<void(bool)> callback) {
    LoadStringsForLanguageId(LanguageIdStringForType(language), std::move(callback));
}

void LocalizationManager::LoadStringsForLanguageId(const std::string& id, Callback callback) {
    if (isLoadingStrings_) {
        if (id == loadingId_) {
            if (callback) loadingCallbacks_.push_back(std::move(callback));
            return;
        }
        // One request can wait. With "ru" loading, asking for "de" and then "fr" answers the "de"
        // callback with false here, and "fr" runs after "ru".
        if (pendingLoad_ && pendingLoad_->second) pendingLoad_->second(false);
        pendingLoad_.emplace(id, std::move(callback));
        return;
    }
    if (id.empty()) {
        if (callback) callback(false);
        return;
    }
    // State and callback are set before the request goes out, so OnTableLoaded finds them however
    // early it runs.
    isLoadingStrings_ = true;
    loadingId_ = id;
    if (callback) loadingCallbacks_.push_back(std::move(callback));
    auto handle = engine::Addressables::LoadAssetAsync<engine::TextAsset>(TableAddress(id));
    engine::Ref<LocalizationManager> self(this);
    handle.OnCompleted([self](engine::AssetHandle<engine::TextAsset>& done) {
        if (self) {
            self->OnTableLoaded(done);
        } else {
            // The manager is gone, so the handle is released here in place of OnTableLoaded.
            engine::Addressables::Release(done);
        }
    });
}

void LocalizationManager::OnTableLoaded(engine::AssetHandle<engine::TextAsset>& handle) {
    bool ok = false;
    if (!handle.succeeded()) {
        engine::Log::Error("Failed to load localized text file");
    } else if (!handle.result()) {
        localizationDictionary_.reset();
    } else {
        StringTable table;
        std::string error;
        if (StringTable::TryParse(handle.result()->text, table, &error)) {
            localizationDictionary_ = std::move(table);
            stringsLoaded_ = true;
            // Set only after a successful parse, so asking again for a language whose load failed
            // starts a new load instead of answering true.
            loadedId_ = loadingId_;
            ok = true;
        } else {
            engine::Log::Error(
                engine::Format("LocalizationManager : The table {0} is not a JSON object ({1}); "
                               "the previous table stays",
                               handle.key(), error));
        }
    }
    engine::Addressables::Release(handle);
    // The list is moved out and the loading state cleared before the callbacks run, so a callback
    // can start a new load without changing the list being walked.
    std::vector<Callback> callbacks = std::move(loadingCallbacks_);
    loadingCallbacks_.clear();
    isLoadingStrings_ = false;
    loadingId_.clear();
    for (Callback& callback : callbacks) callback(ok);
    // If a callback did start a load, the held request stays put until that load ends.
    if (pendingLoad_ && !isLoadingStrings_) {
        auto [id, callback] = std::move(*pendingLoad_);
        pendingLoad_.reset();
        LoadStringsForLanguageId(id, std::move(callback));
    }
}

}  // namespace Kestrova::Runtime::Localization
