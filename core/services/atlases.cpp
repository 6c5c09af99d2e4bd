/*
 * Answers requests for sprite atlases with the variant that suits the screen, through two
 * independent services. Each subscribes to the shared request event, derives a density from the
 * screen size, and preloads the atlases under the label with that density's suffix into a
 * dictionary keyed by folder, slash and atlas name. A request builds the same kind of key from its
 * tag and suffix, so a preloaded atlas is found only if its own name carries the suffix. On a
 * miss, AtlasManager loads by address, while AtlasPicker queues the callback until a preload
 * succeeds. Completion handlers check that their owner still exists before touching it.
 */
#include "core/services/atlases.h"

#include "engine/assets/addressables.h"
#include "engine/assets/resource_path.h"

namespace {

// Portrait screens are measured by width, others by height.
bool IsPortrait(int width, int height) {
    // A square screen counts as landscape and is measured by its height.
    return width < height;
}

const char* StatusText(bool ok) {
    return ok ? "Success" : "Failed";
}

// Atlas names are built from request tags; they must name something inside the assets.
bool AtlasNameIsSafe(const std::string& owner, const std::string& atlasName) {
    if (engine::ResolveAssetPath(atlasName)) return true;
    engine::Log::Error(owner + " : Refused atlas name '" + atlasName + "'");
    return false;
}

}  // namespace

namespace Managers::Atlases {

// Compares the shorter side with the matching component of each size, bounds included. With the
// default sizes, 800 by 480 is measured by height: 480 is above 320 but not above 640, so HD. A
// 1080 by 1920 screen is measured by width: 1080 is above 960, so SHD.
AtlasManager::ResolutionDensity AtlasManager::DensityFor(int width, int height,
                                                         engine::Vector2 smallSize,
                                                         engine::Vector2 mediumSize) {
    bool portrait = IsPortrait(width, height);
    auto side = static_cast<float>(portrait ? width : height);
    float small = portrait ? smallSize.x : smallSize.y;
    float medium = portrait ? mediumSize.x : mediumSize.y;
    if (side <= small) return ResolutionDensity::SD;
    if (side <= medium) return ResolutionDensity::HD;
    return ResolutionDensity::SHD;
}

std::string AtlasManager::GetAtlasSuffixForDensity(ResolutionDensity density) const {
    switch (density) {
        case ResolutionDensity::SD:
            return SDSuffix;
        case ResolutionDensity::HD:
            return HDSuffix;
        // SHD has no suffix: its atlases use the plain name and the plain label.
        default:
            return "";
    }
}

AtlasManager::ResolutionDensity AtlasManager::FindScreenDensity() const {
    return DensityFor(engine::Screen::width(), engine::Screen::height(), smallSize, mediumSize);
}

void AtlasManager::OnEnable() {
    // Only the current singleton instance listens, and the flag prevents a second subscription,
    // which would answer each request twice.
    if (Instance() != this || _registeredEventListeners) return;
    engine::Ref<AtlasManager> self(this);
    _listenerToken = Kestrova::SpriteAtlasRequests::atlasRequested().Add(
        [self](std::string tag, Kestrova::AtlasCallback callback) {
            // The reference is looked up on each request, so one that arrives after the component
            // is gone is ignored.
            if (auto* manager = self.get()) manager->RequestAtlas(tag, std::move(callback));
        });
    _registeredEventListeners = true;
}

void AtlasManager::OnDisable() {
    // An instance that never subscribed holds no valid token, so it must not remove one.
    if (!_registeredEventListeners) return;
    Kestrova::SpriteAtlasRequests::atlasRequested().Remove(_listenerToken);
    _registeredEventListeners = false;
}

void AtlasManager::Start() {
    if (Instance() != this) return;
    _isReady = false;
    PreloadAtlases();
}

void AtlasManager::PreloadAtlases() {
    engine::Ref<AtlasManager> self(this);
    // For an HD screen with the default fields the label is "atlas_hd".
    std::string label = atlasesAddressableLabel + GetAtlasSuffixForDensity(FindScreenDensity());
    auto handle = engine::Addressables::LoadAssetsAsync<Kestrova::SpriteAtlas>(label, nullptr);
    handle.OnCompleted([self](auto& done) {
        AtlasManager* manager = self.get();
        if (!manager) return;
        bool ok = done.succeeded();
        engine::Log::Info(std::string("Atlases preloading finished. Status: ") + StatusText(ok));
        if (ok) {
            for (const Kestrova::SpriteAtlasPtr& atlas : done.result())
                if (atlas)
                    manager->AddAtlas(manager->atlasesFolderName + "/" + atlas->name(), atlas);
        }
        // Set after a failed preload too, so IsReady means the preload has ended, not that atlases
        // are present.
        manager->_isReady = true;
        engine::Log::Info(ok ? "Preloaded atlases" : "Failed to preload atlases");
    });
}

void AtlasManager::RequestAtlas(const std::string& atlasTag, Kestrova::AtlasCallback callback) {
    engine::Log::Info("Atlas requested. Tag: " + atlasTag);
    // The density is worked out anew for each request, so a change of screen size or orientation
    // can select a different suffix than the preload used.
    std::string name =
        atlasesFolderName + "/" + atlasTag + GetAtlasSuffixForDensity(FindScreenDensity());
    engine::Log::Info("Will give atlas: " + name);
    GetAtlas(name, std::move(callback));
}

void AtlasManager::GetAtlas(const std::string& atlasName, Kestrova::AtlasCallback callback) {
    // A known atlas is handed over at once, before this call returns; otherwise the callback runs
    // when the load completes.
    if (auto it = _atlasesDictionary.find(atlasName); it != _atlasesDictionary.end()) {
        if (callback) callback(it->second);
        return;
    }
    // Only names about to be loaded are checked; those already in the dictionary were answered
    // above.
    if (!AtlasNameIsSafe("AtlasManager", atlasName)) return;
    engine::Ref<AtlasManager> self(this);
    auto handle = engine::Addressables::LoadAssetAsync<Kestrova::SpriteAtlas>(atlasName);
    handle.OnCompleted([self, atlasName, callback = std::move(callback)](auto& done) {
        if (!done.succeeded()) {
            engine::Log::Error("Failed to load sprite atlas");
            return;
        }
        Kestrova::SpriteAtlasPtr atlas = done.result();
        // Caching needs the manager, but the callback does not: it still gets the loaded atlas if
        // the manager has gone meanwhile.
        if (auto* manager = self.get(); manager && atlas) manager->AddAtlas(atlasName, atlas);
        if (callback) callback(atlas);
    });
}

void AtlasManager::AddAtlas(const std::string& atlasName, Kestrova::SpriteAtlasPtr atlas) {
    // emplace keeps an existing entry. If two requests for one name both start a load, the first
    // to finish stays in the dictionary and the second leaves it unchanged.
    _atlasesDictionary.emplace(atlasName, std::move(atlas));
}

}  // namespace Managers::Atlases

