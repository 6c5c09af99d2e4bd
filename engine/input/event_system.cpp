/*
 * Turns mouse, touch and scroll input into pointer events on game objects. Each frame BeginFrame
 * updates the pointers, raycasts at their positions and passes them through press, hover, drag and
 * release, which send events to handler components. A pointer's state lasts between frames in
 * pointers_, with touches under their finger id and the mouse under -1. Handlers may destroy
 * objects at any moment, so objects needed after a send are held through Ref and looked up again.
 */
#include "engine/input/event_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/input/mouse_handlers.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_raycast.h"

namespace engine {

namespace {

// Measured between presses in unscaled time, so the time scale does not change it.
constexpr float kDoubleClickTime = 0.3f;

template <class H>
bool Handles(const GameObject* go) {
    for (auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// Calls every live handler of type H on `go`; handlers may destroy anything meanwhile.
template <class H>
void Send(GameObject* go, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    if (!go) return;
    // Handlers are gathered before the first call, since a handler may change the component list.
    // Each is checked again before its turn, so one disabled by an earlier handler is skipped.
    std::vector<Ref<Component>> handlers;
    for (auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    for (auto& r : handlers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) (dynamic_cast<H*>(c)->*fn)(data);
}

// The first object from `go` up its parents with a handler of type H.
template <class H>
GameObject* HandlerInChain(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Handles<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Sends to the first handler up the chain; returns the object that got it.
template <class H>
GameObject* SendUp(GameObject* go, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    GameObject* target = HandlerInChain<H>(go);
    // The Ref makes the result null when a handler destroyed its own object.
    Ref<GameObject> keep(target);
    Send(target, data, fn);
    return keep.get();
}

// Finds the nearest shared ancestor, which may be one of the two objects themselves; null when
// they sit in separate trees.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        for (Transform* u = b->transform(); u; u = u->parent())
            if (t == u) return t->gameObject();
    return nullptr;
}

// Lists objects from the leaf upward and leaves out root. With A > B > C, going from C to A gives
// C, B; a null root takes the chain to the top.
std::vector<Ref<GameObject>> ChainBelow(GameObject* from, GameObject* root) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = from ? from->transform() : nullptr; t && t->gameObject() != root; t = t->parent())
        chain.emplace_back(t->gameObject());
    return chain;
}

RaycastResult FirstHit(Vector2 screen) {
    // UI covers the world, so colliders are tested only when no UI element is hit. Cameras are
    // then tried from the last listed, stopping at the first that hits something.
    auto ui = RaycastUI(screen);
    if (!ui.empty()) return ui.front();
    std::vector<RaycastResult> world;
    auto cameras = Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend() && world.empty(); ++it)
        if (auto* r = (*it)->GetComponent<Physics2DRaycaster>()) r->Raycast(screen, world);
    return world.empty() ? RaycastResult{} : world.front();
}

}  // namespace

// ---------------- Physics2DRaycaster ----------------

Camera* Physics2DRaycaster::eventCamera() const { return GetComponent<Camera>(); }

// Having a raycaster in the scene is enough to bring the event system into being.
void Physics2DRaycaster::Awake() { EventSystem::Get(); }

void Physics2DRaycaster::Raycast(Vector2 screen, std::vector<RaycastResult>& out) const {
    Camera* cam = eventCamera();
    if (!isActiveAndEnabled() || !cam || !cam->isActiveAndEnabled() || !cam->pixelRect().Contains(screen)) return;
    Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    // A collider's layer must pass all three masks: the raycaster's, the camera's and the default
    // raycast layers.
    int mask = event_mask_ & cam->cullingMask() & Physics2D::DefaultRaycastLayers;
    // Colliders without a renderer sort as order 0.
    auto order_of = [](Collider2D* c) {
        auto* r = c->GetComponent<Renderer>();
        return r ? r->sortingOrder() : 0;
    };
    Transform* ct = cam->transform();
    for (Collider2D* c : Physics2D::OverlapPointAllSorted(world, mask, order_of)) {
        RaycastResult r;
        r.gameObject = c->gameObject();
        r.screenPosition = screen;
        // The collider's own z replaces the screen point's, so distance is its depth along the
        // camera's view. A camera at z -10 facing (0, 0, 1) sees an object at z 0 at distance 10.
        r.worldPosition = {world.x, world.y, c->transform()->position().z};
        r.distance = Vector3::Dot(r.worldPosition - ct->position(), ct->forward());
        if (auto* rend = c->GetComponent<Renderer>()) {
            r.sortingLayer = rend->sortingLayerValue();
            r.sortingOrder = rend->sortingOrder();
        }
        // Hits are appended and earlier ones kept, which RaycastAll relies on to join several
        // cameras.
        out.push_back(std::move(r));
    }
}

// ---------------- EventSystem ----------------

EventSystem& EventSystem::Get() {
    Engine& e = Engine::Current();
    // Creation runs once per engine; later calls return here.
    if (auto* s = e.GetSystem<EventSystem>()) return *s;
    InputSystem::Get();
    auto* s = e.AddSystem<EventSystem>();
    MouseHandlerSystem::Get();
    return *s;
}

EventSystem* EventSystem::current() {
    // Never creates the system, unlike Get, so it can be asked when no engine is running.
    return Engine::HasCurrent() ? Engine::Current().GetSystem<EventSystem>() : nullptr;
}

// Deltas add up until the next frame: two calls with (0, 1) send one scroll of (0, 2).
void EventSystem::InjectScroll(Vector2 delta) { Get().scroll_ += delta; }

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Vector2 position = Input::mousePosition();
    if (pointerId >= 0) {
        const auto& touches = Input::touches();
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == pointerId; });
        if (it == touches.end()) return false;
        position = it->position;
    }
    // Only UI counts, not colliders in the world. Negative ids mean the mouse, and an unknown
    // finger gives false.
    return !RaycastUI(position).empty();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    auto out = RaycastUI(screen);
    auto cameras = Camera::allCameras();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
        if (auto* r = (*it)->GetComponent<Physics2DRaycaster>()) r->Raycast(screen, out);
    return out;
}

