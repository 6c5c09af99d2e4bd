/*
 * Builds analytics events for what happens in the game and passes them to a set of senders behind
 * one static service. Initialize makes the service from the caller's input and the app config;
 * before it, and after Shutdown, sends are dropped. The TryLog methods first claim a mark in the
 * player preferences and go on only if it was free. TryLogFirstLaunch also stores the time from
 * which TryLogGameEndTimeInDays measures, so it has to run earlier for the span to mean anything.
 */
#include "shell/core/analytics_helper.h"

#include <cstdio>

#include "core/analytics/app_metrica_sender.h"
#include "core/analytics/firebase_analytics_sender.h"
#include "core/persistence/player_prefs_helper.h"
#include "core/persistence/save_service.h"
#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "shell/core/app_config_helper.h"
#include "shell/core/localization_manager.h"

namespace Shell {

namespace {
using engine::Format;
using engine::Log;
using Kestrova::DateTime;
using Kestrova::Runtime::Utils::PlayerPrefsHelper;

// The shell manager's language; without one (logged) the default language.
std::string LanguageIdForCurrentLocale() {
    // The language is asked for at each send and not cached here.
    if (const LocalizationManager* manager = LocalizationManager::Instance()) return manager->LanguageIdForCurrentLocale();
    Log::Error("AnalyticsServiceExtensions : no LocalizationManager; default language suffix used");
    return LocalizationManager::LanguageIdStringForType(LocalizationManager::c_defaultLanguage);
}

// Gives each count a mark of its own: "k_level_start_" and 12 make "k_level_start_12".
std::string Key(const char* prefix, int total) { return Format("{0}{1}", prefix, total); }
std::string Text(int value) { return Format("{0}", value); }
}  // namespace

AnalyticsHelper::InputData AnalyticsHelper::s_inputData;
// Null is the "not initialized" state that IsInitialized reports and the send methods test.
std::shared_ptr<Rezuvoro::Analytics::AnalyticsService> AnalyticsHelper::s_analyticsService;

void AnalyticsHelper::Initialize(const InputData& inputData) {
    using namespace Rezuvoro::Analytics;
    s_inputData = inputData;
    // A second Initialize replaces the service here and builds a fresh set of senders.
    s_analyticsService =
        std::make_shared<AnalyticsService>(std::make_shared<Kestrova::Runtime::Services::PlayerPrefsSaveService>());

    std::vector<std::shared_ptr<IAnalyticsSender>> senders;
    // With the switch off, the input is not even looked up, so its absence logs no error.
    if (AppConfigHelper::GetAppConfigData().Common().EnableFirebaseInitialization()) {
        std::shared_ptr<FirebaseSenderInputData> cloud;
        if (s_inputData.TryGetSenderInputData(cloud))
            senders.push_back(std::make_shared<FirebaseAnalyticsSender>(s_inputData.userAge, cloud->trackAdRevenue));
        else
            Log::Error("FirebaseSenderInputData not exist in s_senderInputDatas list!");
    }
    // No config switch guards this sender; it depends only on its input being in the list.
    std::shared_ptr<AppMetricaSenderInputData> metrics;
    if (s_inputData.TryGetSenderInputData(metrics)) {
        senders.push_back(AppMetricaSender::Create(metrics->apiKey, metrics->trackAdRevenue, s_inputData.isFirstLaunch,
                                                   metrics->sessionTimeout, metrics->enableLogs));
    } else {
        Log::Error("AppMetricaSenderInputData not exist in s_senderInputDatas list!");
    }
    // Runs even when no sender could be built, so IsInitialized is true with an empty list too.
    s_analyticsService->Initialize(senders);
}

// The once-only marks live in the preferences and are not cleared, so a later Initialize does not
// make those events go out again.
void AnalyticsHelper::Shutdown() {
    s_analyticsService.reset();
    s_inputData = {};
}

void AnalyticsHelper::SendEvent(const std::string& eventName) {
    if (s_analyticsService) s_analyticsService->SendEvent(eventName, false);
}

void AnalyticsHelper::SendEvent(const std::string& eventName, const Parameters& parameters) {
    if (s_analyticsService) s_analyticsService->SendEvent(eventName, parameters, false);
}

void AnalyticsHelper::SendEventWithLocaleSuffix(const std::string& eventName) {
    // The service is tested before the language is looked up, so a dropped event does not log a
    // missing LocalizationManager.
    if (s_analyticsService) AnalyticsServiceExtensions::SendEventWithLocaleSuffix(*s_analyticsService, eventName);
}

void AnalyticsHelper::SendEventWithLocaleSuffix(const std::string& eventName, const Parameters& parameters) {
    if (s_analyticsService)
        AnalyticsServiceExtensions::SendEventWithLocaleSuffix(*s_analyticsService, eventName, parameters);
}

// Asking uses the mark up: the first call for a key answers true and the next one false. Call it
// only when the event is about to be sent.
bool AnalyticsHelper::canLogEventOnlyOneTimeWithKey(const std::string& key) {
    if (PlayerPrefsHelper::GetBool(key, false)) return false;
    PlayerPrefsHelper::SetBool(key, true);
    return true;
}

void AnalyticsHelper::LogFirebaseRemoteConfigLoaded() { SendEvent(Event::fbRemoteConfigLoaded); }

void AnalyticsHelper::TryLogFirstLaunch() {
    if (!canLogEventOnlyOneTimeWithKey(k_firstLaunch)) return;
    Log::Info("AnalyticsHelper : LogFirstLaunch");
    // Stored behind the mark, so later launches cannot overwrite the first launch time.
    PlayerPrefsHelper::SetDateTime(k_firstLaunchTime, DateTime::Now());
    SendEvent(Event::FIRST_LAUNCH);
}

// The key holds only the count, not the game type or level: once a start was reported with 5
// levels complete, any other start at 5 is skipped.
void AnalyticsHelper::TryLogLevelStart(const LevelData& levelData, int totalLevelsComplete) {
    if (!canLogEventOnlyOneTimeWithKey(Key(k_levelStart, totalLevelsComplete))) return;
    Log::Info(Format("AnalyticsHelper : LogLevelStart {0}", totalLevelsComplete));
    SendEvent(Event::LEVEL_START, {{Parameter::TOTAL_COMPLETE, Text(totalLevelsComplete)},
                                   {Parameter::TYPE, LogicGameTypeName(levelData.logicGameType())},
                                   {Parameter::N, Text(levelData.indexInTheListOfThisTypeOfGame())}});
}

// Its prefix differs from that of the level start, so both can be reported for the same count.
void AnalyticsHelper::TryLogLevelComplete(const LevelData& levelData, int totalLevelsComplete) {
    if (!canLogEventOnlyOneTimeWithKey(Key(k_levelComplete, totalLevelsComplete))) return;
    Log::Info(Format("AnalyticsHelper : LogLevelComplete {0}", totalLevelsComplete));
    SendEvent(Event::LEVEL_COMPLETE, {{Parameter::TOTAL_COMPLETE, Text(totalLevelsComplete)},
                                      {Parameter::TYPE, LogicGameTypeName(levelData.logicGameType())},
                                      {Parameter::N, Text(levelData.indexInTheListOfThisTypeOfGame())}});
}

void AnalyticsHelper::TryLogLevelSkip(LogicGameType logicGameType, int totalLevelsComplete) {
    if (!canLogEventOnlyOneTimeWithKey(Key(k_levelSkip, totalLevelsComplete))) return;
    Log::Info(Format("AnalyticsHelper : LogLevelSkip {0}", totalLevelsComplete));
    SendEvent(Event::SKIP_LEVEL, {{Parameter::TOTAL_COMPLETE, Text(totalLevelsComplete)},
                                  {Parameter::TYPE, LogicGameTypeName(logicGameType)}});
}

// This prefix has no trailing underscore: a count of 7 is marked as "LIKE_LEVEL7". Changing the
// prefix would orphan the stored marks and let those likes be reported again.
void AnalyticsHelper::TryLogLikeLevel(LogicGameType logicGameType, int totalLevelsComplete) {
    if (!canLogEventOnlyOneTimeWithKey(Key(k_likeLevel, totalLevelsComplete))) return;
    Log::Info(Format("AnalyticsHelper : LogLikeLevel {0}", totalLevelsComplete));
    SendEvent(Event::LIKE_LEVEL, {{Parameter::TOTAL_COMPLETE, Text(totalLevelsComplete)},
                                  {Parameter::TYPE, LogicGameTypeName(logicGameType)}});
}

// Has no mark, so it reports every time it is called.
void AnalyticsHelper::LogPlayerSawPuzzleRule(LogicGameType logicGameType) {
    const std::string type = LogicGameTypeName(logicGameType);
    Log::Info(Format("AnalyticsHelper : LogPlayerSawPuzzleRule {0}", type));
    SendEvent(Event::PLAYER_SAW_PUZZLE_RULE, {{Parameter::TYPE, type}});
}

void AnalyticsHelper::TryLogGameEndTimeInDays(bool testInMinuts) {
    const DateTime now = DateTime::Now();
    Log::Info(Format("AnalyticsHelper : TryLogGameEndTimeInDays {0}", Kestrova::FormatInvariantDateTime(now)));
    if (!canLogEventOnlyOneTimeWithKey(k_endGameTime)) return;
    // Without a stored first launch the fallback is the same now, which makes the span 0 and the
    // reported value zero.
    const DateTime firstLaunch = PlayerPrefsHelper::GetDateTime(k_firstLaunchTime, now);
    const double spanMs = static_cast<double>(now.unixMilliseconds() - firstLaunch.unixMilliseconds());
    const bool minutes = testInMinuts && engine::Application::IsEditor();
    // Milliseconds per minute or per day: 36 hours are 129600000 ms, and divided by 86400000 that
    // gives 1.5 days.
    const double value = spanMs / (minutes ? 60000.0 : 86400000.0);
    Log::Info(Format("AnalyticsHelper : days {0}", value));
    SendEvent(Event::GAME_END_TIME_IN_DAYS, {{Parameter::DAYS, FormatDays(value)}});
}

std::string AnalyticsHelper::FormatDays(double value) {
    char buffer[64];
    // %f follows LC_NUMERIC, the process's current culture.
    const int n = std::snprintf(buffer, sizeof buffer, "%.1f", value);
    // snprintf returns the length the full text needs, so a result of 64 or more means it was cut
    // short and a negative one means an error; both give "0.0".
    return n > 0 && static_cast<size_t>(n) < sizeof buffer ? std::string(buffer, static_cast<size_t>(n)) : "0.0";
}

void AnalyticsServiceExtensions::SendEventWithLocaleSuffix(Rezuvoro::Analytics::AnalyticsService& service,
                                                           const std::string& eventName) {
    // The service comes by reference, so testing for null is left to the caller, as
    // AnalyticsHelper does.
    service.SendEvent(eventName + "_" + LanguageIdForCurrentLocale(), false);
}

void AnalyticsServiceExtensions::SendEventWithLocaleSuffix(Rezuvoro::Analytics::AnalyticsService& service,
                                                           const std::string& eventName,
                                                           const AnalyticsHelper::Parameters& parameters) {
    service.SendEvent(eventName + "_" + LanguageIdForCurrentLocale(), parameters, false);
}

}  // namespace Shell