namespace Kestrova::Runtime::Managers::Atlases {

AtlasPicker& AtlasPicker::Instance() {
    static AtlasPicker instance;
    return instance;
}

// _life holds a pointer to this object, and handlers keep only weak references to it. Once the
// picker is destroyed, lock() returns null and they do nothing. This is also why the class must
// not be copied: a copy would share a pointer to the original.
AtlasPicker::AtlasPicker() : _life(std::make_shared<AtlasPicker*>(this)) {}

AtlasPicker::~AtlasPicker() {
    if (_registeredEventListeners) SpriteAtlasRequests::atlasRequested().Remove(_listenerToken);
}

// With the medium size of 960 by 640, a 640 by 960 portrait screen is measured by width, 640
// against 960, and gives MD. A 1920 by 1080 screen is measured by height, 1080 against 640, and
// gives HD.
AtlasPicker::ResolutionDensity AtlasPicker::DensityFor(int width, int height) {
    bool portrait = IsPortrait(width, height);
    auto side = static_cast<float>(portrait ? width : height);
    float medium = portrait ? MediumScreenSize.x : MediumScreenSize.y;
    return side <= medium ? ResolutionDensity::MD : ResolutionDensity::HD;
}

std::string AtlasPicker::GetAtlasSuffixForDensity(ResolutionDensity density) {
    switch (density) {
        case ResolutionDensity::SD:
            return SDSuffix;
        case ResolutionDensity::MD:
            return MDSuffix;
        // HD is the suffix-free density here, unlike in AtlasManager, where HD has a suffix and
        // SHD has none.
        default:
            return "";
    }
}

AtlasPicker::ResolutionDensity AtlasPicker::FindScreenDensity() {
    return DensityFor(engine::Screen::width(), engine::Screen::height());
}

size_t AtlasPicker::QueuedRequestsFor(const std::string& atlasName) const {
    // Uses find rather than the index operator, which would add an empty entry for each name asked
    // about.
    auto it = _atlasesRequestQueue.find(atlasName);
    return it == _atlasesRequestQueue.end() ? 0 : it->second.size();
}

void AtlasPicker::Initialize() {
    if (!_registeredEventListeners) {
        std::weak_ptr<AtlasPicker*> life = _life;
        _listenerToken = SpriteAtlasRequests::atlasRequested().Add(
            [life](std::string tag, AtlasCallback callback) {
                if (auto self = life.lock()) (*self)->RequestAtlas(tag, std::move(callback));
            });
        _registeredEventListeners = true;
    }
    // A repeated call keeps the subscription but preloads again, and IsReady is false until that
    // finishes.
    _isReady = false;
    PreloadAtlases();
}

void AtlasPicker::PreloadAtlases() {
    std::weak_ptr<AtlasPicker*> life = _life;
    std::string label = AtlasesAddressableLabel + GetAtlasSuffixForDensity(FindScreenDensity());
    auto handle = engine::Addressables::LoadAssetsAsync<SpriteAtlas>(label, nullptr);
    handle.OnCompleted([life](auto& done) {
        auto self = life.lock();
        if (!self) return;
        AtlasPicker* picker = *self;
        bool ok = done.succeeded();
        engine::Log::Info(std::string("Atlases preloading finished. Status: ") + StatusText(ok));
        if (ok) {
            for (const SpriteAtlasPtr& atlas : done.result())
                if (atlas) picker->AddAtlas(AtlasesFolderName + "/" + atlas->name(), atlas);
        }
        // Marks the end of the preload whether or not it succeeded. The queue is run only on
        // success; after a failure the waiting callbacks stay queued.
        picker->_isReady = true;
        if (ok) {
            engine::Log::Info("Preloaded atlases");
            picker->ExecuteAtlasesRequestQueue();
        } else {
            engine::Log::Info("Failed to preload atlases");
        }
    });
}

void AtlasPicker::RequestAtlas(const std::string& atlasTag, AtlasCallback callback) {
    GetAtlas(AtlasesFolderName + "/" + atlasTag + GetAtlasSuffixForDensity(FindScreenDensity()),
             std::move(callback));
}

void AtlasPicker::GetAtlas(const std::string& atlasName, AtlasCallback callback) {
    if (auto it = _atlasesDictionary.find(atlasName); it != _atlasesDictionary.end()) {
        if (callback) callback(it->second);
        return;
    }
    // The index operator creates the entry on the first request for a name, and the empty list is
    // what triggers the log line. Null callbacks are not stored, so the queue can later be run
    // without checking each one.
    auto& waiting = _atlasesRequestQueue[atlasName];
    if (waiting.empty()) engine::Log::Info("Will add atlas request to queue. Atlas: " + atlasName);
    if (callback) waiting.push_back(std::move(callback));
}

void AtlasPicker::ExecuteAtlasesRequestQueue() {
    if (_atlasesRequestQueue.empty()) return;
    engine::Log::Info("Will execute atlases requests");
    // The queue is moved to a local first because a callback may request another atlas, which can
    // add to the member map while this loop runs. The clear that follows gives the moved-from map
    // a definite empty state.
    auto queue = std::move(_atlasesRequestQueue);
    _atlasesRequestQueue.clear();
    for (auto& [name, callbacks] : queue) {
        auto it = _atlasesDictionary.find(name);
        if (it == _atlasesDictionary.end()) continue;  // not preloaded: stays unanswered
        // This copy keeps the atlas alive through its callbacks, whatever they do to the picker.
        SpriteAtlasPtr atlas = it->second;
        for (auto& callback : callbacks) callback(atlas);
    }
}

void AtlasPicker::AddAtlas(const std::string& atlasName, SpriteAtlasPtr atlas) {
    // The first atlas stored under a name stays; preloading again does not replace it.
    _atlasesDictionary.emplace(atlasName, std::move(atlas));
}

}  // namespace Kestrova::Runtime::Managers::Atlases
