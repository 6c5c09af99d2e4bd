#pragma once
// Services that answer atlas requests (SpriteAtlasRequests) with the atlas whose name carries
// the screen's density suffix.
//
// AtlasManager is a run-wide component: it preloads the atlases labelled with its label and
// suffix at start and loads any other atlas on demand. AtlasPicker is a plain object that
// preloads once Initialize is called, queues the requests that arrive before the preload has
// finished and never loads an atlas on demand.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/singleton_stagelet.h"
#include "core/services/sprite_atlas.h"
#include "engine/core/engine.h"

namespace Managers::Atlases {

class AtlasManager : public Kestrova::Runtime::Singletons::SingletonStagelet<AtlasManager> {
  public:
    enum class ResolutionDensity { SD = 0, HD = 1, SHD = 2 };

    std::string atlasesFolderName = "atlases";
    std::string HDSuffix = "_hd";
    std::string SDSuffix = "_sd";
    std::string atlasesAddressableLabel = "atlas";
    engine::Vector2 smallSize{480, 320};
    engine::Vector2 mediumSize{960, 640};

    bool IsReady() const { return _isReady; }

    // Gives the callback the loaded atlas atlasesFolderName/tag+suffix, loading it when needed.
    void RequestAtlas(const std::string& atlasTag, Kestrova::AtlasCallback callback);

    // Screen sizes in device pixels.
    static ResolutionDensity DensityFor(int width, int height, engine::Vector2 smallSize,
                                        engine::Vector2 mediumSize);
    std::string GetAtlasSuffixForDensity(ResolutionDensity density) const;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    ResolutionDensity FindScreenDensity() const;
    void GetAtlas(const std::string& atlasName, Kestrova::AtlasCallback callback);
    void AddAtlas(const std::string& atlasName, Kestrova::SpriteAtlasPtr atlas);
    void PreloadAtlases();

    bool _isReady = false;
    bool _registeredEventListeners = false;
    int _listenerToken = 0;
    std::map<std::string, Kestrova::SpriteAtlasPtr> _atlasesDictionary;
};

}  // namespace Managers::Atlases

namespace Kestrova::Runtime::Managers::Atlases {

class AtlasPicker {
  public:
    enum class ResolutionDensity { SD = 0, MD = 1, HD = 2 };

    static inline const std::string AtlasesFolderName = "atlases";
    static inline const std::string MDSuffix = "_md";
    static inline const std::string SDSuffix = "_sd";
    static inline const std::string AtlasesAddressableLabel = "atlas";
    static constexpr engine::Vector2 MediumScreenSize{960, 640};

    // The single instance of the game; tests make their own.
    static AtlasPicker& Instance();
    AtlasPicker();
    ~AtlasPicker();
    AtlasPicker(const AtlasPicker&) = delete;
    AtlasPicker& operator=(const AtlasPicker&) = delete;

    bool IsReady() const { return _isReady; }

    // Subscribes to atlas requests (once) and preloads the atlases of the screen's density.
    void Initialize();
    // Answers from the preloaded atlases; otherwise queues the callback under the atlas name.
    void RequestAtlas(const std::string& atlasTag, AtlasCallback callback);

    // MD up to the medium size, else HD; never SD.
    static ResolutionDensity DensityFor(int width, int height);
    static std::string GetAtlasSuffixForDensity(ResolutionDensity density);
    // Callbacks waiting for the atlas of that name.
    size_t QueuedRequestsFor(const std::string& atlasName) const;

  private:
    static ResolutionDensity FindScreenDensity();
    void GetAtlas(const std::string& atlasName, AtlasCallback callback);
    void AddAtlas(const std::string& atlasName, SpriteAtlasPtr atlas);
    void PreloadAtlases();
    void ExecuteAtlasesRequestQueue();

    bool _isReady = false;
    bool _registeredEventListeners = false;
    int _listenerToken = 0;
    std::map<std::string, SpriteAtlasPtr> _atlasesDictionary;
    // Every waiting callback is kept, not only the first one for a name.
    std::map<std::string, std::vector<AtlasCallback>> _atlasesRequestQueue;
    // Lets completions that arrive after this object died do nothing.
    std::shared_ptr<AtlasPicker*> _life;
};

}  // namespace Kestrova::Runtime::Managers::Atlases
