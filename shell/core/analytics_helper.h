#pragma once
// The shell's analytics: the events and parameters the screens report, most of them once for a
// given number of completed levels.
//
//   AnalyticsHelper::InputData input;
//   input.userAge = 20;
//   input.senderInputDatas.push_back(std::make_shared<FirebaseSenderInputData>(true));
//   AnalyticsHelper::Initialize(input);
//   AnalyticsHelper::TryLogLevelStart(level, totalCompleted);
//
// A once-only mark is stored (without flushing) before the event goes out, so an event dropped
// before Initialize is not sent later. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/analytics/analytics_service.h"
#include "shell/core/logic_games_catalogue.h"

namespace Shell {

class AnalyticsHelper {
public:
    using Parameters = Rezuvoro::Analytics::AnalyticsParameters;

    class SenderInputData {
    public:
        virtual ~SenderInputData() = default;
    };

    class InputData {
    public:
        int32_t userAge = 0;
        bool isFirstLaunch = false;
        std::vector<std::shared_ptr<SenderInputData>> senderInputDatas;

        // The first entry that is a T.
        template <class T>
        bool TryGetSenderInputData(std::shared_ptr<T>& senderInputData) const {
            for (const auto& entry : senderInputDatas) {
                if (auto typed = std::dynamic_pointer_cast<T>(entry)) {
                    senderInputData = std::move(typed);
                    return true;
                }
            }
            senderInputData.reset();
            return false;
        }
    };

    struct Event {
        static constexpr const char* fbRemoteConfigLoaded = "fb_remote_config_loaded";
        static constexpr const char* FIRST_LAUNCH = "FIRST_LAUNCH";
        static constexpr const char* LEVEL_START = "LEVEL_START";
        static constexpr const char* LEVEL_COMPLETE = "LEVEL_COMPLETE";
        static constexpr const char* SKIP_LEVEL = "SKIP_LEVEL";
        static constexpr const char* LIKE_LEVEL = "LIKE_LEVEL";
        static constexpr const char* PLAYER_SAW_PUZZLE_RULE = "PLAYER_SAW_PUZZLE_RULE";
        static constexpr const char* GAME_END_TIME_IN_DAYS = "GAME_END_TIME_IN_DAYS";
    };

    struct Parameter {
        static constexpr const char* TOTAL_COMPLETE = "TOTAL_COMPLETE";
        static constexpr const char* TYPE = "TYPE";
        static constexpr const char* N = "N";
        static constexpr const char* DAYS = "DAYS";
    };

    static constexpr const char* k_firstLaunch = "k_first_launch";
    static constexpr const char* k_firstLaunchTime = "k_first_launch_time";
    static constexpr const char* k_levelStart = "k_level_start_";
    static constexpr const char* k_levelComplete = "k_level_complete_";
    static constexpr const char* k_levelSkip = "k_level_skip_";
    static constexpr const char* k_likeLevel = "LIKE_LEVEL";
    static constexpr const char* k_endGameTime = "k_end_game_time";

    // Builds the fan-out: the cloud sender (when the app config enables the cloud SDK), then
    // the metrics sender. A missing sender input is logged and that sender left out.
    static void Initialize(const InputData& inputData);
    static bool IsInitialized() { return s_analyticsService != nullptr; }
    // Releases the fan-out and its senders, as at the end of a run.
    static void Shutdown();

    // Dropped before Initialize.
    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, const Parameters& parameters);
    static void SendEventWithLocaleSuffix(const std::string& eventName);
    static void SendEventWithLocaleSuffix(const std::string& eventName, const Parameters& parameters);

    static void LogFirebaseRemoteConfigLoaded();
    static void TryLogFirstLaunch();
    static void TryLogLevelStart(const LevelData& levelData, int totalLevelsComplete);
    static void TryLogLevelComplete(const LevelData& levelData, int totalLevelsComplete);
    static void TryLogLevelSkip(LogicGameType logicGameType, int totalLevelsComplete);
    static void TryLogLikeLevel(LogicGameType logicGameType, int totalLevelsComplete);
    static void LogPlayerSawPuzzleRule(LogicGameType logicGameType);
    // testInMinuts counts minutes instead of days, in the editor only.
    static void TryLogGameEndTimeInDays(bool testInMinuts);

    // "0.0" with the decimal separator of the process's numeric locale.
    static std::string FormatDays(double value);

private:
    // True, storing the mark, when the key was not marked yet.
    static bool canLogEventOnlyOneTimeWithKey(const std::string& key);

    static InputData s_inputData;
    static std::shared_ptr<Rezuvoro::Analytics::AnalyticsService> s_analyticsService;
};

class FirebaseSenderInputData : public AnalyticsHelper::SenderInputData {
public:
    explicit FirebaseSenderInputData(bool trackAdRevenue = false) : trackAdRevenue(trackAdRevenue) {}
    bool trackAdRevenue;
};

class AppMetricaSenderInputData : public AnalyticsHelper::SenderInputData {
public:
    AppMetricaSenderInputData() = default;
    AppMetricaSenderInputData(bool trackAdRevenue, std::string apiKey, int32_t sessionTimeout, bool enableLogs)
        : trackAdRevenue(trackAdRevenue), apiKey(std::move(apiKey)), sessionTimeout(sessionTimeout),
          enableLogs(enableLogs) {}
    bool trackAdRevenue = false;
    std::string apiKey;
    int32_t sessionTimeout = 0;
    bool enableLogs = false;
};

// Events named after the current language: "SKIP_LEVEL" goes out as "SKIP_LEVEL_ru".
class AnalyticsServiceExtensions {
public:
    static void SendEventWithLocaleSuffix(Rezuvoro::Analytics::AnalyticsService& service,
                                          const std::string& eventName);
    static void SendEventWithLocaleSuffix(Rezuvoro::Analytics::AnalyticsService& service,
                                          const std::string& eventName,
                                          const AnalyticsHelper::Parameters& parameters);
};

}  // namespace Shell
