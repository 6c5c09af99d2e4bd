/*
 * Follows sprites through asynchronous loading and counts who still holds them. Each provider
 * makes a container object for its load under one shared parent, and the load is released when
 * that container is destroyed or deactivated, whether directly or along with its parent or scene.
 * The later tests put a graphic setter on top, which loads a sprite for an image and gives it up
 * when either of the two is disabled. Reference counts are read through static calls, so the
 * fixture clears the cache around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/test_host.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "shell/core/addressable_asset_provider.h"

namespace {

using engine::Addressables;
using engine::Sprite;
using Shell::AddressableAssetProvider;

constexpr const char* kSquare = "Demo/square.svg";
constexpr const char* kCircle = "Demo/circle.svg";

class AddressableProviderTest : public ::testing::Test {
protected:
    AddressableProviderTest() {
        engine::RegisterSpriteLoader();
        Addressables::ClearCache();
    }
    // The destructor body runs before members are destroyed, so the host still exists while the
    // cache is cleared.
    ~AddressableProviderTest() override { Addressables::ClearCache(); }
    engine::testing::TestHost host_;
};

TEST_F(AddressableProviderTest, HoldersShareAParentAndReleaseOnlyTheirOwnLoad) {
    AddressableAssetProvider first, second;
    std::shared_ptr<Sprite> a, b;
    first.LoadAsset<Sprite>(kSquare, [&](std::shared_ptr<Sprite> s) { a = std::move(s); });
    second.LoadAsset<Sprite>(kSquare, [&](std::shared_ptr<Sprite> s) { b = std::move(s); });
    // Both containers exist as soon as LoadAsset returns, before the sprites have arrived.
    ASSERT_NE(first.AddressableDataTempGameObjectContainer(), second.AddressableDataTempGameObjectContainer());
    EXPECT_EQ(first.AddressableDataTempGameObjectContainer()->name(), "tempAddressableDataContainer");
    engine::Transform* parent = AddressableAssetProvider::ParentForTempGameObjects();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->gameObject()->name(), "tempAddressablesGameObjectsContainer");
    EXPECT_EQ(parent->childCount(), 2);

    host_.Step(2);
    ASSERT_TRUE(a && b);
    // Two loads of one address count as two references, so one holder can let go without taking
    // the sprite from the other.
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 2);

    engine::Destroy(first.AddressableDataTempGameObjectContainer());
    // Destroy takes effect during the next step, so the count is read only after it.
    host_.Step();
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 1);
    // Deactivating a container releases its load within the call, without a step.
    second.AddressableDataTempGameObjectContainer()->SetActive(false);
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 0);
}

// Once the container is gone, the callback must not run, since what it captured may be gone as
// well. The loop removes the container first directly and then through the shared parent.
TEST_F(AddressableProviderTest, LoadCompletingAfterItsHolderIsGoneIsDropped) {
    for (bool destroyParent : {false, true}) {
        SCOPED_TRACE(destroyParent);
        AddressableAssetProvider provider;
        int calls = 0;
        provider.LoadAsset<Sprite>(kCircle, [&](std::shared_ptr<Sprite>) { ++calls; });
        if (destroyParent) {
            engine::DestroyImmediate(AddressableAssetProvider::ParentForTempGameObjects()->gameObject());
        } else {
            engine::DestroyImmediate(provider.AddressableDataTempGameObjectContainer());
        }
        // The loads above finish within two steps, so three give this one time to complete and be
        // dropped.
        host_.Step(3);
        EXPECT_EQ(calls, 0);
        // A dropped load must leave no reference behind and must not be logged as a failure.
        EXPECT_EQ(Addressables::ReferenceCount(kCircle), 0);
        EXPECT_FALSE(host_.LogContains("Failed to load addressable object"));
    }
}

TEST_F(AddressableProviderTest, FailedLoadLogsAndNeverCallsBack) {
    AddressableAssetProvider provider;
    int calls = 0;
    provider.LoadAsset<Sprite>("Demo/none", [&](std::shared_ptr<Sprite>) { ++calls; });
    host_.Step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(host_.LogContains("Failed to load addressable object"));
    // The container outlives the failed load; only the callback is left out.
    EXPECT_NE(provider.AddressableDataTempGameObjectContainer(), nullptr);
}

TEST_F(AddressableProviderTest, NewParentAfterItsSceneIsUnloaded) {
    for (const char* name : {"ShellAddrFirst", "ShellAddrSecond"})
        if (!engine::SceneManager::IsRegistered(name)) engine::SceneManager::Register(name, [](engine::Scene&) {});
    host_.LoadScene("ShellAddrFirst");
    AddressableAssetProvider first;
    // A null callback is accepted; the load still takes its reference.
    first.LoadAsset<Sprite>(kSquare, nullptr);
    engine::Transform* old = AddressableAssetProvider::ParentForTempGameObjects();
    ASSERT_NE(old, nullptr);
    host_.Step(2);
    // The parent belongs to the active scene, so changing scenes destroys it with its container
    // and releases the sprite. The static accessor then returns null until another load makes a
    // new parent.
    host_.LoadScene("ShellAddrSecond");
    host_.Step();
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 0);
    EXPECT_EQ(AddressableAssetProvider::ParentForTempGameObjects(), nullptr);
    AddressableAssetProvider second;
    second.LoadAsset<Sprite>(kSquare, nullptr);
    EXPECT_NE(AddressableAssetProvider::ParentForTempGameObjects(), nullptr);
}

// ---- graphic setter ----

class GraphicSetterTest : public AddressableProviderTest {
protected:
    // Fields are set before the creation callbacks run, as a scene builder does.
    Shell::AddressableGraphicSetter* MakeSetter(bool imageEnabled) {
        host_.engine().BeginConstruction();
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("pic");
        image_ = go->AddComponent<engine::Image>();
        image_->SetColor({0.2f, 0.4f, 0.6f, 1});
        image_->SetEnabled(imageEnabled);
        auto* setter = go->AddComponent<Shell::AddressableGraphicSetter>();
        setter->_address = kSquare;
        host_.engine().EndConstruction();
        return setter;
    }
    engine::Image* image_ = nullptr;
};

TEST_F(GraphicSetterTest, ImageGetsTheSpriteAndLosesItWhenDisabled) {
    auto* setter = MakeSetter(true);
    // IsProvided turns true when the load is requested; the sprite itself is there only after the
    // steps below.
    EXPECT_TRUE(setter->IsProvided());
    host_.Step(2);
    ASSERT_NE(image_->sprite(), nullptr);
    EXPECT_EQ(image_->color(), (engine::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 1);

    image_->SetEnabled(false);
    // The setter notices a change of the image's enabled flag on the next step, while disabling
    // the setter itself, as at the end of this test, acts at once.
    host_.Step();
    EXPECT_EQ(image_->sprite(), nullptr);
    // Without its sprite the image is made fully transparent, so no plain coloured rectangle
    // shows.
    EXPECT_EQ(image_->color().a, 0.0f);
    EXPECT_FALSE(setter->IsProvided());
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 0);

    image_->SetEnabled(true);
    // One step lets the setter see the change and two more let the load finish.
    host_.Step(3);
    EXPECT_NE(image_->sprite(), nullptr);
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 1);

    setter->SetEnabled(false);
    EXPECT_EQ(image_->sprite(), nullptr);
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 0);
}

TEST_F(GraphicSetterTest, DisabledImageLoadsNothingUntilEnabled) {
    auto* setter = MakeSetter(false);
    host_.Step(3);
    EXPECT_FALSE(setter->IsProvided());
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 0);
    image_->SetEnabled(true);
    host_.Step();
    EXPECT_TRUE(setter->IsProvided());
    host_.Step(2);
    EXPECT_NE(image_->sprite(), nullptr);
}

TEST_F(GraphicSetterTest, ReleaseBeforeCompletionNeverShowsTheSprite) {
    auto* setter = MakeSetter(true);
    setter->SetEnabled(false);
    // Long enough for the pending load to complete, so a late result would show up here as a
    // sprite or a leftover reference.
    host_.Step(3);
    EXPECT_EQ(image_->sprite(), nullptr);
    EXPECT_EQ(Addressables::ReferenceCount(kSquare), 0);
}

}  // namespace
