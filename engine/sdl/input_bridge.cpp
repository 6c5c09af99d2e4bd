/*
 * Translates SDL mouse, keyboard and window events into injected engine input. g_finger_down links
 * the events: a left press sets it, motion while it is set drags the touch, and a release or loss
 * of focus ends the touch and clears it.
 */
#include "engine/sdl/input_bridge.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine::sdl {
namespace {
constexpr int kMouseFinger = 0;
bool g_finger_down = false;

// Flips y so that it grows upwards: with a height of 600, y 100 becomes 500.
Vector2 ToScreen(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(Screen::height() - y)};
}
}  // namespace

void FeedInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            Vector2 p = ToScreen(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                Input::InjectTouchBegin(kMouseFinger, p);
                g_finger_down = true;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                Input::InjectMouseButton(1, true);
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            Vector2 p = ToScreen(e.button.x, e.button.y);
            // A release with no touch under way, for instance after a focus loss cancelled it, is
            // ignored.
            if (e.button.button == SDL_BUTTON_LEFT && g_finger_down) {
                Input::InjectTouchEnd(kMouseFinger, p);
                g_finger_down = false;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                Input::InjectMouseButton(1, false);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            Vector2 p = ToScreen(e.motion.x, e.motion.y);
            if (g_finger_down) {
                Input::InjectTouchMove(kMouseFinger, p);
            } else {
                Input::InjectMousePosition(p);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys send repeated down events; only the first is passed on.
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            bool down = e.type == SDL_KEYDOWN;
            if (k >= SDLK_0 && k <= SDLK_9) {
                // Relies on the digit key codes being consecutive: SDLK_7 lies 7 after SDLK_0, so
                // it maps to Alpha0 + 7.
                Input::InjectKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0)), down);
            } else if (k == SDLK_RETURN) {
                Input::InjectKey(KeyCode::Return, down);
            } else if (k == SDLK_SPACE) {
                Input::InjectKey(KeyCode::Space, down);
            } else if (k == SDLK_BACKSPACE) {
                Input::InjectKey(KeyCode::Backspace, down);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // The button may be released over another window, so the touch is cancelled now
            // instead of waiting for its end.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && g_finger_down) {
                Input::InjectTouchCancel(kMouseFinger);
                g_finger_down = false;
            }
            break;
        default:
            break;
    }
}

}  // namespace engine::sdl
