/*
 * Checks how screen size selects atlas and sprite variants, and how requests for atlases are
 * answered. AtlasPicker preloads by label and afterwards answers only from what it preloaded,
 * while AtlasManager also loads on demand; both listen to the shared SpriteAtlasRequests. The
 * fixtures set a screen size first, because the suffix of each address follows from it, then swap
 * in a small catalogue and collect the answers in a vector. The last fixture builds a temporary
 * assets folder to test SpritesManager and the component that swaps sprites for those of the
 * chosen folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/services/atlases.h"
#include "core/services/sprite_atlas.h"
#include "core/services/sprites_manager.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

using namespace engine;
using engine::testing::TestHost;
using engine::testing::TestHostOptions;
using Kestrova::SpriteAtlasPtr;
using Kestrova::SpriteAtlasRequests;
using Kestrova::SpritesManager;
using Kestrova::Runtime::Managers::Atlases::AtlasPicker;
using Managers::Atlases::AtlasManager;

namespace {

// Changes the screen size and leaves the other options at their defaults.
TestHostOptions Screen(int w, int h) {
    TestHostOptions o;
    o.screen_width = w;
    o.screen_height = h;
    return o;
}

TEST(AtlasDensityTest, ScreensPickTheirFolderAndSuffix) {
    using SD = SpritesManager::ResolutionDensity;
    struct Case {
        int w, h;
        SD sprites;
        const char* managerSuffix;
        const char* pickerSuffix;
    };
    // The three classes measure differently: 720 × 1280 is SHD for the sprites, "_hd" for the
    // manager and "_md" for the picker. The second and fourth rows have the same sides swapped,
    // and only the landscape one loses its suffix, so width and height must not be exchanged in a
    // call.
    const Case cases[] = {
        {320, 480, SD::SD, "_sd", "_md"},
        {720, 1280, SD::SHD, "_hd", "_md"},
        {1080, 1920, SD::SHD, "", ""},
        {1280, 720, SD::SHD, "", ""},  // landscape: measured by its height
        {960, 640, SD::SHD, "_hd", "_md"},
    };
    TestHost host;
    // The manager's thresholds are fields of the component, so one is created to read their
    // defaults. The sprite thresholds are passed in below as plain numbers.
    const AtlasManager& defaults = *GameObject::Create("Atlases")->AddComponent<AtlasManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(SpritesManager::DensityForWidth(c.w, {320, 480}, {640, 960}), c.sprites);
        EXPECT_EQ(defaults.GetAtlasSuffixForDensity(AtlasManager::DensityFor(c.w, c.h, defaults.smallSize, defaults.mediumSize)),
                  c.managerSuffix);
        EXPECT_EQ(AtlasPicker::GetAtlasSuffixForDensity(AtlasPicker::DensityFor(c.w, c.h)), c.pickerSuffix);
    }
}

// The game's own atlas (assets/atlases/ui.json and ui_md.json) through a test catalogue.
class AtlasRequestsTest : public ::testing::Test {
protected:
    // The size is fixed when the host is built, so a derived fixture passes its own options up
    // instead of changing them later.
    explicit AtlasRequestsTest(TestHostOptions options = Screen(720, 1280)) : host(options) {
        Addressables::ClearCache();
        // An entry holds an address, the packaged path behind it and its labels. On the default
        // screen the picker finds the label "atlas_md". The manager looks for "atlas_hd", which no
        // entry carries, so its preload fails, yet the address "atlases/ui_hd" exists for loading
        // on demand.
        Addressables::SetCatalogue({
            {"atlases/ui_md", "atlases/ui_md", {"atlas_md"}, ""},
            {"atlases/ui", "atlases/ui", {"atlas"}, ""},
            {"atlases/ui_hd", "atlases/ui", {}, ""},
        });
    }
    ~AtlasRequestsTest() override { Addressables::ClearCache(); }

    TestHost host;
    // One element for each callback made, null answers included. An empty vector therefore means
    // that nothing was called, not that a load failed.
    std::vector<SpriteAtlasPtr> answers;
    Kestrova::AtlasCallback Collect() {
        return [this](SpriteAtlasPtr a) { answers.push_back(std::move(a)); };
    }
};

TEST_F(AtlasRequestsTest, PickerAnswersEveryRequestQueuedDuringThePreload) {
    AtlasPicker picker;
    // Subscribes to the shared requests and starts the preload, which needs frames to finish.
    // Until then requests are queued.
    picker.Initialize();
    EXPECT_FALSE(picker.IsReady());
    // True means that somebody listens. This request comes through the shared event and the next
    // one goes straight to the picker; both become "atlases/ui_md" and share one queue, and the
    // line about queueing is logged once.
    EXPECT_TRUE(SpriteAtlasRequests::Request("ui", Collect()));
    picker.RequestAtlas("ui", Collect());
    EXPECT_EQ(picker.QueuedRequestsFor("atlases/ui_md"), 2u);
    EXPECT_EQ(host.LogCount("Will add atlas request to queue. Atlas: atlases/ui_md"), 1u);
    EXPECT_TRUE(answers.empty());

    ASSERT_TRUE(host.StepUntil([&] { return picker.IsReady(); }, 10));
    EXPECT_TRUE(host.LogContains("Atlases preloading finished. Status: Success"));
    EXPECT_TRUE(host.LogContains("Will execute atlases requests"));
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_NE(answers[0], nullptr);
    // Both requests get the same atlas object, not a copy each.
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0]->name(), "ui_md");
    auto play = answers[0]->GetSprite("play");
    ASSERT_NE(play, nullptr);
    // The sprite is a 64 pixel wide part of a texture that is 128 wide.
    EXPECT_EQ(play->rect.width, 64);
    EXPECT_EQ(play->texture->width, 128);
    EXPECT_EQ(answers[0]->GetSprite("stop"), nullptr);

    // Ready: a preloaded atlas is answered at once, anything else waits forever.
    picker.RequestAtlas("ui", Collect());
    EXPECT_EQ(answers.size(), 3u);
    picker.RequestAtlas("icons", Collect());
    // Frames are stepped to show that the picker starts no load of its own for an atlas it did not
    // preload.
    host.Step(5);
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(picker.QueuedRequestsFor("atlases/icons_md"), 1u);
}

TEST_F(AtlasRequestsTest, PickerWithAFailedPreloadIsReadyButKeepsItsQueue) {
    // Replaces the fixture's catalogue with an empty one, so the label of the preload matches
    // nothing.
    Addressables::SetCatalogue({});
    AtlasPicker picker;
    picker.Initialize();
    picker.Initialize();  // subscribes once
    picker.RequestAtlas("ui", Collect());
    ASSERT_TRUE(host.StepUntil([&] { return picker.IsReady(); }, 10));
    EXPECT_TRUE(host.LogContains("Atlases preloading finished. Status: Failed"));
    EXPECT_TRUE(host.LogContains("Failed to preload atlases"));
    EXPECT_EQ(picker.QueuedRequestsFor("atlases/ui_md"), 1u);
    // One request through the event raises the queue from 1 to 2. Had the second Initialize
    // subscribed again, it would be 3.
    SpriteAtlasRequests::Request("ui", Collect());
    EXPECT_EQ(picker.QueuedRequestsFor("atlases/ui_md"), 2u);
    EXPECT_TRUE(answers.empty());
}

TEST_F(AtlasRequestsTest, ManagerLoadsOnDemandOnceAndListensOnce) {
    AtlasManager* manager = GameObject::Create("Atlases")->AddComponent<AtlasManager>();
    // A second manager must not replace the first as Instance, nor listen beside it; the last
    // check of this test counts the listeners.
    GameObject::Create("Duplicate")->AddComponent<AtlasManager>();
    host.Step(3);
    EXPECT_EQ(AtlasManager::Instance(), manager);
    EXPECT_TRUE(manager->IsReady());
    EXPECT_TRUE(host.LogContains("Failed to preload atlases"));  // nothing is labelled atlas_hd

    // The tag "ui" becomes the address "atlases/ui_hd", which the catalogue maps to the packaged
    // "atlases/ui". That is why the atlas that arrives is named "ui". The load needs frames, so
    // nothing has been answered yet.
    ASSERT_TRUE(SpriteAtlasRequests::Request("ui", Collect()));
    EXPECT_TRUE(host.LogContains("Atlas requested. Tag: ui"));
    EXPECT_TRUE(host.LogContains("Will give atlas: atlases/ui_hd"));
    EXPECT_TRUE(answers.empty());
    host.Step(2);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[0]->name(), "ui");

    SpriteAtlasRequests::Request("ui", Collect());  // bound: answered at once
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], answers[0]);
    // The second request reuses the atlas already held, so it takes no further reference.
    EXPECT_EQ(Addressables::ReferenceCount("atlases/ui_hd"), 1);

    manager->SetEnabled(false);
    // A disabled manager stops listening, and false here also shows that the duplicate does not
    // listen. Enabling it again must bring back one subscription, not add another.
    EXPECT_FALSE(SpriteAtlasRequests::Request("ui", Collect()));
    manager->SetEnabled(true);
    EXPECT_EQ(SpriteAtlasRequests::atlasRequested().size(), 1u);
}

TEST_F(AtlasRequestsTest, ManagerLeavesFailedAndRefusedLoadsUnanswered) {
    AtlasManager* manager = GameObject::Create("Atlases")->AddComponent<AtlasManager>();
    host.Step();
    manager->RequestAtlas("missing", Collect());
    host.Step(3);
    EXPECT_TRUE(host.LogContains("Failed to load sprite atlas"));
    // The prefix and suffix are added before the name is checked, so the log shows the whole
    // address. Refused and failed loads alike make no callback, not even with null.
    manager->RequestAtlas("../../outside", Collect());
    host.Step(3);
    EXPECT_TRUE(host.LogContains("AtlasManager : Refused atlas name 'atlases/../../outside_hd'"));
    EXPECT_TRUE(answers.empty());
}

// On this screen the suffix is empty, so the manager preloads the label "atlas", which the
// catalogue does contain.
class AtlasPreloadTest : public AtlasRequestsTest {
protected:
    AtlasPreloadTest() : AtlasRequestsTest(Screen(1080, 1920)) {}
};

TEST_F(AtlasPreloadTest, ManagerAnswersFromItsPreloadWithoutLoading) {
    AtlasManager* manager = GameObject::Create("Atlases")->AddComponent<AtlasManager>();
    ASSERT_TRUE(host.StepUntil([&] { return manager->IsReady(); }, 10));
    EXPECT_TRUE(host.LogContains("Preloaded atlases"));
    // No frame is stepped between the request and the check: a preloaded atlas is given within the
    // call.
    manager->RequestAtlas("ui", Collect());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0]->GetSprite("pause"), nullptr);
}

// ---- packaged resource folders ----

class SpriteFoldersTest : public ::testing::Test {
protected:
    SpriteFoldersTest() : host(Screen(600, 960)) {
        // The process id keeps test processes that run at the same time apart, and the folder is
        // removed first in case an earlier run left one behind.
        root = std::filesystem::temp_directory_path() / ("kestrova-sprites-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        // The star is 10 pixels wide in "sd" and 20 in "hd", so a sprite's width tells which
        // folder it came from. The moon exists only in "sd".
        Picture("sd/star.svg", 10);
        Picture("sd/moon.svg", 10);
        Picture("hd/star.svg", 20);
        Application::SetAssetsPath(root);
        // Cleared after the path changes, so that a sprite cached from the former assets is not
        // handed out for the same name.
        Resources::ClearCache();
    }
    ~SpriteFoldersTest() override {
        // The cache and the path are reset before the folder is deleted, so later tests do not
        // look into a folder that is gone.
        Resources::ClearCache();
        Application::SetAssetsPath({});
        std::filesystem::remove_all(root);
    }
    void Picture(const std::string& rel, int size) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
                                  << "\"><rect width=\"" << size << "\" height=\"" << size << "\" fill=\"#fff\"/></svg>";
    }
    SpritesManager* MakeManager() {
        SpritesManager* m = nullptr;
        // The folders have to be set before the component starts, because it chooses one of them
        // then. The choice is already made when this method returns.
        BuildDeferred([&] {
            m = GameObject::Create("Sprites")->AddComponent<SpritesManager>();
            m->resourcesFoldersAvailable = {"sd", "hd", "shd"};
        });
        return m;
    }

    TestHost host;
    std::filesystem::path root;
};

TEST_F(SpriteFoldersTest, PickersSwapToTheChosenFolderAndKeepSpritesItLacks) {
    SpritesManager* manager = MakeManager();
    // A width of 600 lies between the small and the large size, which selects the middle folder of
    // the three.
    EXPECT_EQ(manager->chosenResourcesFolder(), "hd");
    EXPECT_TRUE(manager->needToLoadHighResTextures());
    EXPECT_TRUE(host.LogContains("-- chosenResourcesFolder: hd"));

    auto* renderer = GameObject::Create("Star")->AddComponent<SpriteRenderer>();
    renderer->SetSprite(LoadSprite("sd/star"));
    renderer->gameObject()->AddComponent<Kestrova::ResourseQualityPicker>();
    auto* image = GameObject::CreateWith<RectTransform>("Moon")->AddComponent<Image>();
    image->SetSprite(LoadSprite("sd/moon"));
    SpritePtr moon = image->sprite();
    // The component has to know that it sits on a UI image before it starts, so the flag is set
    // inside the deferred block.
    BuildDeferred([&] { image->gameObject()->AddComponent<Kestrova::ResourseQualityPicker>()->isUIObject = true; });
    host.Step();

    EXPECT_EQ(renderer->sprite()->rect.width, 20);
    EXPECT_TRUE(host.LogContains("Will swap sprite to larger resolution: star"));
    // The folder "hd" has no moon, so the image keeps the very sprite it had. The line about
    // swapping is logged all the same, before the lookup fails.
    EXPECT_EQ(image->sprite(), moon);
    EXPECT_TRUE(host.LogContains("Will swap image to larger resolution: moon"));
    EXPECT_TRUE(host.LogContains("SpritesManager : No sprite moon in folder hd"));
}

TEST_F(SpriteFoldersTest, RefusesAConfiguredFolderOutsideTheAssets) {
    SpritesManager* manager = nullptr;
    BuildDeferred([&] {
        manager = GameObject::Create("Sprites")->AddComponent<SpritesManager>();
        // The middle entry is the one this screen selects, so the bad folder is really used and
        // not just listed.
        manager->resourcesFoldersAvailable = {"sd", "../hd", "shd"};
    });
    // A star exists in "sd", but a refused folder does not fall back to another one.
    EXPECT_EQ(SpritesManager::GetSpriteFromResources("star"), nullptr);
    EXPECT_TRUE(host.LogContains("SpritesManager : Refused the resources folder '../hd'"));
}

}  // namespace
