#pragma once
// Loads of addressable assets tied to throw-away holder objects: disabling or destroying a
// holder releases its load and unloads unused assets. A load that completes after its holder
// was released is dropped without calling back.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/addressables.h"
#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace Shell {

// An editor-set reference to an addressable asset.
struct AssetReference {
    std::string address;
    bool RuntimeKeyIsValid() const { return !address.empty(); }
    template <class T>
    engine::AssetHandle<T> LoadAssetAsync() const {
        return engine::Addressables::LoadAssetAsync<T>(address);
    }
};

// One provider serves one load; a second load on the same provider releases the first.
class AddressableAssetProvider {
public:
    static constexpr std::string_view c_tempAddressablesGameObjectsContainerName =
        "tempAddressablesGameObjectsContainer";
    static constexpr std::string_view c_tempAddressableDataContainerName = "tempAddressableDataContainer";

    // Sits on the holder and releases the load when the holder is disabled or destroyed.
    class AutoReleaseAddressableOnDisable : public engine::Component {
    public:
        void SetHandle(std::function<void()> release);
        // Releases the load once, then unloads unused assets.
        void ReleaseNow();
        bool released() const { return _released; }
        void OnDisable() override;

    private:
        std::function<void()> _asyncOperationHandle;
        bool _released = false;
    };

    AddressableAssetProvider() = default;
    AddressableAssetProvider(const AddressableAssetProvider&) = delete;
    AddressableAssetProvider& operator=(const AddressableAssetProvider&) = delete;

    // The callback gets the asset on the main thread when the load succeeds.
    template <class T>
    void LoadAsset(const std::string& address, std::function<void(std::shared_ptr<T>)> completedCallback) {
        CreateTempGameObjectWithAddressableProvider();
        _address = address;
        TryGetObject<T>(engine::Addressables::LoadAssetAsync<T>(address), std::move(completedCallback));
    }
    template <class T>
    void LoadAsset(const AssetReference& assetReference, std::function<void(std::shared_ptr<T>)> completedCallback) {
        CreateTempGameObjectWithAddressableProvider();
        _assetReference = assetReference;
        TryGetObject<T>(assetReference.LoadAssetAsync<T>(), std::move(completedCallback));
    }

    engine::GameObject* AddressableDataTempGameObjectContainer() const { return _tempAddressableDataContainer.get(); }
    // Releases the load at once and destroys its holder.
    void DestroyHolder();

    // The shared parent of the holders, while it exists (tests).
    static engine::Transform* ParentForTempGameObjects() { return s_parentForTempGameObjects.get(); }

private:
    AddressableAssetProvider* CreateTempGameObjectWithAddressableProvider();

    template <class T>
    void TryGetObject(engine::AssetHandle<T> handle, std::function<void(std::shared_ptr<T>)> callback) {
        autoReleaseAddressableOnDisable->SetHandle([handle] { engine::Addressables::Release(handle); });
        engine::Ref<AutoReleaseAddressableOnDisable> holder = autoReleaseAddressableOnDisable;
        handle.OnCompleted([holder, callback = std::move(callback)](engine::AssetHandle<T>& done) {
            if (!holder || holder->released()) return;
            if (!done.succeeded()) {
                engine::Log::Error("Failed to load addressable object");
            } else if (!done.result()) {
                engine::Log::Error("Not exist object");
            } else if (callback) {
                callback(done.result());
            }
        });
    }

    std::string _address;
    AssetReference _assetReference;
    engine::Ref<engine::GameObject> _tempAddressableDataContainer;
    engine::Ref<AutoReleaseAddressableOnDisable> autoReleaseAddressableOnDisable;
    static engine::Ref<engine::Transform> s_parentForTempGameObjects;
};

// Gives the image or sprite renderer on its object a sprite loaded by address (or reference)
// while both it and the graphic are enabled, and releases it, leaving the graphic transparent,
// when either goes inactive.
class AddressableGraphicSetter : public engine::Component {
public:
    // Editor-set.
    std::string _address;
    AssetReference _assetReference;
    bool _changeSourceColorToCustomOnAwake = false;
    engine::Color _settedToComponentOnAwake = engine::Color::White();

    ~AddressableGraphicSetter() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool IsProvided() const { return _graphicProvider != nullptr; }

private:
    bool GraphicEnabled() const;
    bool GraphicDisabled() const;
    void TryProvide();
    void ProvideSprite();
    void SetSprite(engine::SpritePtr sprite);
    void Release();
    void SetColor(engine::Color color);

    engine::Ref<engine::Image> _image;
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    std::unique_ptr<AddressableAssetProvider> _graphicProvider;
    bool _beginCheckWhenSpriteComponentOnDisabled = false;
    bool _beginCheckWhenSpriteComponentOnEnabled = false;
    engine::Color _sourceColor = engine::Color::White();
};

}  // namespace Shell
