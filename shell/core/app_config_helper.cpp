/*
 * Answers the advert threshold from remote configuration and hands out the app configuration
 * bundle, each with a fallback for when its source has nothing to give.
 */
#include "shell/core/app_config_helper.h"

#include "core/cloud/firebase_manager.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "shell/core/settings_manager.h"

namespace Shell {

int AppConfigHelper::GetFirstLevelToShowInterstitial() {
    using Rezuvoro::Managers::ZubFirebase::FirebaseManager;
    const auto [level, found] =
        FirebaseManager::Instance().remoteConfigWrapper().GetConfigInt(c_firstLevelToShowInterstitialKey);
    return found ? level : 1;
}

const AppConfigData& AppConfigHelper::GetAppConfigData() {
    if (SettingsManager* settings = SettingsManager::Instance()) return settings->GetAppConfigData();
    engine::Log::Warning("AppConfigHelper : no SettingsManager; reading the app config directly");
    if (auto shared = engine::Resources::LoadConfig<AppConfigData>(SettingsManager::c_appConfigPath)) return *shared;
    // A function-local static outlives the call, so the returned reference stays valid; it is
    // built on the first call that reaches this line.
    static const AppConfigData defaults;
    return defaults;
}

}  // namespace Shell
