#pragma once
// Touches, mouse and keys for the current frame. Injected events (from the window or a test)
// take effect at the start of the next frame.

#include <vector>

#include "engine/core/engine.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // since the previous frame
    Vector2 rawPosition;    // where the touch began
    TouchPhase phase = TouchPhase::Began;
    float deltaTime = 0;
    int tapCount = 1;
};

enum class KeyCode {
    None,
    Escape,  // the device back key: Escape on the desktop, the back button on a phone
    Return,
    Space,
    Backspace,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Count
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }

    // Button 0 is also pressed by the first touch (touches simulate the mouse).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // ---- injection ----
    static void InjectTouchBegin(int finger, Vector2 position);
    static void InjectTouchMove(int finger, Vector2 position);
    static void InjectTouchEnd(int finger, Vector2 position);
    static void InjectTouchCancel(int finger);
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(Vector2 position);
    static void InjectKey(KeyCode key, bool down);
    // Forgets every touch, button and key (focus lost).
    static void ResetAll();
};

// Applies injected events once a frame; added on first use.
class InputSystem : public EngineSystem {
public:
    static InputSystem& Get();
    void BeginFrame() override;
    int Order() const override { return -1000; }

    struct Event {
        enum Kind { TouchBegin, TouchMove, TouchEnd, TouchCancel, Mouse, MouseMove, Key } kind;
        int id;  // finger, button or key
        Vector2 position;
        bool down;
    };
    void Push(const Event& e) { queue_.push_back(e); }
    void Reset();

    std::vector<Touch> touches;
    bool mouse_held[3] = {false, false, false};
    bool mouse_down[3] = {false, false, false};
    bool mouse_up[3] = {false, false, false};
    Vector2 mouse_position;
    bool key_held[static_cast<int>(KeyCode::Count)] = {};
    bool key_down[static_cast<int>(KeyCode::Count)] = {};
    bool key_up[static_cast<int>(KeyCode::Count)] = {};

private:
    std::vector<Event> queue_;
    bool explicit_mouse_[3] = {false, false, false};
    int mouse_finger_ = -1;
};

}  // namespace engine
