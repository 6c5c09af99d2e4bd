/*
 * Stands in for an advertising SDK on the desktop by drawing its own adverts and reporting on them
 * as a real one would. Core does the work: Load waits out a delay and sets a ready flag, Show uses
 * that flag and builds an overlay, and the overlay's end is reported and may start the next load.
 * Reports travel as jobs through the main-thread queue and read the listener pointers when they
 * run. Jobs hold Core weakly, so those still waiting do nothing once it is gone. Loads and shows
 * are refused until initialization has succeeded.
 */
#include "core/ads/desktop_ad_mediation_sdk.h"

#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/events/device_events_manager.h"
#include "core/ui/safe_area.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace Kestrova::Runtime::Managers::Ads {

namespace {

// The values index ready_ and autoCache_, so they must stay consecutive from 0, with kKinds as the
// array size.
enum Kind { kInterstitial = 0, kBanner = 1, kRewarded = 2, kKinds = 3 };

// Splits a bit mask into kinds. The general banner bit and the bottom banner bit mean the same
// kind here, so a mask with both still yields one kBanner. Other bits are ignored.
std::vector<Kind> KindsOf(int adTypes) {
    std::vector<Kind> kinds;
    if (adTypes & MediationAdTypes::Interstitial) kinds.push_back(kInterstitial);
    if (adTypes & (MediationAdTypes::Banner | MediationAdTypes::BannerBottom))
        kinds.push_back(kBanner);
    if (adTypes & MediationAdTypes::RewardedVideo) kinds.push_back(kRewarded);
    return kinds;
}

// For calls that make sense for one kind only: a mask of interstitial and rewarded, or one with no
// known bit, gives nullopt.
std::optional<Kind> KindOf(int adTypes) {
    std::vector<Kind> kinds = KindsOf(adTypes);
    if (kinds.size() != 1) return std::nullopt;
    return kinds.front();
}

const char* FormatName(Kind kind) {
    switch (kind) {
        case kInterstitial:
            return "Interstitial";
        case kBanner:
            return "Banner";
        default:
            return "RewardedVideo";
    }
}

// The advert and the close guard use this order, and the banner strip uses one less.
constexpr int kAdvertSortingOrder = 32000;
constexpr engine::Color kPanelColor{0.08f, 0.08f, 0.1f, 1};
constexpr engine::Color kCloseColor{0.3f, 0.3f, 0.34f, 1};

// Anchors are fractions of the parent, and the size is added to the area they span: anchors {0, 0}
// and {1, 1} with size {0, 0} fill the parent, while two equal anchors make the size absolute.
engine::RectTransform* AddRect(const std::string& name, engine::Transform* parent,
                               engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                               engine::Vector2 size, engine::Vector2 position) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

void AddLabel(engine::Transform* parent, const std::string& text, int fontSize) {
    auto* label = AddRect("Text", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0})
                      ->gameObject()
                      ->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(engine::Color::White());
    // The text takes no touches, leaving them to the panel or button around it.
    label->SetRaycastTarget(false);
}

// Sizes in screen pixels, or when scaled in units of a 1080 x 1920 screen (by the height on a
// wider screen, else by the width).
engine::GameObject* AddOverlayRoot(const std::string& name, int sortingOrder, bool scaled) {
    engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>(name);
    root->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    // Keeps the overlay through a scene change, so an advert is not cut short when the app loads
    // another scene.
    engine::DontDestroyOnLoad(root);
    if (!scaled) return root;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    // A height of 0 would divide by zero, so the reference aspect 0.5625 (1080 / 1920) stands in,
    // which matches by width. A 1920 x 1080 screen gives about 1.78 and matches by height; 1080 x
    // 2400 gives 0.45 and matches by width.
    const float aspect = engine::Screen::height() > 0
                             ? static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height())
                             : 0.5625f;
    scaler->SetMatchWidthOrHeight(aspect > 1080.0f / 1920.0f ? 1.0f : 0.0f);
    return root;
}

