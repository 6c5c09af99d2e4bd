/*
 * Drives the frame loop and owns the objects, scenes and systems it works on. Step advances the
 * clock, then runs scene operations, starts, fixed steps, updates, late updates, deferred loads
 * and destroys in that order. Live components sit in three callback lists; leaving one nulls the
 * entry, and the holes are closed after a pass, so callbacks may add or remove components while a
 * list runs. Code that calls back into components first copies them into Refs and checks each
 * again, as a callback can destroy others. Actions from other threads come in through a locked
 * queue that a component empties in its Update.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/scheduler.h"
#include "engine/platform/prefs.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : config_(config), scheduler_(std::make_unique<Scheduler>()) {
    if (g_current) Log::Error("Engine : a second engine replaces the current one");
    g_current = this;
    start_ = std::chrono::steady_clock::now();
    random_.seed(config.random_seed ? config.random_seed
                                    : static_cast<uint32_t>(start_.time_since_epoch().count()));
    Screen::Set(config.screen_width, config.screen_height, config.dpi, config.safe_area);

    // Stays out of loaded_, so the shutdown loop over loaded scenes passes it by and its objects,
    // the main-thread queue among them, go last.
    auto persistent = std::make_unique<Scene>();
    persistent->name_ = "DontDestroyOnLoad";
    persistent->loaded_ = true;
    persistent_ = persistent.get();
    scenes_.push_back(std::move(persistent));

    auto untitled = std::make_unique<Scene>();
    untitled->name_ = "Untitled";
    untitled->loaded_ = true;
    active_ = untitled.get();
    loaded_.push_back(untitled.get());
    scenes_.push_back(std::move(untitled));

    GameObject* queue = GameObject::Create("MainThreadQueue");
    queue->AddComponent<MainThreadQueue>();
    DontDestroyOnLoad(queue);
}

Engine::~Engine() {
    // Keeps UnloadSceneNow from raising scene_unloaded during the teardown.
    shutting_down_ = true;
    for (auto& go : objects_)
        for (auto& c : go->components())
            if (c->isActiveAndEnabled()) c->OnApplicationQuit();
    // Comes after the quit callbacks so that preferences they set are still written.
    PlayerPrefs::SaveNow();
    // A copy, because UnloadSceneNow erases from loaded_ while this loop runs.
    auto loaded = loaded_;
    for (Scene* s : loaded) UnloadSceneNow(s);
    auto roots = persistent_->roots();
    for (GameObject* go : roots) DestroyObjectNow(go);
    scheduler_->StopEverything();
    objects_.clear();
    // Systems outlive the objects, so OnDisable and OnDestroy can still reach them.
    systems_.clear();
    // Work posted while the engine went down must not reach the next engine.
    MainThreadQueue::DiscardPending();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::SortSystems() {
    // Stable, so systems with equal Order() keep the order they were added in.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
    systems_unsorted_ = false;
}

template <class Fn>
void Engine::ForEachSystem(Fn fn) {
    if (systems_unsorted_) SortSystems();
    // By index: a system may add another while this runs; the new one joins the next phase.
    size_t n = systems_.size();
    for (size_t i = 0; i < n; ++i) fn(*systems_[i]);
}

// ---------------- objects ----------------

GameObject* Engine::NewObject(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
    std::unique_ptr<GameObject> go(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = std::move(name);
    // Mirrors the object's index in objects_, which lets DestroyObjectNow remove it without a
    // search.
    raw->owner_slot_ = objects_.size();
    objects_.push_back(std::move(go));
    t->game_object_ = raw;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    if (parent) {
        raw->scene_ = parent->gameObject()->scene();
        parent->AttachChild(raw->transform_, -1);
    } else {
        Scene* s = targetSceneForNewRoots();
        raw->scene_ = s;
        s->AddRoot(raw);
    }
    raw->RefreshActiveInHierarchy();
    return raw;
}

// Parents come before their children; walking the result backwards therefore frees children first.
static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform()->children()) CollectSubtree(c->gameObject(), out);
}

// Works in three passes over the subtree: OnDisable for live components, OnDestroy for awoken
// ones, then detaching and freeing. No OnDestroy of this subtree's first snapshot runs before that
// snapshot's OnDisable pass is over. Marking the objects as destroying up front makes a nested
// call from a callback return at once.
void Engine::DestroyObjectNow(GameObject* go) {
    if (!go || go->destroying_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    for (GameObject* g : subtree) g->destroying_ = true;
    for (auto& r : refs) {
        if (!r) continue;
        std::vector<Ref<Component>> comps;
        // A snapshot, since callbacks may add or remove components of this object.
        for (auto& c : r->components_) comps.emplace_back(c.get());
        for (auto& c : comps) {
            if (!c) continue;
            scheduler_->StopAll(c.get());
            if (c->live_) {
                // Cleared before the callback, so OnDisable already sees isActiveAndEnabled() as
                // false.
                c->live_ = false;
                UnregisterLive(c.get());
                c->OnDisable();
            }
        }
    }
    for (auto& r : refs) {
        if (!r) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : r->components_) comps.emplace_back(c.get());
        for (auto& c : comps) {
            if (!c || c->destroyed_callbacks_done_) continue;
            // Set before OnDestroy so that a nested destroy of the same component can't call it a
            // second time.
            c->destroyed_callbacks_done_ = true;
            c->destroying_ = true;
            scheduler_->StopAll(c.get());
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Detach the root of the subtree, then free everything under it (also objects made meanwhile).
    Transform* t = go->transform();
    if (t->parent()) {
        t->parent()->DetachChild(t);
    } else if (go->scene()) {
        go->scene()->RemoveRoot(go);
    }
    subtree.clear();
    CollectSubtree(go, subtree);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        for (auto& c : g->components_) {
            // A callback above may have made a component live again. Its list entries must be
            // nulled before the memory goes, or RunList would call a freed component.
            if (c->live_) {
                c->live_ = false;
                UnregisterLive(c.get());
            }
            scheduler_->StopAll(c.get());
        }
        size_t slot = g->owner_slot_;
        if (slot < objects_.size() && objects_[slot].get() == g) {
            // Fills the gap with the last object: of 5 objects, removing slot 1 moves the one in
            // slot 4 there and updates its owner_slot_. Ownership is taken out first, so the
            // destructor runs when the table is consistent again.
            std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
            if (slot + 1 != objects_.size()) {
                objects_[slot] = std::move(objects_.back());
                objects_[slot]->owner_slot_ = slot;
            }
            objects_.pop_back();
            // The children were freed earlier in this backward walk, so these pointers no longer
            // lead anywhere.
            owned->transform_->children_.clear();
            owned.reset();
        }
    }
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c || c->destroying_) return;
    if (c == c->gameObject()->transform()) {
        Log::Error("Destroying the transform component is not permitted; destroy the object instead");
        return;
    }
    GameObject* go = c->gameObject();
    scheduler_->StopAll(c);
    if (c->live_) {
        c->live_ = false;
        UnregisterLive(c);
        c->OnDisable();
    }
    Ref<Component> ref(c);
    if (!ref || c->destroyed_callbacks_done_) return;
    c->destroyed_callbacks_done_ = true;
    c->destroying_ = true;
    if (c->awoken_) c->OnDestroy();
    // OnDestroy may have taken the whole object down, so the component is touched again only while
    // the Ref still holds.
    if (ref) {
        if (c->live_) UnregisterLive(c);
        scheduler_->StopAll(c);
        go->RemoveComponentInternal(c);
    }
}

void Engine::QueueDestroy(Object* o, float delay) {
    // The due time is on the scaled clock: at time 10 a delay of 2 means 12, and a time scale of 0
    // holds it back. A negative delay counts as 0.
    destroys_.push_back({Ref<Object>(o), clock_.time + std::max(0.0f, delay)});
    if (!in_frame_ && delay <= 0) {
        // Outside the frame loop there is no frame end to wait for.
        ProcessDestroys(true);
    }
}

void Engine::ProcessDestroys(bool /*end_of_frame*/) {
    // Destroying can queue further destroys that are due at once, so rounds repeat until none is
    // due. The cap of 64 stops an endless chain; what is left waits for the next call.
    for (int guard = 0; guard < 64 && !destroys_.empty(); ++guard) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& d : destroys_) (d.at <= clock_.time ? due : later).push_back(std::move(d));
        destroys_ = std::move(later);
        if (due.empty()) return;
        for (auto& d : due) {
            if (Object* o = d.target.get()) DestroyImmediate(o);
        }
    }
}