EventSystem::Pointer* EventSystem::Find(int id) {
    for (auto& p : pointers_)
        if (p->data.pointerId == id) return p.get();
    return nullptr;
}

EventSystem::Pointer& EventSystem::Add(int id, Vector2 position) {
    // Each pointer has its own allocation, so references to it stay valid when the vector grows.
    auto p = std::make_unique<Pointer>();
    p->data.pointerId = id;
    p->data.position = position;
    pointers_.push_back(std::move(p));
    return *pointers_.back();
}

void EventSystem::Raycast(Pointer& p) {
    p.data.pointerCurrentRaycast = FirstHit(p.data.position);
}

void EventSystem::BeginFrame() {
    // While disabled, open presses are cancelled and scroll is discarded. The mouse position is
    // noted as resting, so enabling again does not start hovering until the mouse moves or is
    // pressed.
    if (!enabled_) {
        if (!pointers_.empty()) CancelAll();
        scroll_ = {};
        mouse_active_ = false;
        mouse_rest_ = Input::mousePosition();
        return;
    }
    ProcessTouches();
    if (Input::touchCount() > 0) {
        // Touches drive the mouse too; the mouse pointer rests until it moves on its own.
        if (Pointer* m = Find(-1)) {
            // Releasing as cancelled sends the up event without a click. Both calls must come
            // before the erase, which frees the pointer m refers to.
            Release(*m, true);
            Hover(*m, nullptr);
            std::erase_if(pointers_, [](const auto& q) { return q->data.pointerId == -1; });
        }
        mouse_active_ = false;
        mouse_rest_ = Input::mousePosition();
    } else {
        ProcessMouse();
    }
    ProcessScroll();
}

