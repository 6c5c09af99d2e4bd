/*
 * Runs the component life cycle, the transform tree, object activation and the entry points for
 * destruction. A change of activity starts at a GameObject, reaches its components through
 * RefreshLive and then moves on to the child objects. Callbacks along the way may destroy things,
 * so Ref handles are tested before objects are used again. World matrices are cached: setters mark
 * a subtree dirty and the next read rebuilds from the parent. While the engine is constructing,
 * activation is deferred.
 */
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scheduler.h"

namespace engine {

// ---------------- Component ----------------

Component::~Component() = default;

// Null until AddComponentInternal has attached the component, for instance inside its constructor.
Transform* Component::transform() const { return game_object_ ? game_object_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    return game_object_ ? game_object_->name() : empty;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // During construction only the flag is stored and no callback runs; a later RefreshLive reads
    // it.
    if (game_object_ && !Engine::Current().Constructing()) RefreshLive();
}

void Component::RefreshLive() {
    if (destroying_ || !game_object_) return;
    GameObject* go = game_object_;
    Engine& e = Engine::Current();
    // enabled_ plays no part here, so a disabled component on an active object still wakes.
    // awoken_ is set before the call so that a RefreshLive nested in Awake can't run it twice.
    if (go->activeInHierarchy() && !awoken_) {
        awoken_ = true;
        Ref<Component> self(this);
        Awake();
        if (!self || destroying_) return;  // Awake may destroy its own object
    }
    // Worked out after Awake, which may have changed enabled_ or the object's activity. If Awake
    // disabled the component, it isn't registered and OnEnable waits until it is enabled again.
    bool want = enabled_ && awoken_ && go->activeInHierarchy() && !go->destroying();
    if (want && !live_) {
        // live_ changes before the callback, so a nested RefreshLive sees the new state and
        // doesn't register or enable the component a second time.
        live_ = true;
        e.RegisterLive(this);
        OnEnable();
    } else if (!want && live_) {
        live_ = false;
        e.UnregisterLive(this);
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // enabled_ isn't tested: a disabled component on an active object may start routines. A
    // refused start logs an error and returns an empty handle.
    if (!game_object_ || !game_object_->activeInHierarchy() || destroying_) {
        Log::Error(Format("Routine couldn't be started because the game object '{0}' is inactive!",
                          game_object_ ? game_object_->name() : std::string("?")));
        return {};
    }
    return Engine::Current().scheduler().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { Engine::Current().scheduler().Stop(handle); }

void Component::StopAllRoutines() { Engine::Current().scheduler().StopAll(this); }

// ---------------- Transform ----------------

static uint64_t g_change_stamp = 0;

// Relies on the rule that everything below a dirty transform is dirty too, which lets repeated
// setters stop here cheaply. The stamp moves before that test, so changes made while already dirty
// still show.
void Transform::MarkChanged() {
    change_stamp_ = ++g_change_stamp;
    if (world_dirty_) return;  // descendants are already dirty
    world_dirty_ = true;
    for (Transform* c : children_) c->MarkChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error(Format("Transform : child index {0} out of bounds ({1} children)", index, childCount()));
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

// Without a parent this is the place among the scene's root objects, and a root in no scene
// reports 0.
int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    if (Scene* s = gameObject()->scene()) {
        auto& v = s->GetRootGameObjects();
        return static_cast<int>(std::find(v.begin(), v.end(), gameObject()) - v.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::find(v.begin(), v.end(), this));
        // Clamped after the erase, when the list is one shorter. With three children, index 5
        // becomes 2, which puts this one last.
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, this);
        parent_->OnLocalChanged();
    } else if (Scene* s = gameObject()->scene()) {
        s->MoveRoot(gameObject(), index);
    }
}

// A transform counts as a child of itself, and SetParent needs that to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name is taken and there is no going back. If two children are
        // called "a" and only the second holds "b", the path "a/b" finds nothing. Inactive
        // children are matched too.
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path never leaves the start and gives null rather than this transform.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // A copy, because SetParent removes each child from children_ during the loop.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::AttachChild(Transform* child, int index) {
    child->parent_ = this;
    // A negative index appends, which is how SetParent puts a new child last.
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        children_.push_back(child);
    } else {
        children_.insert(children_.begin() + index, child);
    }
    OnLocalChanged();
}

