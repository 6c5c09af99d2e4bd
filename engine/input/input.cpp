/*
 * Collects injected touch, mouse and key events in a queue and turns them, once a frame, into the
 * state the static queries read. An injected event shows only after the next BeginFrame. That pass
 * ages the previous frame's touches and clears the down and up flags, then applies the queue in
 * order, and last derives the mouse buttons from injected buttons and one leading touch. Queries
 * fall back to empty results when there is no current engine.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

InputSystem& InputSystem::Get() {
    Engine& e = Engine::Current();
    if (auto* s = e.GetSystem<InputSystem>()) return *s;
    return *e.AddSystem<InputSystem>();
}

// Held flags are dropped without an up flag, because BeginFrame raises one only where the held
// flag was still set. The current frame's down and up flags and the mouse position are left as
// they are.
void InputSystem::Reset() {
    queue_.clear();
    touches.clear();
    std::fill(std::begin(mouse_held), std::end(mouse_held), false);
    std::fill(std::begin(explicit_mouse_), std::end(explicit_mouse_), false);
    std::fill(std::begin(key_held), std::end(key_held), false);
    mouse_finger_ = -1;
}

void InputSystem::BeginFrame() {
    // Touches that ended last frame are gone; the others start as stationary.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    float dt = Time::unscaledDeltaTime();
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.deltaTime = dt;
    }
    std::fill(std::begin(mouse_down), std::end(mouse_down), false);
    std::fill(std::begin(mouse_up), std::end(mouse_up), false);
    std::fill(std::begin(key_down), std::end(key_down), false);
    std::fill(std::begin(key_up), std::end(key_up), false);

    // One phase change per finger per frame; moves merge. What doesn't fit waits a frame.
    std::vector<Event> later;
    // Fingers that have used up their phase change this frame. Their further events go to later in
    // arrival order. With begin, move and end queued together for one finger, the first frame
    // reports Began, the second Moved and the third Ended.
    std::vector<int> changed;
    auto find = [this](int finger) {
        return std::find_if(touches.begin(), touches.end(), [finger](const Touch& t) { return t.fingerId == finger; });
    };
    for (const Event& e : queue_) {
        bool is_touch = e.kind == Event::TouchBegin || e.kind == Event::TouchMove ||
                        e.kind == Event::TouchEnd || e.kind == Event::TouchCancel;
        if (is_touch && std::find(changed.begin(), changed.end(), e.id) != changed.end()) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case Event::TouchBegin: {
                // A second begin for a finger that is down is dropped. After an end in the same
                // frame the finger is in changed, so a new begin waits until the ended touch has
                // been erased.
                if (find(e.id) != touches.end()) break;  // already down
                Touch t;
                t.fingerId = e.id;
                t.position = t.rawPosition = e.position;
                t.phase = TouchPhase::Began;
                t.deltaTime = dt;
                touches.push_back(t);
                changed.push_back(e.id);
                break;
            }
            case Event::TouchMove: {
                auto it = find(e.id);
                if (it == touches.end()) break;
                // The delta is added up before the position is overwritten: moves from x 10 to 14
                // and then 20 give 4 + 6 = 10. The finger is not added to changed, so more moves
                // can merge.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                break;
            }
            case Event::TouchEnd:
            case Event::TouchCancel: {
                auto it = find(e.id);
                if (it == touches.end()) break;
                if (it->phase == TouchPhase::Moved) {  // report the move first
                    later.push_back(e);
                    // Marking the finger keeps anything queued after this end behind it, for
                    // instance a new begin with the same id.
                    changed.push_back(e.id);
                    break;
                }
                // A cancel is injected with a zero position, so the touch keeps its last one.
                if (e.kind == Event::TouchEnd) {
                    it->deltaPosition += e.position - it->position;
                    it->position = e.position;
                }
                it->phase = e.kind == Event::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
                changed.push_back(e.id);
                break;
            }
            case Event::Mouse:
                if (e.id >= 0 && e.id < 3) {
                    // Only the state is stored here; the down and up flags come from comparing it
                    // with mouse_held after the queue has been read.
                    explicit_mouse_[e.id] = e.down;
                }
                break;
            case Event::MouseMove:
                mouse_position = e.position;
                break;
            case Event::Key: {
                int k = e.id;
                if (k <= 0 || k >= static_cast<int>(KeyCode::Count)) break;
                // Both tests need the held state from before this event. A repeated down raises no
                // new flag, while a press and release in one frame sets both flags and leaves the
                // key not held.
                if (e.down && !key_held[k]) key_down[k] = true;
                if (!e.down && key_held[k]) key_up[k] = true;
                key_held[k] = e.down;
                break;
            }
        }
    }
    queue_ = std::move(later);

    // The first touch also drives mouse button 0 and the pointer position.
    bool touch_button = false;
    // The leading finger keeps button 0 until its touch is erased, one frame after it ended, so
    // the release is seen at its final position. If finger 1 is still down when finger 0 lifts,
    // the button goes up in that frame and down again in the next, now led by finger 1.
    if (mouse_finger_ >= 0 && find(mouse_finger_) == touches.end()) mouse_finger_ = -1;
    if (mouse_finger_ < 0 && !touches.empty()) mouse_finger_ = touches.front().fingerId;
    if (mouse_finger_ >= 0) {
        auto it = find(mouse_finger_);
        mouse_position = it->position;
        touch_button = it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled;
    }
    for (int b = 0; b < 3; ++b) {
        // Button 0 goes up only when both the injected button and the leading touch have let go.
        bool now = explicit_mouse_[b] || (b == 0 && touch_button);
        if (now && !mouse_held[b]) mouse_down[b] = true;
        if (!now && mouse_held[b]) mouse_up[b] = true;
        mouse_held[b] = now;
    }
}

// Adds the input system if the engine has none, so null means there is no current engine. The
// Inject functions call InputSystem::Get directly and therefore need one.
static InputSystem* Sys() { return Engine::HasCurrent() ? &InputSystem::Get() : nullptr; }

int Input::touchCount() { return Sys() ? static_cast<int>(Sys()->touches.size()) : 0; }

// A bad index, or no engine, logs an error and gives a default Touch, whose phase is Began and
// finger is 0; check touchCount first.
Touch Input::GetTouch(int index) {
    auto* s = Sys();
    if (!s || index < 0 || index >= static_cast<int>(s->touches.size())) {
        Log::Error(Format("Input : touch index {0} out of bounds", index));
        return {};
    }
    return s->touches[static_cast<size_t>(index)];
}

// With an engine this is the live list, which the next BeginFrame changes in place; copy what must
// outlast the frame.
const std::vector<Touch>& Input::touches() {
    static const std::vector<Touch> none;
    return Sys() ? Sys()->touches : none;
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && Sys() && Sys()->mouse_held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && Sys() && Sys()->mouse_down[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && Sys() && Sys()->mouse_up[b]; }
Vector3 Input::mousePosition() { return Sys() ? Vector3(Sys()->mouse_position) : Vector3{}; }

bool Input::GetKey(KeyCode k) { return Sys() && Sys()->key_held[static_cast<int>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return Sys() && Sys()->key_down[static_cast<int>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return Sys() && Sys()->key_up[static_cast<int>(k)]; }
// Mouse buttons count too, so a first touch landing also makes this true.
bool Input::anyKeyDown() {
    if (!Sys()) return false;
    for (bool d : Sys()->key_down)
        if (d) return true;
    for (bool d : Sys()->mouse_down)
        if (d) return true;
    return false;
}

void Input::InjectTouchBegin(int finger, Vector2 p) { InputSystem::Get().Push({InputSystem::Event::TouchBegin, finger, p, true}); }
void Input::InjectTouchMove(int finger, Vector2 p) { InputSystem::Get().Push({InputSystem::Event::TouchMove, finger, p, true}); }
void Input::InjectTouchEnd(int finger, Vector2 p) { InputSystem::Get().Push({InputSystem::Event::TouchEnd, finger, p, false}); }
void Input::InjectTouchCancel(int finger) { InputSystem::Get().Push({InputSystem::Event::TouchCancel, finger, {}, false}); }
void Input::InjectMouseButton(int b, bool down) { InputSystem::Get().Push({InputSystem::Event::Mouse, b, {}, down}); }
void Input::InjectMousePosition(Vector2 p) { InputSystem::Get().Push({InputSystem::Event::MouseMove, 0, p, false}); }
void Input::InjectKey(KeyCode k, bool down) {
    InputSystem::Get().Push({InputSystem::Event::Key, static_cast<int>(k), {}, down});
}
void Input::ResetAll() {
    if (Sys()) Sys()->Reset();
}

}  // namespace engine