void EventSystem::ProcessTouches() {
    std::vector<Touch> touches = Input::touches();  // handlers may reset input meanwhile
    for (auto& p : pointers_) p->seen = false;
    for (const Touch& t : touches) {
        Pointer* p = Find(t.fingerId);
        if (!p) {
            if (t.phase != TouchPhase::Began) continue;  // began while input was off
            p = &Add(t.fingerId, t.position);
        }
        PointerEventData& d = p->data;
        // The delta needs the old position, and the raycast below needs the new one. A touch just
        // added starts with a zero delta, as Add stored this same position.
        d.delta = t.position - d.position;
        d.position = t.position;
        Raycast(*p);
        switch (t.phase) {
            case TouchPhase::Began:
                Press(*p);
                p->seen = true;
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Hover(*p, d.pointerCurrentRaycast.gameObject.get());
                Drag(*p);
                p->seen = true;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                // A finished touch keeps seen false, which is what removes it after the loop.
                Release(*p, t.phase == TouchPhase::Canceled);
                Hover(*p, nullptr);
                break;
        }
    }
    // Finished touches, and touches that vanished without ending, are dropped.
    for (auto& p : pointers_)
        if (p->data.pointerId >= 0 && !p->seen) {
            // For touches already finished above this does nothing, since Release returns when not
            // pressed and no hovered objects are left. For vanished ones it sends the missing up
            // and exit events.
            Release(*p, true);
            Hover(*p, nullptr);
        }
    std::erase_if(pointers_, [](const auto& p) { return p->data.pointerId >= 0 && !p->seen; });
}

void EventSystem::ProcessMouse() {
    Vector2 position = Input::mousePosition();
    bool held = Input::GetMouseButton(0);
    if (!mouse_active_) {
        // A mouse that has not moved or been pressed since it came to rest gets no pointer and
        // sends no events.
        if (position == mouse_rest_ && !held) return;
        mouse_active_ = true;
    }
    Pointer* p = Find(-1);
    if (!p) p = &Add(-1, position);
    PointerEventData& d = p->data;
    d.delta = position - d.position;
    d.position = position;
    Raycast(*p);
    // Press and release come from comparing the button with the pointer's stored state, so each
    // change is handled once.
    if (held && !p->pressed) {
        Press(*p);
    } else if (!held && p->pressed) {
        Release(*p, false);
    }
    Hover(*p, d.pointerCurrentRaycast.gameObject.get());
    Drag(*p);
}

void EventSystem::ProcessScroll() {
    if (scroll_ == Vector2{}) return;
    PointerEventData d;
    d.pointerId = -1;
    d.position = Input::mousePosition();
    d.scrollDelta = scroll_;
    // Cleared before sending, so scroll injected by a handler is kept for the next frame.
    scroll_ = {};
    d.pointerCurrentRaycast = FirstHit(d.position);
    SendUp(d.pointerCurrentRaycast.gameObject.get(), d, &IScrollHandler::OnScroll);
}

void EventSystem::CancelAll() {
    for (auto& p : pointers_) {
        Release(*p, true);
        Hover(*p, nullptr);
    }
    pointers_.clear();
}

