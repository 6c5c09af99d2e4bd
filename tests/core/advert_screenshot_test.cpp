// A rewarded advert of the desktop back end shown and closed, looked at offscreen.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "core/ads/desktop_ad_mediation_sdk.h"
#include "engine/input/touch_driver.h"
#include "engine/render/render_system.h"
#include "engine/sdl/rasterizer.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace Kestrova::Runtime::Managers::Ads;
using MediationAdTypes::RewardedVideo;

namespace {

// Turns the callbacks the test waits for into flags that StepUntil can poll between frames. They
// are atomic, so a callback may set them from another thread. The empty overrides are there
// because the interfaces ask for them.
struct RewardedRecorder : IMediationRewardedListener, IMediationInitializationListener {
    std::atomic<bool> initialised{false}, loaded{false}, shown{false}, closed{false};
    void OnInitializationFinished(const std::optional<std::vector<std::string>>&) override { initialised = true; }
    void OnRewardedVideoLoaded(bool) override { loaded = true; }
    void OnRewardedVideoFailedToLoad() override {}
    void OnRewardedVideoShown() override { shown = true; }
    void OnRewardedVideoShowFailed() override {}
    void OnRewardedVideoClicked() override {}
    void OnRewardedVideoFinished(double, const std::string&) override {}
    void OnRewardedVideoClosed(bool) override { closed = true; }
    void OnRewardedVideoExpired() override {}
};

// Samples the middle column but a third of the way down, not the exact centre: for 540 by 960 that
// is column 270, row 320.
engine::Color32 CenterPixel(const engine::DrawList& list) {
    auto surface = engine::sdl::RenderDrawListToSurface(list, list.width, list.height);
    // The pitch is in bytes, and a row may be padded, so dividing by 4 gives the row stride in
    // 32-bit pixels.
    uint32_t v = static_cast<uint32_t*>(surface->pixels)[(list.height / 3) * (surface->pitch / 4) + list.width / 2];
    uint8_t r, g, b, a;
    SDL_GetRGBA(v, surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

}  // namespace

TEST(AdvertScreenshot, RewardedAdvertCoversTheScreenUntilClosed) {
    engine::testing::TestHost host({.screen_width = 540, .screen_height = 960, .dpi = 160});
    engine::RenderSystem::Get();
    // A white screen under the advert.
    auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Game");
    canvasObject->AddComponent<engine::Canvas>();
    auto* bg = engine::GameObject::CreateWith<engine::RectTransform>("Background", canvasObject->transform());
    auto* bgRect = static_cast<engine::RectTransform*>(bg->transform());
    // Anchors at opposite corners with a zero size delta stretch the image over its whole parent,
    // so the sampled pixel is white whatever the screen size.
    bgRect->SetAnchorMin({0, 0});
    bgRect->SetAnchorMax({1, 1});
    bgRect->SetSizeDelta({0, 0});
    bg->AddComponent<engine::Image>()->SetColor(engine::Color::White());

    // Declared before the SDK and so destroyed after it, which keeps the raw pointers handed over
    // below valid for the SDK's whole life.
    RewardedRecorder rec;
    // The short delay lets loading finish soon, while 30 seconds of advert leaves ample time to
    // sample the panel and tap the button.
    DesktopAdMediationSdk sdk(DesktopAdSettings{.loadDelaySeconds = 0.05, .advertSeconds = 30});
    sdk.SetRewardedVideoCallbacks(&rec);
    sdk.Initialize("desktop-key", RewardedVideo, &rec);
    sdk.Cache(RewardedVideo);
    // Waits for both the callback and CanShow, since Show is asserted to succeed right after.
    ASSERT_TRUE(host.StepUntil([&] { return rec.loaded.load() && sdk.CanShow(RewardedVideo, "default"); }, 30));
    host.Step(2);
    engine::Color32 before = CenterPixel(engine::RenderSystem::Get().drawList());
    EXPECT_GT(before.r, 240);

    ASSERT_TRUE(sdk.Show(RewardedVideo, "default"));
    host.Step(3);
    engine::Color32 during = CenterPixel(engine::RenderSystem::Get().drawList());
    EXPECT_LT(during.r, 80);  // the dark advert panel covers the game
    auto* close = engine::GameObject::Find("CloseButton");
    ASSERT_NE(close, nullptr);
    auto shot = engine::sdl::RenderDrawListToSurface(engine::RenderSystem::Get().drawList(), 540, 960);
    const auto png = host.dataDir() / "advert.png";
    ASSERT_TRUE(engine::sdl::SaveSurfacePng(shot.get(), png.string()));
    // The picture is copied out only when the variable is set. Its directory must already exist,
    // as copy_file throws otherwise.
    if (const char* keep = std::getenv("PUZZLE_KEEP_SCREENSHOTS")) {
        std::filesystem::copy_file(png, std::filesystem::path(keep) / "advert.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    engine::testing::Tap(host, engine::testing::CenterOf(static_cast<engine::RectTransform*>(close->transform())));
    ASSERT_TRUE(host.StepUntil([&] { return rec.closed.load(); }, 10));
    host.Step(2);
    // The advert must remove its objects as well as report the close; the white pixel below then
    // shows that the game is visible again.
    EXPECT_EQ(engine::GameObject::Find("DesktopAdvert"), nullptr);
    engine::Color32 after = CenterPixel(engine::RenderSystem::Get().drawList());
    EXPECT_GT(after.r, 240);
}
