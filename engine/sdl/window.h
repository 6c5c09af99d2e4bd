#pragma once
// The game window: presents the render system's draw list in an SDL2 window, or offscreen.
//
// The engine's Screen is the window's size in pixels, or with a device profile the profile's
// size, dpi and safe area whatever the window's size (the picture is scaled to fit, with bars).
// The window follows resizes. Escape is injected as the back key (KeyCode::Escape) and closing
// the window ends the run; every event is then passed to `on_event`, where the interaction
// layer maps the mouse. Mouse positions in events are in Screen pixels with the origin at the
// top-left (a touch position is x, Screen::height() - y). A frame whose draw list is the same as
// the last one drawn is not drawn again (RedrawGate): a still screen costs only its engine step.

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"
#include "engine/sdl/redraw_gate.h"

namespace engine::sdl {

class DrawListRasterizer;

struct DeviceProfile {
    std::string name;
    int width = 0;
    int height = 0;
    float dpi = 0;
    Rect safe_area;  // pixels, origin bottom-left; zero size: the whole screen
};

// "phone" 1080x1920 at 440 dpi, "tablet" 1536x2048 at 264 dpi, "notch" 1125x2436 at 458 dpi
// with 132 px cut from the top and 102 px from the bottom of the safe area.
const std::vector<DeviceProfile>& DeviceProfiles();
const DeviceProfile* FindDeviceProfile(std::string_view name);

struct WindowOptions {
    std::string title = "Puzzle";
    int width = 540;  // window size without a profile
    int height = 960;
    float dpi = 0;          // without a profile; 0 asks the display (96 when it can't tell)
    std::string profile;    // a DeviceProfile name, or empty
    bool offscreen = false; // no window: step and render into a surface
    std::string screenshot_path;  // when set: write this frame as PNG, then stop
    int screenshot_frame = 1;     // counted from 1, after the engine stepped it
    int max_frames = 0;           // stop after this many frames; 0: until closed (offscreen: 60)
    bool vsync = true;
    std::function<void(const SDL_Event&)> on_event;
};

// Reads --profile NAME, --offscreen, --screenshot PATH, --screenshot-frame N and --frames N
// over `base`; other arguments are left to the caller. An unknown profile logs and is ignored.
WindowOptions ParseWindowArgs(int argc, const char* const* argv, WindowOptions base = {});

class Window {
public:
    explicit Window(WindowOptions options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and sets the Screen; false (logged) when there is no display.
    bool Open();
    bool isOpen() const { return window_ != nullptr; }
    // Handles the pending events; false once the window was closed.
    bool PumpEvents();
    // Draws the list and shows it (waits for vsync when on), unless nothing on screen changed
    // since the last frame drawn; true when it drew.
    bool Present(const DrawList& list);
    const RedrawGate& redrawGate() const { return gate_; }
    // Screens' worth of layers (RedrawGate::coverage) from which a frame is kept as a picture
    // and only its damage drawn again.
    static constexpr float kKeptFromCoverage = 2;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Null until opened.
    const DrawListRasterizer* rasterizer() const { return rasterizer_.get(); }

    std::function<void(const SDL_Event&)> on_event;

private:
    void ApplyScreen();
    // Tells the engine once per change.
    void SetPaused(bool paused);

    WindowOptions options_;
    const DeviceProfile* profile_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawListRasterizer> rasterizer_;
    RedrawGate gate_;
    float dpi_ = 96;
    bool closed_ = false;
    bool paused_ = false;
    bool video_ = false;
};

// Runs the engine in a window (or offscreen) until the window closes, Application::Quit() is
// called, max_frames have run or the screenshot is written. Adds the render system. Returns 0,
// or 1 when the window can't open or the screenshot can't be written.
int RunWindow(Engine& engine, WindowOptions options);

}  // namespace engine::sdl