// A full-screen layer that catches every touch.
engine::RectTransform* AddCover(engine::Transform* parent, engine::Color color) {
    auto* cover = AddRect("Panel", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    cover->gameObject()->AddComponent<engine::Image>()->SetColor(color);
    return cover;
}

// Holds the back key while enabled; a press calls onBack.
class BackKeyHolder : public engine::Component {
  public:
    std::function<void()> onBack;

    void OnEnable() override {
        token_ = DeviceEventsManager::HoldBackKey([this] {
            // With no onBack set, as on the close guard, the press is still taken but does
            // nothing.
            if (onBack) onBack();
        });
    }
    void OnDisable() override {
        // The token ties this release to the hold made in OnEnable, so the two must stay paired.
        DeviceEventsManager::ReleaseBackKey(token_);
        token_ = 0;
    }

  private:
    int token_ = 0;
};

// Stays over the app for a moment after an advert went, and while any touch is held, so that a
// tap meant for the advert reaches nothing beneath it; it also takes the back key.
class AdvertCloseGuard : public engine::Component {
  public:
    static constexpr float kSeconds = 0.5f;

    void Update() override {
        elapsed_ += engine::Time::unscaledDeltaTime();
        // Both conditions must hold in the same frame: a finger lifted after 0.2 s leaves the
        // guard up until 0.5 s, and one held for 2 s keeps it until the release. Unscaled time
        // lets it go even while the game's time scale is 0.
        if (elapsed_ >= kSeconds && engine::Input::touchCount() == 0 && !engine::Input::GetMouseButton(0))
            engine::Destroy(gameObject());
    }

  private:
    float elapsed_ = 0;
};

void AddCloseGuard() {
    engine::GameObject* root = AddOverlayRoot("DesktopAdvertCloseGuard", kAdvertSortingOrder, false);
    // Invisible, but its image still catches touches. Nothing on this root has a size of its own,
    // so it needs no scaling.
    AddCover(root->transform(), engine::Color::Clear());
    root->AddComponent<BackKeyHolder>();
    root->AddComponent<AdvertCloseGuard>();
}

// Counts the advert's time and ends it once, by time, by its close button, by the back key or by
// destruction. Each end but destruction leaves a close guard.
class DesktopAdvertOverlay : public engine::Component {
  public:
    // Called at most once, with true only when the time ran out.
    std::function<void(bool fullTime)> onEnded;
    // BuildAdvert replaces this default with the configured time.
    float seconds = 5;

    void Update() override {
        elapsed_ += engine::Time::unscaledDeltaTime();
        if (elapsed_ >= seconds) End(true);
    }
    void Close() { End(false); }
    void OnDestroy() override { Finish(false); }

  private:
    // Outside a frame the object goes at once, so nothing may follow the destroy.
    void End(bool fullTime) {
        // Checked here as well as in Finish, so that a second close does not leave another guard
        // behind.
        if (ended_) return;
        AddCloseGuard();
        // Must come before the destroy: OnDestroy calls Finish(false), and if that ran first, an
        // advert watched to the end would be reported as broken off.
        Finish(fullTime);
        engine::Destroy(gameObject());
    }
    void Finish(bool fullTime) {
        if (ended_) return;
        ended_ = true;
        // Moved into a local first, so the function and its captures stay alive for the call even
        // if the callback leads to this object's destruction.
        if (auto fn = std::move(onEnded)) fn(fullTime);
    }

    float elapsed_ = 0;
    bool ended_ = false;
};

}  // namespace

// Has to be owned by a shared_ptr: posted jobs and overlays reach it through weak_from_this, which
// is empty without such an owner, and the jobs would then never run.
class DesktopAdMediationSdk::Core : public std::enable_shared_from_this<Core> {
  public:
    explicit Core(DesktopAdSettings s) : settings_(std::move(s)) {}

    void SetFailToLoad(bool fail) {
        std::lock_guard lock(mutex_);
        settings_.failToLoad = fail;
    }
    void SetAutoCache(int adTypes, bool on) {
        std::lock_guard lock(mutex_);
        for (Kind k : KindsOf(adTypes)) autoCache_[k] = on;
    }
    void SetLogLevel(MediationLogLevel level) {
        std::lock_guard lock(mutex_);
        verbose_ = level == MediationLogLevel::Verbose;
    }
    // Only the pointer is kept, and the listener is not owned. Jobs look at the slot when they
    // run, so clearing it also silences reports that were posted earlier.
    template <class Listener>
    void SetListener(Listener*& slot, Listener* listener) {
        slot = listener;
    }
    bool IsReady(Kind kind) {
        std::lock_guard lock(mutex_);
        return initialized_ && ready_[kind];
    }
    // Tests and clears the flag under one lock, so one finished load pays for exactly one show.
    // Banners do not go through here and keep their flag.
    bool TakeReady(Kind kind) {
        std::lock_guard lock(mutex_);
        if (!initialized_ || !ready_[kind]) return false;
        ready_[kind] = false;
        return true;
    }