void Engine::RegisterLive(Component* c) {
    for (int s = 0; s < 3; ++s) {
        // Bits 0 to 2 of callbacks_ select the Update, LateUpdate and FixedUpdate lists: 5 joins
        // lists 0 and 2. A slot of 0 or more means already listed, so registering twice adds
        // nothing.
        if ((c->callbacks_ & (1 << s)) && c->slots_[s] < 0) {
            c->slots_[s] = static_cast<int>(lists_[s].size());
            lists_[s].push_back(c);
        }
    }
    // Also needed for components without a Start of their own, because RunList skips those whose
    // started_ is false.
    QueueStart(c);
}

void Engine::UnregisterLive(Component* c) {
    for (int s = 0; s < 3; ++s) {
        int idx = c->slots_[s];
        if (idx >= 0) {
            // Nulled rather than erased, since a pass may be walking this list and erasing would
            // shift its entries.
            lists_[s][static_cast<size_t>(idx)] = nullptr;
            c->slots_[s] = -1;
            list_dirty_[s] = true;
        }
    }
}

void Engine::QueueStart(Component* c) {
    if (c->started_ || c->pending_start_) return;
    c->pending_start_ = true;
    pending_starts_.emplace_back(c);
}

// Closes the holes and keeps the order: A, null, B becomes A, B, and B's slot goes from 2 to 1.
// Slots must follow the moves, as UnregisterLive finds entries through them.
void Engine::Compact(std::vector<Component*>& list, int slot) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        if (Component* c = list[r]) {
            c->slots_[slot] = static_cast<int>(w);
            list[w++] = c;
        }
    }
    list.resize(w);
    list_dirty_[slot] = false;
}