void EventSystem::Press(Pointer& p) {
    PointerEventData& d = p.data;
    d.Reset();
    d.eligibleForClick = true;
    // A zero delta makes Drag return at once in the frame of the press.
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    p.pressed = true;
    Ref<GameObject> hit = d.pointerCurrentRaycast.gameObject;
    Hover(p, hit.get());

    GameObject* press = SendUp(hit.get(), d, &IPointerDownHandler::OnPointerDown);
    // An object with only a click handler can still be pressed, and so clicked on release.
    if (!press) press = HandlerInChain<IPointerClickHandler>(hit.get());
    float now = Time::unscaledTime();
    // Presses by one pointer on the same object at times 10.0 and 10.2 give a count of 2; a third
    // at 10.6 starts again at 1.
    if (press && p.last_press == press && now - d.clickTime < kDoubleClickTime) {
        ++d.clickCount;
    } else {
        d.clickCount = 1;
    }
    d.clickTime = now;
    d.pointerPress = press;
    // Kept apart from pointerPress, which Release clears, so the next press can be compared with
    // this one.
    p.last_press = press;

    // The drag target is searched for separately and may differ from the pressed object, as with a
    // button inside a draggable panel.
    d.pointerDrag = HandlerInChain<IDragHandler>(hit.get());
    // Sent before any movement counts, so a handler can still turn off useDragThreshold for this
    // press.
    Send(d.pointerDrag.get(), d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Release(Pointer& p, bool cancelled) {
    if (!p.pressed) return;
    // Cleared before any handler runs, so a second Release does nothing.
    p.pressed = false;
    PointerEventData& d = p.data;
    d.Reset();
    Ref<GameObject> hit = d.pointerCurrentRaycast.gameObject;
    Send(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp);
    if (!cancelled) {
        GameObject* click = HandlerInChain<IPointerClickHandler>(hit.get());
        // A click needs the pointer to end over the click handler that was pressed. Failing that,
        // an ongoing drag counts as a drop; a cancelled release gives neither.
        if (d.pointerPress && d.pointerPress == click && d.eligibleForClick) {
            Send(d.pointerPress.get(), d, &IPointerClickHandler::OnPointerClick);
        } else if (d.pointerDrag && d.dragging) {
            SendUp(hit.get(), d, &IDropHandler::OnDrop);
        }
    }
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    // End drag comes after the drop, and the drag fields are cleared last, so both handlers can
    // still read what was dragged.
    if (d.dragging) Send(d.pointerDrag.get(), d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag = nullptr;
}

void EventSystem::Drag(Pointer& p) {
    PointerEventData& d = p.data;
    if (!p.pressed || !d.pointerDrag || d.delta == Vector2{}) return;
    d.Reset();
    if (!d.dragging) {
        float t = static_cast<float>(drag_threshold_);
        // Squares avoid a root, and the distance must exceed the threshold. With threshold 10, a
        // move of (6, 8) gives 100 and does not start a drag; (6, 9) gives 117 and does.
        if (d.useDragThreshold && (d.position - d.pressPosition).SqrMagnitude() <= t * t) return;
        Send(d.pointerDrag.get(), d, &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
    }
    if (d.pointerPress != d.pointerDrag) {
        // Dragging something else than what was pressed cancels the press.
        Send(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp);
        d.eligibleForClick = false;
        // With the press now null, later drag steps send no further up event. Dragging the pressed
        // object itself skips this block and leaves it eligible for a click.
        d.pointerPress = nullptr;
    }
    Send(d.pointerDrag.get(), d, &IDragHandler::OnDrag);
}

void EventSystem::Hover(Pointer& p, GameObject* target_object) {
    PointerEventData& d = p.data;
    // Exit handlers below may destroy the target, so it is held by Ref.
    Ref<GameObject> target(target_object);
    std::erase_if(p.hovered, [](const Ref<GameObject>& h) { return !h; });
    // With no new target, or nothing entered before, every object still hovered gets an exit. Only
    // a real target goes on to the enter part.
    if (!target || !d.pointerEnter) {
        auto old = std::move(p.hovered);
        p.hovered.clear();
        for (auto& h : old) Send(h.get(), d, &IPointerExitHandler::OnPointerExit);
        d.pointerEnter = nullptr;
        if (!target) return;
    }
    if (d.pointerEnter == target) return;
    // Moving between two siblings stops at their parent: the old one exits, the new one enters and
    // the parent gets neither event.
    GameObject* root = CommonRoot(d.pointerEnter.get(), target.get());
    for (auto& g : ChainBelow(d.pointerEnter.get(), root)) {
        // Removed before the event is sent, so the list no longer holds the object while its
        // handler runs.
        std::erase(p.hovered, g);
        Send(g.get(), d, &IPointerExitHandler::OnPointerExit);
    }
    d.pointerEnter = target;
    // Hovered objects are kept leaf first, so that exits run from the leaf up.
    auto chain = ChainBelow(target.get(), root);
    // Objects from the shared ancestor upward are already in the list and stay behind the new
    // ones.
    p.hovered.insert(p.hovered.begin(), chain.begin(), chain.end());
    for (auto& g : chain) Send(g.get(), d, &IPointerEnterHandler::OnPointerEnter);
}

}  // namespace engine