void Transform::DetachChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    OnLocalChanged();
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform : cannot parent an object to its own descendant");
        return;
    }
    // The world pose has to be read before the links change, since these getters work through the
    // current parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    GameObject* go = gameObject();
    // An object is listed either among its parent's children or among its scene's roots, so it
    // leaves one list here and joins one below.
    if (parent_) {
        parent_->DetachChild(this);
    } else if (go->scene()) {
        go->scene()->RemoveRoot(go);
    }
    if (parent) {
        parent->AttachChild(this, -1);
        if (parent->gameObject()->scene() != go->scene()) go->SetSceneRecursive(parent->gameObject()->scene());
    } else {
        // A detached object stays in its scene; one without a scene goes where the engine puts new
        // roots.
        Scene* target = go->scene() ? go->scene() : Engine::Current().targetSceneForNewRoots();
        go->SetSceneRecursive(target);
        target->AddRoot(go);
    }
    // Cleared so that MarkChanged can't stop at this transform and goes on to the children, whose
    // cached matrices were built on the old parent.
    world_dirty_ = false;
    MarkChanged();
    if (world_position_stays) {
        SetPosition(wp);
        SetRotation(wr);
        // Dividing by the new parent's scale keeps the overall size: world scale 2 under a parent
        // of scale 4 gives local scale 0.5. An axis on which the parent's scale is 0 gets 0
        // instead of infinity.
        Vector3 ps = parent ? parent->lossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    for (auto& c : go->components()) c->OnTransformParentChanged();
    // Done last so that Awake, OnEnable and OnDisable see the final parent and pose. Moving under
    // an inactive parent switches the object off here.
    go->RefreshActiveInHierarchy();
}

void Transform::SetLocalPosition(Vector3 p) {
    local_position_ = p;
    MarkChanged();
    OnLocalChanged();
}

void Transform::SetLocalRotation(Quaternion q) {
    local_rotation_ = q;
    MarkChanged();
    OnLocalChanged();
}

void Transform::SetLocalScale(Vector3 s) {
    local_scale_ = s;
    MarkChanged();
    OnLocalChanged();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (world_dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(local_position_, local_rotation_, local_scale_);
        // The parent's matrix comes through the same call, so dirty ancestors are rebuilt first
        // and a clean transform doesn't sit under a dirty one.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        world_dirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    // Built from the local rotations up the chain rather than taken out of the matrix, so scale
    // can't distort it.
    return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void Transform::SetRotation(Quaternion q) {
    // Solves parent * local = q for the local rotation, so the inverse belongs on the left.
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = local_scale_;
    // Multiplies axis by axis and ignores rotation: local scale 3 under parent scale 2 gives 6. A
    // rotated child of an unevenly scaled parent is skewed in the matrix, which three numbers
    // can't express.
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->local_scale_);
    return s;
}

void Transform::Translate(Vector3 d, bool world_space) {
    if (world_space) {
        SetPosition(position() + d);
    } else {
        SetPosition(position() + TransformDirection(d));
    }
}

void Transform::Rotate(Vector3 euler, bool world_space) {
    Quaternion q = Quaternion::Euler(euler);
    if (world_space) {
        // World turns go on the left, about the world axes; local turns go on the right, about the
        // object's own axes.
        SetRotation(q * rotation());
    } else {
        SetLocalRotation(local_rotation_ * q);
    }
}

Vector3 Transform::InverseLocal(Vector3 p) const {
    // Undoes the local transform in reverse: move, rotation, then scale. With local position (1,
    // 0, 0), no rotation and scale 2, the point (5, 0, 0) becomes 4 / 2 = 2 on x.
    Vector3 v = local_rotation_.Inverse() * (p - local_position_);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, local_scale_.x), div(v.y, local_scale_.y), div(v.z, local_scale_.z)};
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // The ancestors are undone first, from the root down, which brings p into the parent's space
    // as InverseLocal expects.
    return InverseLocal(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    // Subtracting the converted origin cancels the translation and leaves rotation and scale.
    return InverseTransformPoint(v) - InverseTransformPoint(Vector3::Zero());
}

