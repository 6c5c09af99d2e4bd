#pragma once
// Switches the screens consult about adverts, and the configuration bundle the ads and analytics
// helpers read.

#include "shell/core/app_config.h"

namespace Shell {

class AppConfigHelper {
public:
    static constexpr const char* c_firstLevelToShowInterstitialKey = "first_level_to_show_interstitial";

    static bool BannerAdEnabled() { return true; }
    // The remote value; 1 when it is absent or no integer.
    static int GetFirstLevelToShowInterstitial();

    // The settings manager's bundle; without a settings manager (logged) the shared bundle at its
    // default path, or defaults.
    static const AppConfigData& GetAppConfigData();
};

}  // namespace Shell
