#pragma once
// Ways of obtaining assets and sprites: addressable templates by label, sprites by address,
// packaged path, device file or URL.
//
// The awaitable operations return Kestrova::Task values that complete on the main thread
// (co_await them in a routine, or ContinueWith). Main thread only.
//
//   AssetsLoader::LoadSpriteFromUrl("http://host/pic.png", [](engine::SpritePtr s) { ... });

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/ads/task.h"
#include "engine/assets/addressables.h"
#include "engine/render/texture.h"

namespace Kestrova::Runtime::Utils {

class AssetsLoader {
  public:
    // The largest picture download: the pixels of the largest picture the decoder takes,
    // uncompressed, and room for its headers. Counted as the bytes arrive.
    static constexpr long long c_maxPictureBytes = engine::kMaxPicturePixels * 4 + (1LL << 20);
    static constexpr long c_stallTimeoutSeconds = 60;
    static constexpr long c_totalTimeoutSeconds = 120;

    using InstanceHandle = engine::AssetHandle<engine::GameObject>;

    // Instantiates every location of the label, one after the other, with no parent.
    static Task<std::vector<InstanceHandle>> InstantiateAllAssetsAsync(const std::string& label);
    // Instantiates under `parent` the first location of the label whose address contains T's
    // full type name; null when none matches or the new object has no T.
    template <class T>
    static Task<engine::Ref<T>> InstantiateAssetAsync(const std::string& addressableLabel,
                                                      engine::Transform* parent) {
        Task<engine::Ref<T>> task;
        InstantiateFirstMatching(addressableLabel, engine::Resources::TypeName(typeid(T)), parent)
            .ContinueWith([task](const Task<engine::Ref<engine::GameObject>>& done) mutable {
                engine::GameObject* go = done.Result().get();
                task.TrySetResult(go ? engine::Ref<T>(go->GetComponent<T>()) : engine::Ref<T>());
            });
        return task;
    }
    static void ReleaseAsset(const InstanceHandle& handle);

    // A typed sprite load by address; null for an empty address or a failed load. The load's
    // reference is kept.
    static Task<engine::SpritePtr> LoadSpriteAsync(const std::string& assetReference);
    // The packaged sprite at a resource path; null when empty, refused or missing.
    static engine::SpritePtr LoadSpriteFromResources(const std::string& path);
    // A PNG or JPEG file on the device, centred pivot, 100 pixels per unit; null when the path
    // is empty, names no file or the bytes do not decode.
    static engine::SpritePtr LoadSpriteFromDirectory(const std::string& path);
    // Downloads a picture over HTTP(S); the callback (if any) gets the sprite, or null on any
    // failure (an empty path at once, else on a later frame). A download past
    // c_maxPictureBytes, or one that stalls for c_stallTimeoutSeconds or runs past
    // c_totalTimeoutSeconds, fails.
    static void LoadSpriteFromUrl(const std::string& path,
                                  std::function<void(engine::SpritePtr)> callback);
    static Task<engine::SpritePtr> LoadSpriteFromUrlAsync(const std::string& path);

    // The whole texture, pivot centred, 100 pixels per unit.
    static engine::SpritePtr SpriteFromTexture(const engine::TexturePtr& texture);

  private:
    static Task<engine::Ref<engine::GameObject>> InstantiateFirstMatching(
        const std::string& label, const std::string& typeName, engine::Transform* parent);
};

}  // namespace Kestrova::Runtime::Utils