    void Initialize(std::string appKey, int adTypes, IMediationInitializationListener* listener) {
        SetListener(initListener_, listener);
        Post(Delay(), [appKey, adTypes](Core& core) {
            std::optional<std::vector<std::string>> errors;
            // An empty key is the one failure simulated here. The job then returns before
            // initialized_ is set, so later loads and shows stay refused.
            if (appKey.empty()) errors = std::vector<std::string>{"The app key is empty"};
            core.Report("initialization finished", [&] {
                if (core.initListener_) core.initListener_->OnInitializationFinished(errors);
            });
            if (errors) return;
            // Collected under the lock and loaded after it, because Load takes the same
            // non-recursive mutex. Only kinds that were both asked for and set to load
            // automatically are included.
            std::vector<Kind> autoLoads;
            {
                std::lock_guard lock(core.mutex_);
                core.initialized_ = true;
                for (Kind k : KindsOf(adTypes))
                    if (core.autoCache_[k]) autoLoads.push_back(k);
            }
            for (Kind k : autoLoads) core.Load(k);
        });
    }

    void Load(Kind kind) {
        {
            std::lock_guard lock(mutex_);
            if (!initialized_) return;
        }
        Post(Delay(), [kind](Core& core) {
            bool fail;
            int height;
            {
                std::lock_guard lock(core.mutex_);
                // The outcome is decided when the delay is over, not when the load was asked for,
                // so SetFailToLoad still affects loads under way. A failure leaves an earlier
                // ready flag as it was.
                fail = core.settings_.failToLoad;
                height = core.settings_.bannerHeight;
                if (!fail) core.ready_[kind] = true;
            }
            core.Report(fail ? "failed to load" : "loaded", [&] {
                switch (kind) {
                    case kInterstitial:
                        if (!core.interstitial_) return;
                        if (fail)
                            core.interstitial_->OnInterstitialFailedToLoad();
                        else
                            core.interstitial_->OnInterstitialLoaded(false);
                        return;
                    case kBanner:
                        if (!core.banner_) return;
                        if (fail)
                            core.banner_->OnBannerFailedToLoad();
                        else
                            core.banner_->OnBannerLoaded(height, false);
                        return;
                    default:
                        if (!core.rewarded_) return;
                        if (fail)
                            core.rewarded_->OnRewardedVideoFailedToLoad();
                        else
                            core.rewarded_->OnRewardedVideoLoaded(false);
                        return;
                }
            });
        });
    }

    // Posted like the other reports rather than delivered straight from Show, so listeners hear of
    // a failure on the main thread as well.
    void ReportShowFailed(Kind kind) {
        Post(0, [kind](Core& core) {
            core.Report("show failed", [&] {
                if (kind == kBanner && core.banner_) core.banner_->OnBannerShowFailed();
                if (kind == kInterstitial && core.interstitial_)
                    core.interstitial_->OnInterstitialShowFailed();
                if (kind == kRewarded && core.rewarded_)
                    core.rewarded_->OnRewardedVideoShowFailed();
            });
        });
    }

    void ReportShown(Kind kind, const std::string& placement) {
        Post(0, [kind, placement](Core& core) {
            core.Report("shown", [&] {
                if (kind == kBanner && core.banner_) core.banner_->OnBannerShown();
                if (kind == kInterstitial && core.interstitial_)
                    core.interstitial_->OnInterstitialShown();
                if (kind == kRewarded && core.rewarded_) core.rewarded_->OnRewardedVideoShown();
            });
            // Revenue is reported in the same job, straight after the shown report, so a listener
            // gets the two in that order. Each successful show counts as one impression at the
            // configured amount.
            MediationRevenue revenue;
            revenue.adType = FormatName(kind);
            revenue.networkName = "desktop";
            revenue.adUnitName = std::string("desktop_") + FormatName(kind);
            revenue.demandSource = "desktop";
            revenue.placement = placement;
            {
                std::lock_guard lock(core.mutex_);
                revenue.revenue = core.settings_.revenuePerImpression;
                revenue.currency = core.settings_.currency;
            }
            revenue.revenuePrecision = "exact";
            core.Report("revenue", [&] {
                if (core.revenue_) core.revenue_->OnAdRevenueReceived(revenue);
            });
        });
    }