void Engine::BeginConstruction() { ++construction_depth_; }

void Engine::EndConstruction() {
    // Builders nest; only the call that brings the depth back to 0 activates what was deferred.
    if (--construction_depth_ > 0) return;
    // Callbacks in a batch can defer more objects, hence the loop until none is left.
    while (!deferred_.empty()) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& go : batch) {
            if (!go) continue;
            go->activation_deferred_ = false;
            std::vector<Ref<Component>> comps;
            for (auto& c : go->components_) comps.emplace_back(c.get());
            for (auto& c : comps)
                if (c) c->RefreshLive();
        }
    }
}

// ---------------- frame ----------------

void Engine::RunStarts() {
    // Components queued by a Start are started in the same call. One that isn't live when its turn
    // comes leaves the queue unstarted, and RegisterLive queues it again later.
    while (!pending_starts_.empty()) {
        auto batch = std::move(pending_starts_);
        pending_starts_.clear();
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            c->pending_start_ = false;
            if (c->started_ || !c->live_) continue;
            // Set before the call, so that registering again from inside Start doesn't queue a
            // second one.
            c->started_ = true;
            c->Start();
        }
    }
}

template <int Slot>
void Engine::RunList(std::vector<Component*>& list) {
    // The count is fixed here: a component added during the pass is first called in the next one.
    // Indexing also survives the list growing underneath.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_) continue;
        if constexpr (Slot == 0) c->Update();
        if constexpr (Slot == 1) c->LateUpdate();
        if constexpr (Slot == 2) c->FixedUpdate();
    }
    if (list_dirty_[Slot]) Compact(list, Slot);
}

void Engine::RunFixedSteps() {
    // Unused time carries over: with a fixed_delta of 0.02, a delta of 0.05 runs two steps and
    // leaves about 0.01. A fixed_delta of 0 runs none.
    clock_.accumulator += clock_.delta;
    while (clock_.accumulator >= clock_.fixed_delta && clock_.fixed_delta > 0) {
        clock_.accumulator -= clock_.fixed_delta;
        clock_.fixed_time += clock_.fixed_delta;
        clock_.in_fixed = true;
        RunList<2>(lists_[2]);
        ForEachSystem([&](EngineSystem& s) { s.FixedStep(clock_.fixed_delta); });
        scheduler_->RunPhysicsStep();
        clock_.in_fixed = false;
        // Components made in this step get their Start before the next FixedUpdate.
        RunStarts();
    }
}

void Engine::Step(float real_dt) {
    if (real_dt < 0) real_dt = 0;
    // While set, QueueDestroy waits for the end of the frame and AddSystem leaves sorting to the
    // next phase.
    in_frame_ = true;
    clock_.frame++;
    clock_.unscaled_delta = real_dt;
    clock_.unscaled_time += real_dt;
    clock_.realtime += real_dt;
    // The cap applies before the scale, and to the scaled clock alone: with the default max_delta,
    // a 2 s hitch at time scale 0.5 gives a delta of 1/6 s, while the unscaled clock moves the
    // full 2 s.
    clock_.delta = std::min(real_dt, clock_.max_delta) * clock_.time_scale;
    clock_.time += clock_.delta;

    // Ahead of the first RunStarts, so objects of a scene loaded here can start and update within
    // this frame.
    ProcessSceneOps();
    ForEachSystem([](EngineSystem& s) { s.BeginFrame(); });
    RunStarts();
    RunFixedSteps();
    RunStarts();
    RunList<0>(lists_[0]);
    ForEachSystem([](EngineSystem& s) { s.Update(); });
    scheduler_->RunFrame();
    // Whatever Update, the systems or routines created gets its Start before its first LateUpdate.
    RunStarts();
    RunList<1>(lists_[1]);
    ForEachSystem([](EngineSystem& s) { s.LateUpdate(); });
    scheduler_->RunEndOfFrame();

    // Moved out first, so a load that these loads defer in turn waits for the next frame. They
    // precede ProcessDestroys, which then also handles the destroys they queue.
    auto loads = std::move(deferred_loads_);
    deferred_loads_.clear();
    for (auto& op : loads) LoadSceneNow(op.name, op.mode);

    ProcessDestroys(true);
    ForEachSystem([](EngineSystem& s) { s.EndFrame(); });
    scheduler_->Compact();
    in_frame_ = false;
    // The saves asked for during the frame, as one write.
    PlayerPrefs::EndFrame();
}