// ---------------- GameObject ----------------

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateInternal(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateInternal(std::string name, Transform* parent, std::unique_ptr<Transform> t) {
    return Engine::Current().NewObject(std::move(name), parent, std::move(t));
}

void GameObject::SetActive(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* p = transform_->parent();
    // The parent's cached flag already covers everything above it, so one level is enough. The
    // parent must therefore be refreshed before its children, as the recursion below does.
    bool now = active_self_ && !destroying_ && (!p || p->gameObject()->active_in_hierarchy_);
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    Engine& e = Engine::Current();
    // Callbacks can add or remove components, so the loops use this snapshot of handles instead of
    // components_.
    std::vector<Ref<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.emplace_back(c.get());
    // Routines stop before RefreshLive gets to OnDisable, and they stop for disabled components as
    // well.
    if (!now)
        for (auto& c : comps)
            if (c) e.scheduler().StopAll(c.get());
    Ref<GameObject> self(this);
    if (e.Constructing()) {
        if (!activation_deferred_) {
            activation_deferred_ = true;
            e.DeferActivation(this);
        }
    } else {
        for (auto& c : comps)
            if (c && self) c->RefreshLive();
    }
    if (!self) return;  // a callback destroyed this object
    std::vector<Ref<GameObject>> kids;
    kids.reserve(transform_->children().size());
    // The children are copied for the same reason: a callback may reorder, detach or destroy them.
    for (Transform* c : transform_->children()) kids.emplace_back(c->gameObject());
    // A child that has gone or moved to another parent is left alone. One whose own flag is off
    // sees no change and returns early, so its subtree isn't walked.
    for (auto& k : kids)
        if (k && k->transform()->parent() == transform_) k->RefreshActiveInHierarchy();
}

void GameObject::AddComponentInternal(std::unique_ptr<Component> c, unsigned char callbacks) {
    Component* raw = c.get();
    raw->game_object_ = this;
    raw->callbacks_ = callbacks;
    // Without a Start callback there is nothing to wait for, so the component counts as started
    // from the outset.
    if (!(callbacks & Component::kStart)) raw->started_ = true;
    // Stored before RefreshLive so that Awake can already find it through GetComponent.
    components_.push_back(std::move(c));
    Engine& e = Engine::Current();
    if (e.Constructing()) {
        if (!activation_deferred_) {
            activation_deferred_ = true;
            e.DeferActivation(this);
        }
    } else {
        raw->RefreshLive();
    }
}

void GameObject::RemoveComponentInternal(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    // The list owns the component, so erasing the entry destroys it and c must not be used
    // afterwards.
    if (it != components_.end()) components_.erase(it);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    // Changes only the scene pointers; moving the object between the scenes' root lists is up to
    // the caller.
    scene_ = scene;
    for (Transform* c : transform_->children()) c->gameObject()->SetSceneRecursive(scene);
}

void GameObject::Visit(bool include_inactive, const std::function<bool(const GameObject*)>& fn) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    // Depth-first, self first; stops when fn returns false.
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!fn(go)) return;
        auto& kids = go->transform_->children();
        // The stack pops its last entry first, so children are pushed in reverse: A and B go on as
        // B, A, and A's whole subtree is visited before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const GameObject* k = (*it)->gameObject();
            // Leaving out an inactive child leaves out its subtree too, which fits, as nothing
            // below it is active in the hierarchy.
            if (include_inactive || k->active_in_hierarchy_) stack.push_back(k);
        }
    }
}

GameObject* GameObject::Find(std::string_view name) {
    Engine& e = Engine::Current();
    auto search = [&](Scene* s) -> GameObject* {
        for (GameObject* root : s->GetRootGameObjects()) {
            GameObject* found = nullptr;
            root->Visit(false, [&](const GameObject* go) {
                if (go->name() == name) found = const_cast<GameObject*>(go);
                return found == nullptr;
            });
            if (found) return found;
        }
        return nullptr;
    };
    // Loaded scenes are searched in order and the persistent scene last, so with equal names an
    // object in a loaded scene wins.
    for (Scene* s : e.loadedScenes())
        if (auto* go = search(s)) return go;
    return search(e.persistentScene());
}

// ---------------- destruction ----------------

void Destroy(Object* object, float delay) {
    // Does nothing once no engine is current, so a late call during shutdown is harmless.
    if (!object || !Engine::HasCurrent()) return;
    Engine::Current().QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (!object || !Engine::HasCurrent()) return;
    // Objects and components are torn down by different engine calls, so the dynamic type decides.
    // An Object of neither kind is ignored.
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        Engine::Current().DestroyObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        Engine::Current().DestroyComponentNow(c);
    }
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; keeping its root");
        object = object->transform()->root()->gameObject();
    }
    Engine& e = Engine::Current();
    Scene* target = e.persistentScene();
    if (object->scene() == target) return;
    // Must come before SetSceneRecursive, because the old scene is looked up through the object's
    // own pointer.
    if (object->scene()) object->scene()->RemoveRoot(object);
    object->SetSceneRecursive(target);
    target->AddRoot(object);
}

}  // namespace engine