    void ReportEnded(Kind kind, bool fullTime) {
        Post(0, [kind, fullTime](Core& core) {
            core.Report("closed", [&] {
                if (kind == kInterstitial && core.interstitial_)
                    core.interstitial_->OnInterstitialClosed();
                if (kind != kRewarded || !core.rewarded_) return;
                // The reward comes before the close and only for a full view: a video that ran out
                // gives finished and then closed(true), one closed early gives just closed(false).
                // Interstitials report a plain close either way.
                if (fullTime) core.rewarded_->OnRewardedVideoFinished(1, "reward");
                core.rewarded_->OnRewardedVideoClosed(fullTime);
            });
        });
        bool reload;
        {
            std::lock_guard lock(mutex_);
            reload = autoCache_[kind];
        }
        // Outside the lock, since Load takes it again. With automatic loading on, the next advert
        // becomes ready one load delay after this one ended.
        if (reload) Load(kind);
    }

    bool Show(Kind kind, const std::string& placement) {
        if (kind == kBanner) {
            if (!IsReady(kBanner)) {
                ReportShowFailed(kind);
                return false;
            }
            // A strip already on screen is kept rather than built twice, though shown and revenue
            // are reported again. The ready flag is not used up, so a hidden banner can return
            // without a new load.
            if (!bannerStrip_) bannerStrip_ = BuildBanner();
            ReportShown(kind, placement);
            return true;
        }
        // The order matters: with an advert already on screen, TakeReady is not reached, so the
        // refused show does not waste a loaded one. Interstitials and rewarded videos share this
        // single place.
        if (advert_ || !TakeReady(kind)) {
            ReportShowFailed(kind);
            return false;
        }
        advert_ = BuildAdvert(kind);
        ReportShown(kind, placement);
        return true;
    }

    void HideBanner() {
        if (bannerStrip_) engine::Destroy(bannerStrip_.get());
        bannerStrip_ = nullptr;
    }

    // A destroyed advert ends through its OnDestroy, which counts as not watched in full and puts
    // up no close guard.
    void RemoveOverlays() {
        if (advert_) engine::Destroy(advert_.get());
        HideBanner();
    }

    IMediationInitializationListener* initListener_ = nullptr;
    IMediationBannerListener* banner_ = nullptr;
    IMediationInterstitialListener* interstitial_ = nullptr;
    IMediationRewardedListener* rewarded_ = nullptr;
    IMediationRevenueListener* revenue_ = nullptr;

  private:
    // Takes the mutex itself, so it must not be called with the lock held.
    double Delay() {
        std::lock_guard lock(mutex_);
        return settings_.loadDelaySeconds;
    }

    // Runs `job` on the main thread once `delay` seconds of the engine's real time have passed,
    // while the core lives: from the main-thread queue when it is due by then, else from one
    // routine waiting out the rest.
    void Post(double delay, std::function<void(Core&)> job) {
        // The due time is fixed at posting, so time spent in the queue counts towards the delay.
        // With a delay of 2 s posted at 10.0, a job picked up at 10.5 waits another 1.5 s, and one
        // picked up at 12.3 runs at once.
        const double due = engine::Time::realtimeSinceStartup() + delay;
        engine::MainThreadQueue::Enqueue([weak = weak_from_this(), due, job = std::move(job)]() mutable {
            const double left = due - engine::Time::realtimeSinceStartup();
            if (left > 0)
                engine::Routines::Start(RunAfter(std::move(weak), static_cast<float>(left), std::move(job)));
            else if (std::shared_ptr<Core> core = weak.lock())
                job(*core);
        });
    }
    // Static and with parameters by value, so the suspended routine owns all it needs and does not
    // keep the core alive. The core is locked only after the wait, and the job is dropped if it
    // has gone.
    static engine::Routine RunAfter(std::weak_ptr<Core> weak, float seconds, std::function<void(Core&)> job) {
        co_await engine::WaitForSecondsRealtime(seconds);
        if (std::shared_ptr<Core> core = weak.lock()) job(*core);
    }