void Engine::SetApplicationPaused(bool paused) {
    // Gathered before any call, because a callback that creates or destroys objects would change
    // objects_ under the loop.
    std::vector<Ref<Component>> comps;
    for (auto& go : objects_)
        for (auto& c : go->components())
            if (c->isActiveAndEnabled()) comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c) c->OnApplicationPause(paused);
    // A paused app may be killed without notice.
    if (paused) PlayerPrefs::SaveNow();
}

// ---------------- scenes ----------------

void Engine::SetActive(Scene* s) {
    if (s == active_) return;
    Scene* old = active_;
    active_ = s;
    // Raised after the switch, so a handler that asks for the active scene gets the new one.
    events_.active_changed.Invoke(old, s);
}

Scene* Engine::targetSceneForNewRoots() const {
    // A scene under construction takes precedence over the active one. The persistent scene is the
    // fallback once the last loaded scene is gone.
    if (building_) return building_;
    if (active_) return active_;
    return persistent_;
}

void Engine::UnloadSceneNow(Scene* scene) {
    if (!scene || !scene->loaded_ || scene == persistent_) return;
    // A copy, because DestroyObjectNow removes each root from the scene's own list.
    auto roots = scene->roots_;
    for (GameObject* go : roots) DestroyObjectNow(go);
    scene->loaded_ = false;
    scene->roots_.clear();
    std::erase(loaded_, scene);
    // The scene has left loaded_ by now, so it can't be picked as its own successor. The Scene
    // itself stays in scenes_, which keeps the pointer passed to the handlers valid.
    if (active_ == scene) SetActive(loaded_.empty() ? nullptr : loaded_.front());
    if (!shutting_down_) events_.scene_unloaded.Invoke(scene);
}

void Engine::ProcessSceneOps() {
    // Operations queued by a load or a completion callback wait for the next frame.
    auto ops = std::move(scene_ops_);
    scene_ops_.clear();
    for (auto& op : ops) {
        if (op.kind == SceneOp::Load) {
            LoadSceneNow(op.name, op.mode);
        } else {
            // UnloadSceneNow ignores a null, unloaded or persistent scene; the operation completes
            // all the same.
            UnloadSceneNow(SceneManager::GetSceneByName(op.name));
        }
        // Set before Complete, so completion callbacks read a progress of 1.
        op.op->SetProgress(1.0f);
        op.op->Complete();
    }
}

// ---------------- main-thread queue ----------------

namespace {
// Posting threads and the main thread share the queue below under this lock.
std::mutex g_queue_mutex;
std::deque<std::function<void()>> g_queue;
MainThreadQueue* g_queue_instance = nullptr;
bool g_warned_no_queue = false;
}  // namespace

void MainThreadQueue::Enqueue(std::function<void()> action) {
    std::lock_guard lock(g_queue_mutex);
    // Warns once, however many actions arrive; the action is kept and runs when a queue component
    // updates.
    if (!g_queue_instance && !g_warned_no_queue) {
        g_warned_no_queue = true;
        Log::Warning("MainThreadQueue : no queue in the scene yet; actions wait for one");
    }
    g_queue.push_back(std::move(action));
}

MainThreadQueue* MainThreadQueue::Instance() { return g_queue_instance; }

void MainThreadQueue::Awake() {
    std::lock_guard lock(g_queue_mutex);
    // The first one to awake becomes the instance; a further queue component stays idle, as Update
    // checks for the instance.
    if (!g_queue_instance) g_queue_instance = this;
    g_warned_no_queue = false;
}

void MainThreadQueue::OnDestroy() {
    std::lock_guard lock(g_queue_mutex);
    if (g_queue_instance == this) g_queue_instance = nullptr;
}

void MainThreadQueue::Update() {
    if (g_queue_instance == this) Drain();
}

void MainThreadQueue::Drain() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(g_queue_mutex);
        // Takes the whole queue under the lock and runs it after release. An action can thus call
        // Enqueue without deadlock, and what it posts waits for the next Drain.
        work.swap(g_queue);
    }
    for (auto& a : work)
        if (a) a();
}

}  // namespace engine

namespace engine {
// Discards the actions without running them and lets the warning about a missing queue appear
// again for the next engine.
void MainThreadQueue::DiscardPending() {
    std::lock_guard lock(g_queue_mutex);
    g_queue.clear();
    g_warned_no_queue = false;
}
}  // namespace engine
