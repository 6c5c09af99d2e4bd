/*
 * Ties loaded assets to temporary holder objects and uses that to give an image or sprite renderer
 * its picture only while it is enabled. A provider creates a holder whose component keeps the
 * release callback and runs it when the holder is disabled or destroyed through DestroyHolder. The
 * graphic setter owns one provider per load: ProvideSprite starts the load, SetSprite receives the
 * result, and Release drops both picture and provider. Two flags tell Update which change of the
 * graphic to wait for next.
 */
#include "shell/core/addressable_asset_provider.h"

#include "engine/assets/resources.h"

namespace Shell {

engine::Ref<engine::Transform> AddressableAssetProvider::s_parentForTempGameObjects;

// ---- AutoReleaseAddressableOnDisable ----

void AddressableAssetProvider::AutoReleaseAddressableOnDisable::SetHandle(std::function<void()> release) {
    // A callback still waiting is run before it is replaced, otherwise the asset it stands for
    // would stay held.
    if (_asyncOperationHandle && !_released) _asyncOperationHandle();
    _asyncOperationHandle = std::move(release);
    _released = false;
}

void AddressableAssetProvider::AutoReleaseAddressableOnDisable::ReleaseNow() {
    if (_released || !_asyncOperationHandle) return;
    // Set before the callback runs, so a nested or later call returns early and the asset is
    // released once. DestroyHolder relies on this, as disabling the holder also ends up here.
    _released = true;
    _asyncOperationHandle();
    engine::Resources::UnloadUnusedAssets();
}

void AddressableAssetProvider::AutoReleaseAddressableOnDisable::OnDisable() { ReleaseNow(); }

// ---- AddressableAssetProvider ----

AddressableAssetProvider* AddressableAssetProvider::CreateTempGameObjectWithAddressableProvider() {
    if (_tempAddressableDataContainer) {
        engine::Log::Warning("AddressableAssetProvider : a provider serves one load; releasing the previous one");
        DestroyHolder();
    }
    // The parent is shared by all providers and made again when it is gone or already on its way
    // out.
    if (!s_parentForTempGameObjects || s_parentForTempGameObjects->gameObject()->destroying()) {
        engine::GameObject* parent =
            engine::GameObject::Create(std::string(c_tempAddressablesGameObjectsContainerName));
        s_parentForTempGameObjects = parent->transform();
    }
    engine::GameObject* holder = engine::GameObject::Create(std::string(c_tempAddressableDataContainerName),
                                                            s_parentForTempGameObjects.get());
    _tempAddressableDataContainer = holder;
    autoReleaseAddressableOnDisable = holder->AddComponent<AutoReleaseAddressableOnDisable>();
    return this;
}

void AddressableAssetProvider::DestroyHolder() {
    // Releases at once instead of waiting for the destroyed holder to be disabled.
    if (autoReleaseAddressableOnDisable) autoReleaseAddressableOnDisable->ReleaseNow();
    if (_tempAddressableDataContainer) engine::Destroy(_tempAddressableDataContainer.get());
    _tempAddressableDataContainer.reset();
    autoReleaseAddressableOnDisable.reset();
}

// ---- AddressableGraphicSetter ----

AddressableGraphicSetter::~AddressableGraphicSetter() = default;

// Remembers the colour to restore with each sprite, because Release makes the graphic transparent.
// An image takes precedence over a sprite renderer, here and in the setters below.
void AddressableGraphicSetter::Awake() {
    _image = GetComponent<engine::Image>();
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (_changeSourceColorToCustomOnAwake) {
        _sourceColor = _settedToComponentOnAwake;
    } else if (_image) {
        _sourceColor = _image->color();
    } else if (_spriteRenderer) {
        _sourceColor = _spriteRenderer->color();
    }
    _beginCheckWhenSpriteComponentOnEnabled = true;
}

bool AddressableGraphicSetter::GraphicEnabled() const {
    return (_image && _image->enabled()) || (_spriteRenderer && _spriteRenderer->enabled());
}

bool AddressableGraphicSetter::GraphicDisabled() const {
    return (_image && !_image->enabled()) || (_spriteRenderer && !_spriteRenderer->enabled());
}

void AddressableGraphicSetter::OnEnable() {
    if (GraphicEnabled()) ProvideSprite();
}

void AddressableGraphicSetter::OnDisable() {
    if (GraphicEnabled()) Release();
}

// Catches the graphic component being switched on or off by itself, which does not call OnEnable
// or OnDisable on this one. ProvideSprite and Release flip the two flags, so each change is acted
// on once.
void AddressableGraphicSetter::Update() {
    if (_beginCheckWhenSpriteComponentOnEnabled && GraphicEnabled()) {
        TryProvide();
    } else if (_beginCheckWhenSpriteComponentOnDisabled && GraphicDisabled()) {
        Release();
    }
}

void AddressableGraphicSetter::TryProvide() {
    engine::Log::Info("TryProvide");
    if (_address.empty() && !_assetReference.RuntimeKeyIsValid()) return;
    if (!_image && !_spriteRenderer) return;
    // A provider that exists means a load is under way or done, so no second one is started.
    if (_graphicProvider) return;
    ProvideSprite();
}

void AddressableGraphicSetter::ProvideSprite() {
    // OnEnable comes here without the check in TryProvide, so an earlier load may still be held
    // and is let go first.
    if (_graphicProvider) _graphicProvider->DestroyHolder();
    _graphicProvider = std::make_unique<AddressableAssetProvider>();
    // The callback tests this reference, so a load that ends after the component is gone sets
    // nothing.
    engine::Ref<AddressableGraphicSetter> self(this);
    auto setSprite = [self](engine::SpritePtr sprite) {
        if (self) self->SetSprite(std::move(sprite));
    };
    // The address wins when both it and the asset reference are set.
    if (!_address.empty()) {
        _graphicProvider->LoadAsset<engine::Sprite>(_address, setSprite);
    } else if (_assetReference.RuntimeKeyIsValid()) {
        _graphicProvider->LoadAsset<engine::Sprite>(_assetReference, setSprite);
    }
    _beginCheckWhenSpriteComponentOnDisabled = true;
    _beginCheckWhenSpriteComponentOnEnabled = false;
}

void AddressableGraphicSetter::SetSprite(engine::SpritePtr sprite) {
    if (_image) {
        _image->SetSprite(std::move(sprite));
    } else if (_spriteRenderer) {
        _spriteRenderer->SetSprite(std::move(sprite));
    }
    // Brings back the alpha that Release set to 0.
    SetColor(_sourceColor);
}

void AddressableGraphicSetter::SetColor(engine::Color color) {
    if (_image) {
        _image->SetColor(color);
    } else if (_spriteRenderer) {
        _spriteRenderer->SetColor(color);
    }
}

void AddressableGraphicSetter::Release() {
    engine::Log::Info("Release");
    // The picture is taken off the component before its asset is released further down.
    SetSprite(nullptr);
    _beginCheckWhenSpriteComponentOnDisabled = false;
    _beginCheckWhenSpriteComponentOnEnabled = true;
    if (_graphicProvider) _graphicProvider->DestroyHolder();
    _graphicProvider.reset();
    // Must come after SetSprite, which restores the full source colour; in the other order the
    // empty graphic would be visible.
    SetColor({_sourceColor.r, _sourceColor.g, _sourceColor.b, 0});
}

}  // namespace Shell