    // The lock covers only the reading of the log flag. The delivery runs without it, so a
    // listener may call straight back into the SDK.
    template <class Fn>
    void Report(const char* what, Fn deliver) {
        bool verbose;
        {
            std::lock_guard lock(mutex_);
            verbose = verbose_;
        }
        if (verbose) engine::Log::Info(std::string("DesktopAdMediationSdk : ") + what);
        deliver();
    }

    std::string Text(const char* key) {
        std::function<std::string(const std::string&)> text;
        {
            std::lock_guard lock(mutex_);
            // The function is copied out and called without the lock, since it is supplied from
            // outside and may take any time or call back in.
            text = settings_.text;
        }
        return text ? text(key) : std::string(DesktopAdSettings::kDefaultTitle);
    }

    engine::GameObject* BuildAdvert(Kind kind) {
        engine::GameObject* root = AddOverlayRoot("DesktopAdvert", kAdvertSortingOrder, true);
        auto* panel = AddCover(root->transform(), kPanelColor);
        AddLabel(panel, Text(DesktopAdSettings::kTitleKey), 72);

        auto* overlay = root->AddComponent<DesktopAdvertOverlay>();
        {
            std::lock_guard lock(mutex_);
            overlay->seconds = settings_.advertSeconds;
        }
        // Held weakly because the overlay's object may outlast the core. advert_ is cleared before
        // the end is reported, so the place is free again for the next show.
        overlay->onEnded = [weak = weak_from_this(), kind](bool fullTime) {
            if (auto core = weak.lock()) {
                core->advert_ = nullptr;
                core->ReportEnded(kind, fullTime);
            }
        };
        // The handlers below test this reference first, so a press that arrives after the overlay
        // has gone does nothing.
        engine::Ref<DesktopAdvertOverlay> ref(overlay);
        // The back key acts like the close button: the advert ends early and earns no reward.
        root->AddComponent<BackKeyHolder>()->onBack = [ref] {
            if (ref) ref->Close();
        };

        // In the safe area's right edge, a fifth of its height down: clear of the screens' top
        // toolbars, whose buttons sit in the top sixth.
        auto* safeArea = AddRect("SafeArea", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        safeArea->gameObject()->AddComponent<Runtime::Utils::SafeAreaHelper>();
        // Placed by its centre, the 120-unit square lies between 40 and 160 units from the right
        // edge, with its top exactly on the anchor line (60 down, less half of 120).
        auto* close = AddRect("CloseButton", safeArea, {1, 0.8f}, {1, 0.8f}, {120, 120}, {-100, -60});
        close->gameObject()->AddComponent<engine::Image>()->SetColor(kCloseColor);
        auto* button = close->gameObject()->AddComponent<engine::Button>();
        button->onClick.AddListener(overlay, [ref] {
            if (ref) ref->Close();
        });
        // A cross of two bars.
        for (float angle : {45.0f, -45.0f}) {
            auto* bar = AddRect("Cross", close, {0.5f, 0.5f}, {0.5f, 0.5f}, {76, 12}, {0, 0});
            bar->SetLocalEulerAngles({0, 0, angle});
            auto* image = bar->gameObject()->AddComponent<engine::Image>();
            image->SetColor(engine::Color::White());
            // The bars take no touches, leaving them to the button's own image.
            image->SetRaycastTarget(false);
        }
        return root;
    }

    engine::GameObject* BuildBanner() {
        int heightDp;
        {
            std::lock_guard lock(mutex_);
            heightDp = settings_.bannerHeight;
        }
        // Converts density-independent units, of which 160 make an inch, to pixels: 50 units at
        // 320 dpi are 100 pixels. This root is not scaled, so its sizes are real pixels.
        const float pixels = static_cast<float>(heightDp) * engine::Screen::dpi() / 160.0f;
        engine::GameObject* root = AddOverlayRoot("DesktopBanner", kAdvertSortingOrder - 1, false);
        // Spans the screen's width at the bottom. Raising the centre by half the height puts the
        // lower edge on the screen's edge: a 100-pixel strip is centred at 50.
        auto* strip =
            AddRect("Panel", root->transform(), {0, 0}, {1, 0}, {0, pixels}, {0, pixels / 2});
        strip->gameObject()->AddComponent<engine::Image>()->SetColor(kPanelColor);
        AddLabel(strip, Text(DesktopAdSettings::kTitleKey), 32);
        return root;
    }

    // Guards the settings and the flags below. It is not recursive, so it is released before
    // calling anything that locks it again, such as Load or Delay.
    std::mutex mutex_;
    DesktopAdSettings settings_;
    bool initialized_ = false;
    bool verbose_ = false;
    bool ready_[kKinds] = {};
    // Every kind loads automatically until SetAutoCache says otherwise.
    bool autoCache_[kKinds] = {true, true, true};

    engine::Ref<engine::GameObject> advert_;
    engine::Ref<engine::GameObject> bannerStrip_;
};

DesktopAdMediationSdk::DesktopAdMediationSdk(DesktopAdSettings settings)
    : core_(std::make_shared<Core>(std::move(settings))) {}

DesktopAdMediationSdk::~DesktopAdMediationSdk() {
    // Takes the overlays off the screen while the core still exists; jobs waiting in the queue
    // then find it gone and do nothing.
    core_->RemoveOverlays();
}

void DesktopAdMediationSdk::SetFailToLoad(bool fail) {
    core_->SetFailToLoad(fail);
}

// No ad networks stand behind this back end, so these settings change nothing here.
void DesktopAdMediationSdk::SetTesting(bool) {}
void DesktopAdMediationSdk::SetSmartBanners(bool) {}
void DesktopAdMediationSdk::SetCustomFilter(const std::string&, int) {}
void DesktopAdMediationSdk::SetLocationPermissionCheck(bool) {}
void DesktopAdMediationSdk::MuteVideosIfCallsMuted(bool) {}
void DesktopAdMediationSdk::SetChildDirectedTreatment(bool) {}
void DesktopAdMediationSdk::DisableNetwork(const std::string&) {}

void DesktopAdMediationSdk::SetLogLevel(MediationLogLevel level) {
    core_->SetLogLevel(level);
}
void DesktopAdMediationSdk::SetAutoCache(int adTypes, bool autoCache) {
    core_->SetAutoCache(adTypes, autoCache);
}

void DesktopAdMediationSdk::SetBannerCallbacks(IMediationBannerListener* listener) {
    core_->SetListener(core_->banner_, listener);
}
void DesktopAdMediationSdk::SetInterstitialCallbacks(IMediationInterstitialListener* listener) {
    core_->SetListener(core_->interstitial_, listener);
}
void DesktopAdMediationSdk::SetRewardedVideoCallbacks(IMediationRewardedListener* listener) {
    core_->SetListener(core_->rewarded_, listener);
}
void DesktopAdMediationSdk::SetAdRevenueCallbacks(IMediationRevenueListener* listener) {
    core_->SetListener(core_->revenue_, listener);
}

void DesktopAdMediationSdk::Initialize(const std::string& appKey, int adTypes,
                                       IMediationInitializationListener* listener) {
    core_->Initialize(appKey, adTypes, listener);
}

void DesktopAdMediationSdk::Cache(int adTypes) {
    // A mask with several kinds starts a separate load for each, and each reports for itself.
    for (Kind k : KindsOf(adTypes)) core_->Load(k);
}

bool DesktopAdMediationSdk::CanShow(int adTypes, const std::string&) {
    std::optional<Kind> kind = KindOf(adTypes);
    return kind && core_->IsReady(*kind);
}

bool DesktopAdMediationSdk::Show(int adTypes, const std::string& placement) {
    std::optional<Kind> kind = KindOf(adTypes);
    // A mask that does not name exactly one kind gives false before Core is reached.
    return kind && core_->Show(*kind, placement);
}

void DesktopAdMediationSdk::Hide(int adTypes) {
    // Only the banner can be hidden from outside; adverts end through their own overlay. An empty
    // optional never equals kBanner, so unclear masks are ignored.
    if (KindOf(adTypes) == kBanner) core_->HideBanner();
}

}  // namespace Kestrova::Runtime::Managers::Ads
