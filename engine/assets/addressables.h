#pragma once
// Assets loaded by address or label, completing on a later frame, with reference counts.
//
// The catalogue, assets/addressables.json, names entries:
//   {"entries": [{"address": "Res/loc/ru.json", "path": "Res/loc/ru.json", "labels": ["loc"]},
//                {"address": "Enemy", "template": "Enemy"}]}
// "path" is a resource path (it defaults to the address); "template" names a registered
// engine::Template for InstantiateAsync. An address missing from the catalogue is read as a
// resource path, so every packaged file is addressable by its relative path.
//
// Requests complete on a later frame, never inside the call: they are posted to the engine's
// MainThreadQueue, which runs them in its Update once the frame of the request has passed.
// Call from the main thread.
//
//   auto h = engine::Addressables::LoadAssetAsync<engine::TextAsset>("Res/loc/ru.json");
//   co_await h.operation();
//   if (h.succeeded()) Use(h.result()->text);
//   engine::Addressables::Release(h);

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/async.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

struct AddressableEntry {
    std::string address;
    std::string path;
    std::vector<std::string> labels;
    std::string templateName;
};

// What a handle completes with: shared_ptr<T>, the list itself for label loads, and a weak
// handle to the object for instantiations.
template <class T>
struct AssetResult {
    using type = std::shared_ptr<T>;
};
template <class T>
struct AssetResult<std::vector<std::shared_ptr<T>>> {
    using type = std::vector<std::shared_ptr<T>>;
};
template <>
struct AssetResult<GameObject> {
    using type = Ref<GameObject>;
};

namespace detail {
struct AssetHandleCore {
    virtual ~AssetHandleCore() = default;
    std::string key;
    bool done = false;
    bool succeeded = false;
    bool released = false;
    std::vector<std::string> held;  // one reference per address loaded
    Ref<GameObject> instance;
    AsyncOperationPtr operation = std::make_shared<AsyncOperation>();
    virtual void ClearResult() = 0;
    // The request will never complete (its engine is gone): drop the callbacks.
    virtual void Abandon() = 0;
};
}  // namespace detail

// Shared state of one request; copies name the same request.
template <class T>
class AssetHandle {
  public:
    using Result = typename AssetResult<T>::type;
    struct State : detail::AssetHandleCore {
        Result result{};
        std::vector<std::function<void(AssetHandle&)>> callbacks;
        void ClearResult() override { result = Result{}; }
        void Abandon() override { callbacks.clear(); }
    };

    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    bool isDone() const { return state_ && state_->done; }
    bool succeeded() const { return state_ && state_->succeeded; }
    // Empty until it succeeded, and again once released.
    const Result& result() const {
        static const Result empty{};
        return state_ ? state_->result : empty;
    }
    const std::string& key() const {
        static const std::string empty;
        return state_ ? state_->key : empty;
    }
    // Called once on completion, at once when already complete.
    void OnCompleted(std::function<void(AssetHandle&)> callback) {
        if (!state_ || !callback) return;
        if (state_->done) {
            callback(*this);
        } else {
            state_->callbacks.push_back(std::move(callback));
        }
    }
    // For `co_await handle.operation()` in routines.
    AsyncOperationPtr operation() const { return state_ ? state_->operation : nullptr; }
    const std::shared_ptr<State>& state() const { return state_; }

  private:
    std::shared_ptr<State> state_;
};

class Addressables {
  public:
    template <class T>
    static AssetHandle<T> LoadAssetAsync(std::string address) {
        return Start<T>(std::move(address), [](typename AssetHandle<T>::State& s) {
            auto value = std::static_pointer_cast<T>(Acquire(Resources::KindOf<T>(), s.key));
            if (!value) return false;
            s.held.push_back(s.key);
            s.result = std::move(value);
            return true;
        });
    }

    // Loads every entry labelled `label`; when all loaded, calls `each` per asset in catalogue
    // order and completes with the list. Fails, keeping no reference, when any entry fails.
    template <class T>
    static AssetHandle<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(
        std::string label, std::function<void(std::shared_ptr<T>)> each) {
        using List = std::vector<std::shared_ptr<T>>;
        return Start<List>(
            std::move(label), [each = std::move(each)](typename AssetHandle<List>::State& s) {
                std::vector<std::string> addresses = GetLocations(s.key);
                if (addresses.empty()) {
                    NoAssetAt(s.key);
                    return false;
                }
                List list;
                for (const std::string& address : addresses) {
                    auto value =
                        std::static_pointer_cast<T>(Acquire(Resources::KindOf<T>(), address));
                    if (!value) {
                        DropReferences(s.held);
                        return false;
                    }
                    s.held.push_back(address);
                    list.push_back(std::move(value));
                }
                if (each) {
                    for (const auto& value : list) {
                        each(value);
                        if (s.released) return false;
                    }
                }
                s.result = std::move(list);
                return true;
            });
    }

    // Instantiates the template of a catalogue entry under `parent` (failing if the parent is
    // gone by then); the instance holds one reference until ReleaseInstance.
    static AssetHandle<GameObject> InstantiateAsync(std::string address,
                                                    Transform* parent = nullptr);
    // Destroys an instance made by InstantiateAsync and drops its reference; false (logged) for
    // other objects.
    static bool ReleaseInstance(GameObject* instance);

    // Drops the handle's references (destroying its instance, if any); before completion, the
    // request completes as failed and takes none. A second release logs a warning.
    template <class T>
    static void Release(const AssetHandle<T>& handle) {
        ReleaseCore(handle.state().get());
    }

    static int ReferenceCount(std::string_view address);
    // Addresses of the catalogue entries labelled `label`, in catalogue order.
    static std::vector<std::string> GetLocations(std::string_view label);

    static void SetCatalogue(std::vector<AddressableEntry> entries);
    // Reads assets/addressables.json again (the catalogue is first read on first use).
    static void ReloadCatalogue();
    // Forgets loaded entries, instances and the catalogue (tests).
    static void ClearCache();

  private:
    template <class T, class Work>
    static AssetHandle<T> Start(std::string key, Work work) {
        using State = typename AssetHandle<T>::State;
        auto state = std::make_shared<State>();
        state->key = std::move(key);
        Post(state, [state, work = std::move(work)] {
            if (!state->released) state->succeeded = work(*state);
            if (state->released) {
                state->succeeded = false;
                state->ClearResult();
            }
            state->done = true;
            auto callbacks = std::move(state->callbacks);
            state->callbacks.clear();
            AssetHandle<T> handle(state);
            for (auto& callback : callbacks) callback(handle);
            state->operation->SetProgress(1.0f);
            state->operation->Complete();
        });
        return AssetHandle<T>(std::move(state));
    }

    // Runs `completion` on a later frame; abandons `core` if that never comes.
    static void Post(std::shared_ptr<detail::AssetHandleCore> core,
                     std::function<void()> completion);
    // The asset at `address` with one more reference; null (logged) on failure.
    static std::shared_ptr<void> Acquire(const Resources::Kind& kind, const std::string& address);
    static void DropReferences(std::vector<std::string>& addresses);
    static void NoAssetAt(std::string_view address);
    static void ReleaseCore(detail::AssetHandleCore* core);
};

}  // namespace engine
