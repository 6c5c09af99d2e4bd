/*
 * Resolves addresses to assets or templates and counts their users, keeping a cached value until
 * its last reference is dropped. A request goes through Post onto the main thread queue and does
 * its work on a later frame: loads run Acquire, instantiations look up a template and record the
 * new object. Both raise the count in AddReference, and releases lower it in DropOne. One
 * process-wide State holds the catalogue, the loaded values and the instance records without a
 * lock, which is why calls belong on one thread.
 */
#include "engine/assets/addressables.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/json.h"

namespace engine {

namespace {

// The value's type is erased, so `type` is what makes the later static casts to the asset class
// valid. Erasing an entry frees the asset only if no handle or caller still shares it.
struct Loaded {
    std::type_index type;
    std::shared_ptr<void> value;
    int refs = 0;
};

// The handle does not keep the object alive; `address` names the loaded entry whose reference this
// record owns.
struct Instance {
    Ref<GameObject> object;
    std::string address;
};

// by_address stores positions in `entries`, not pointers, so growth of the vector does no harm,
// but the two must be changed together.
struct State {
    bool catalogue_read = false;
    std::vector<AddressableEntry> entries;
    std::unordered_map<std::string, size_t> by_address;
    std::unordered_map<std::string, Loaded> loaded;
    std::unordered_map<uint64_t, Instance> instances;
};

State& TheState() {
    static State state;
    return state;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// SetCatalogue raises the flag even when the file was missing, so a failed read is not repeated on
// each lookup.
const std::vector<AddressableEntry>& Catalogue() {
    if (!TheState().catalogue_read) Addressables::ReloadCatalogue();
    return TheState().entries;
}

// The pointer leads into `entries` and is good until the catalogue is replaced or cleared.
// Catalogue() is called just to make sure it has been read.
const AddressableEntry* FindEntry(const std::string& address) {
    Catalogue();
    State& s = TheState();
    auto it = s.by_address.find(address);
    return it == s.by_address.end() ? nullptr : &s.entries[it->second];
}

// One reference less; the entry goes at zero.
void DropOne(const std::string& address) {
    State& s = TheState();
    auto it = s.loaded.find(address);
    if (it != s.loaded.end() && --it->second.refs <= 0) s.loaded.erase(it);
}

// Instances destroyed by other means (a scene change) give their reference back.
void PruneInstances() {
    // ReferenceCount is the one caller, so an object destroyed elsewhere keeps its reference until
    // a count is asked for.
    State& s = TheState();
    for (auto it = s.instances.begin(); it != s.instances.end();) {
        if (it->second.object) {
            ++it;
        } else {
            DropOne(it->second.address);
            it = s.instances.erase(it);
        }
    }
}

bool AddReference(const std::string& address, std::type_index type,
                  const std::shared_ptr<void>& value) {
    State& s = TheState();
    // A new entry starts at 0 and is raised to 1 below; an existing one is left as it is. An
    // address held as a TextAsset and now wanted as a Template fails with its count unchanged.
    auto [it, added] = s.loaded.try_emplace(address, Loaded{type, value, 0});
    if (!added && it->second.type != type) {
        Log::Error("Addressables : " + Quoted(address) + " is loaded as " +
                   Resources::TypeName(it->second.type) + ", not " + Resources::TypeName(type));
        return false;
    }
    ++it->second.refs;
    return true;
}

bool ReleaseInstanceRecord(GameObject* instance) {
    State& s = TheState();
    auto it = s.instances.find(instance->InstanceId());
    // The stored handle must name this very object; a matching id alone is not enough.
    if (it == s.instances.end() || it->second.object.get() != instance) return false;
    // The address is moved out because erasing destroys the record. With the record gone before
    // Destroy, a second release of the same object finds nothing and cannot drop the reference
    // twice.
    std::string address = std::move(it->second.address);
    s.instances.erase(it);
    DropOne(address);
    Destroy(instance);
    return true;
}

// Owns a posted completion; a request whose engine went away first drops its callbacks.
struct Pending {
    std::shared_ptr<detail::AssetHandleCore> core;
    std::function<void()> run;
    int64_t frame = 0;
    // Runs when the last queued copy goes away. A callback may capture its own handle, a cycle
    // that would keep the request alive for good; clearing the callbacks breaks it.
    ~Pending() {
        if (core && !core->done) core->Abandon();
    }
};

void Enqueue(std::shared_ptr<Pending> pending) {
    MainThreadQueue::Enqueue([pending] {
        // Returning lets go of the request without running it, which leads to Abandon through the
        // destructor.
        if (!Engine::HasCurrent()) return;
        if (Engine::Current().clock().frame <= pending->frame) {
            Enqueue(pending);  // drained in the request's own frame: wait for the next one
            return;
        }
        pending->run();
    });
}

}  // namespace

void Addressables::Post(std::shared_ptr<detail::AssetHandleCore> core,
                        std::function<void()> completion) {
    // Without an engine the request never completes: the handle stays not done and its callbacks
    // are dropped.
    if (!Engine::HasCurrent()) {
        Log::Error("Addressables : no engine to load " + Quoted(core->key));
        core->Abandon();
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->frame = Engine::Current().clock().frame;
    pending->core = std::move(core);
    pending->run = std::move(completion);
    Enqueue(std::move(pending));
}

void Addressables::NoAssetAt(std::string_view address) {
    Log::Warning("Addressables : no asset at " + Quoted(address));
}

std::shared_ptr<void> Addressables::Acquire(const Resources::Kind& kind,
                                            const std::string& address) {
    State& s = TheState();
    // A cached value is shared after the type check in AddReference, without touching the
    // catalogue or the disk.
    if (auto it = s.loaded.find(address); it != s.loaded.end()) {
        if (!AddReference(address, kind.type, it->second.value)) return nullptr;
        return it->second.value;
    }
    const AddressableEntry* entry = FindEntry(address);
    // An entry with an empty path, or no entry, makes the address itself the path. The cache key
    // stays the address, so two addresses for one path are loaded and counted separately.
    const std::string& path = entry && !entry->path.empty() ? entry->path : address;
    // Tells a file that exists but will not load (an error) from one that is absent (a warning).
    // Neither leaves a cache entry, so the next request tries again.
    bool found = false;
    std::shared_ptr<void> value = Resources::LoadUncached(kind, path, &found);
    if (!value) {
        if (found) {
            Log::Error("Addressables : cannot load " + Quoted(address));
        } else {
            NoAssetAt(address);
        }
        return nullptr;
    }
    AddReference(address, kind.type, value);
    return value;
}

void Addressables::DropReferences(std::vector<std::string>& addresses) {
    // An address listed twice gives back two references; clearing the list afterwards prevents a
    // second drop.
    for (const std::string& address : addresses) DropOne(address);
    addresses.clear();
}

AssetHandle<GameObject> Addressables::InstantiateAsync(std::string address, Transform* parent) {
    // By the time the work runs, a null handle could mean no parent was asked for or that it was
    // destroyed. This flag separates the two.
    const bool has_parent = parent != nullptr;
    Ref<Transform> parent_ref(parent);
    return Start<GameObject>(
        std::move(address), [has_parent, parent_ref](AssetHandle<GameObject>::State& s) {
            const AddressableEntry* entry = FindEntry(s.key);
            if (!entry || entry->templateName.empty() || !Templates::Exists(entry->templateName)) {
                NoAssetAt(s.key);
                return false;
            }
            if (has_parent && !parent_ref) {
                Log::Warning("Addressables : the parent for " + Quoted(s.key) + " was destroyed");
                return false;
            }
            State& state = TheState();
            // A value already cached is passed on whatever its type, so that AddReference can
            // report a mismatch.
            auto it = state.loaded.find(s.key);
            auto value = it != state.loaded.end()
                             ? it->second.value
                             : std::make_shared<Template>(Template{entry->templateName});
            if (!AddReference(s.key, typeid(Template), value)) return false;
            GameObject* go = Instantiate(Template{entry->templateName}, parent_ref.get());
            // The reference was taken before instantiating, so a failure has to return it.
            if (!go) {
                DropOne(s.key);
                return false;
            }
            // The reference belongs to this record and is not added to `held`; otherwise releasing
            // the handle would drop it twice.
            state.instances[go->InstanceId()] = Instance{go, s.key};
            s.instance = go;
            s.result = go;
            return true;
        });
}

bool Addressables::ReleaseInstance(GameObject* instance) {
    if (instance && ReleaseInstanceRecord(instance)) return true;
    Log::Warning("Addressables : " + Quoted(instance ? instance->name() : "null") +
                 " was not made by InstantiateAsync");
    return false;
}

void Addressables::ReleaseCore(detail::AssetHandleCore* core) {
    if (!core) {
        Log::Warning("Addressables : released an empty handle");
        return;
    }
    if (core->released) {
        Log::Warning("Addressables : " + Quoted(core->key) + " was already released");
        return;
    }
    // Set first because a request still waiting checks it on completion and then skips its work.
    // At that point `held` and `instance` are empty, so the steps below change no count.
    core->released = true;
    DropReferences(core->held);
    // If ReleaseInstance already handled this object, its record is gone and the count stays as it
    // is.
    if (GameObject* go = core->instance.get()) ReleaseInstanceRecord(go);
    core->instance.reset();
    core->ClearResult();
}

int Addressables::ReferenceCount(std::string_view address) {
    // Objects lost in a scene change must not be counted.
    PruneInstances();
    State& s = TheState();
    auto it = s.loaded.find(std::string(address));
    return it == s.loaded.end() ? 0 : it->second.refs;
}

std::vector<std::string> Addressables::GetLocations(std::string_view label) {
    std::vector<std::string> out;
    for (const AddressableEntry& e : Catalogue()) {
        if (std::ranges::find(e.labels, label) != e.labels.end()) out.push_back(e.address);
    }
    return out;
}

void Addressables::SetCatalogue(std::vector<AddressableEntry> entries) {
    State& s = TheState();
    // Also keeps a catalogue supplied by the caller from being replaced by the file on the next
    // lookup. Loaded values and their counts are untouched.
    s.catalogue_read = true;
    s.entries.clear();
    s.by_address.clear();
    for (AddressableEntry& e : entries) {
        if (e.address.empty()) {
            Log::Error("Addressables : catalogue entry without an address");
            continue;
        }
        if (s.by_address.contains(e.address)) {
            Log::Warning("Addressables : " + Quoted(e.address) +
                         " is in the catalogue twice; the first one counts");
            continue;
        }
        // Indexing comes before the push, while size() is still the new entry's position (the
        // third accepted entry gets 2) and before the address is moved away.
        s.by_address.emplace(e.address, s.entries.size());
        s.entries.push_back(std::move(e));
    }
}

void Addressables::ReloadCatalogue() {
    constexpr std::string_view kFile = "addressables.json";
    std::vector<AddressableEntry> entries;
    std::optional<nlohmann::json> j;
    if (!Resources::Exists(kFile)) {
        Log::Warning("Addressables : no catalogue at " + Quoted(kFile));
    } else {
        j = Resources::LoadJson(kFile);
    }
    const nlohmann::json* list = j ? json::Find(*j, "entries") : nullptr;
    if (j && (!list || !list->is_array()))
        Log::Error("Addressables : the catalogue has no \"entries\" list");
    if (list && list->is_array()) {
        for (const nlohmann::json& item : *list) {
            AddressableEntry e;
            json::Read(item, "address", e.address);
            json::Read(item, "path", e.path);
            json::Read(item, "labels", e.labels);
            json::Read(item, "template", e.templateName);
            entries.push_back(std::move(e));
        }
    }
    // Reached even when the file is missing or has no list: the old catalogue is then replaced by
    // an empty one, and addresses are read as plain paths.
    SetCatalogue(std::move(entries));
}

void Addressables::ClearCache() {
    State& s = TheState();
    // Handles still holding an asset keep it alive, and instantiated objects are not destroyed.
    // Releasing them later finds no entry and changes nothing.
    s.loaded.clear();
    s.instances.clear();
    s.entries.clear();
    s.by_address.clear();
    s.catalogue_read = false;
}

}  // namespace engine
