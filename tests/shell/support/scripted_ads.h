/*
 * Lets a test play the advertising network by hand. The code under test drives the IAdsProvider
 * side, while the test calls Load and Close to send events back through the listener that
 * Initialize stored. Initialize has to come first, because the listener is null until then.
 */
#pragma once
// An advertising back end for tests: it starts at once, an advert is ready once Load says so,
// and every call is written to a shared log.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ads/ads_manager.h"

namespace shell_test {

using Kestrova::Runtime::Managers::Ads::AdType;
using Kestrova::Runtime::Managers::Ads::IAdsListener;
using Kestrova::Runtime::Managers::Ads::IAdsProvider;
using Kestrova::Runtime::Managers::Ads::ToText;

class ScriptedProvider : public IAdsProvider {
public:
    // The log is held by reference, so it must outlive the provider.
    explicit ScriptedProvider(std::vector<std::string>& log) : log_(log) {}

    void Initialize(IAdsListener* listener, std::function<void(bool)> completion) override {
        listener_ = listener;
        completion(true);
    }
    void UpdateAdTrackingConsent(bool) override {}
    void PreloadAd(AdType t, const std::string& p) override { log_.push_back("preload " + ToText(t) + " " + p); }
    // A pair never loaded is inserted as false, so it reads as not ready.
    bool AdIsReadyForShow(AdType t, const std::string& p) override { return ready_[{t, p}]; }
    void ShowAd(AdType t, const std::string& p) override {
        log_.push_back("show " + ToText(t) + " " + p);
        // Showing uses up a loaded advert until the next Load; a bottom banner stays ready.
        if (t != AdType::BannerBottom) ready_[{t, p}] = false;
    }
    void HideBanner(const std::string&) override { log_.push_back("hide"); }
    int CurrentBannerHeight() override { return 50; }

    void Load(AdType t, const std::string& p) {
        // The flag is set before the callback, so a listener asking about readiness from inside it
        // gets true.
        ready_[{t, p}] = true;
        listener_->OnAdDidFinishLoading(t, true, p);
    }
    void Close(AdType t, bool finished, const std::string& p) { listener_->OnAdDidClose(t, finished, p); }

private:
    std::vector<std::string>& log_;
    IAdsListener* listener_ = nullptr;
    std::map<std::pair<AdType, std::string>, bool> ready_;
};

}  // namespace shell_test
