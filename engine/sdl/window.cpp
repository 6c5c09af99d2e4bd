/*
 * Drives the engine frame by frame and shows each frame's draw list. RunWindow picks either the
 * offscreen loop, with a fixed time step, or a Window, where each turn handles events, steps the
 * engine by the time passed, presents the list and waits out the rest of the frame. A Window must
 * be opened before it can present; opening and resizing both go through ApplyScreen, which sets
 * the engine's Screen and forces a full redraw. Screenshots are drawn afresh from the list, not
 * read back from the window.
 */
#include "engine/sdl/window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"
#include "engine/sdl/rasterizer.h"

namespace engine::sdl {

namespace {

// The step for every offscreen frame and for a window's first, so an offscreen run advances the
// engine equally on slow and fast machines.
constexpr float kFrameDt = 1.0f / 60.0f;
// Used offscreen when neither a frame limit nor a screenshot would end the run; one second of
// engine time.
constexpr int kOffscreenFrames = 60;

// The whole text must be the number: "12x" fails because parsing stops at the x, and an empty or
// overflowing value fails through the error code. `out` may have been written even when this
// returns false.
bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const std::vector<DeviceProfile>& DeviceProfiles() {
    // Built once and never changed, so pointers into it stay valid for the Window that keeps one.
    // The notch's safe area is 2436 - 132 - 102 = 2202 pixels tall.
    static const std::vector<DeviceProfile> profiles = {
        {"phone", 1080, 1920, 440, {}},
        {"tablet", 1536, 2048, 264, {}},
        {"notch", 1125, 2436, 458, {0, 102, 1125, 2436 - 132 - 102}},
    };
    return profiles;
}

// Exact, case-sensitive match. An empty name finds nothing, which is how "no profile" becomes a
// null pointer.
const DeviceProfile* FindDeviceProfile(std::string_view name) {
    for (const DeviceProfile& p : DeviceProfiles())
        if (p.name == name) return &p;
    return nullptr;
}

WindowOptions ParseWindowArgs(int argc, const char* const* argv, WindowOptions o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An option that needs a value but comes last matches no branch and is passed over
        // silently.
        bool has_value = i + 1 < argc;
        int n = 0;
        if (arg == "--offscreen") {
            o.offscreen = true;
        } else if (arg == "--profile" && has_value) {
            // The next argument is taken as the value whatever it looks like, so "--profile
            // --offscreen" looks for a profile called "--offscreen".
            std::string_view name = argv[++i];
            if (FindDeviceProfile(name)) {
                o.profile = name;
            } else {
                Log::Warning("Window : unknown profile '" + std::string(name) + "'; use phone, tablet or notch");
            }
        } else if (arg == "--screenshot" && has_value) {
            o.screenshot_path = argv[++i];
        } else if ((arg == "--screenshot-frame" || arg == "--frames") && has_value) {
            std::string_view value = argv[++i];
            // Zero, negative and malformed values leave the setting from the base options in
            // place.
            if (ParseInt(value, n) && n > 0) {
                (arg == "--frames" ? o.max_frames : o.screenshot_frame) = n;
            } else {
                Log::Warning("Window : " + std::string(arg) + " needs a positive number, not '" + std::string(value) + "'");
            }
        }
    }
    return o;
}

// ---------------- Window ----------------

Window::Window(WindowOptions options) : options_(std::move(options)) {
    // PumpEvents calls this public member, not the one in the options, so a handler can be
    // replaced after construction.
    on_event = options_.on_event;
    profile_ = FindDeviceProfile(options_.profile);
}

Window::~Window() {
    // Torn down in reverse order of creation: the rasterizer was built on the renderer, and the
    // renderer on the window.
    rasterizer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL counts subsystem starts, so this stop is made only when Open's start succeeded.
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open() {
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window : cannot start video: ") + SDL_GetError());
        return false;
    }
    video_ = true;
    // A profile's size wins over the options' width and height.
    int w = profile_ ? profile_->width : std::max(1, options_.width);
    int h = profile_ ? profile_->height : std::max(1, options_.height);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Scaled down to fit the desktop, keeping the shape.
        float fit = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / static_cast<float>(w),
                              0.9f * static_cast<float>(usable.h) / static_cast<float>(h)});
        // Only the window shrinks, never the profile's Screen. A 1080x1920 phone on a usable
        // 1920x1040 desktop gets a fit of 0.9 * 1040 / 1920 = 0.4875, about 526x936.
        w = std::max(1, static_cast<int>(static_cast<float>(w) * fit));
        h = std::max(1, static_cast<int>(static_cast<float>(h) * fit));
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        Log::Error(std::string("Window : cannot open: ") + SDL_GetError());
        return false;
    }
    // SDL's OpenGL renderer compiles a dozen shader programs up front (YUV, NV12, ...), kept for
    // the whole run; the game draws only colour-modulated RGBA pictures and flat triangles, which
    // the fixed pipeline draws the same. The environment's SDL_RENDER_OPENGL_SHADERS still wins.
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    // The software fallback doesn't ask for vsync; the run loop's own delay then holds the rate.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::Error(std::string("Window : cannot create a renderer: ") + SDL_GetError());
        // Undone so that isOpen() doesn't report a window that can't draw.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    rasterizer_ = std::make_unique<DrawListRasterizer>(renderer_);
    float ddpi = 0;
    // The dpi from the options comes first, then the display's if it reports a positive one, then
    // 96.
    dpi_ = options_.dpi > 0 ? options_.dpi : (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 ? ddpi : 96);
    // Has to come last, as it uses both the renderer and dpi_.
    ApplyScreen();
    return true;
}

void Window::ApplyScreen() {
    // The kept picture was made for the old size, so the next list is drawn even if it is
    // unchanged.
    gate_.Invalidate();
    if (profile_) {
        // SDL scales drawing from the profile's size to the window, so a resize changes the scale
        // and the bars but not the Screen.
        SDL_RenderSetLogicalSize(renderer_, profile_->width, profile_->height);
        Screen::Set(profile_->width, profile_->height, profile_->dpi, profile_->safe_area);
        return;
    }
    // Stay zero if the size can't be read; the Screen is then set to 1x1, never to an empty size.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_RenderSetLogicalSize(renderer_, w, h);
    Screen::Set(std::max(1, w), std::max(1, h), dpi_);
}

void Window::SetPaused(bool paused) {
    // Without an engine the state isn't recorded either, so a later event can still report the
    // change. Minimising and then entering the background pauses once.
    if (paused == paused_ || !Engine::HasCurrent()) return;
    paused_ = paused;
    Engine::Current().SetApplicationPaused(paused);
}

bool Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The queue is still drained after this, and as the flag isn't reset here, later
                // calls keep returning false.
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplyScreen();
                // The desktop may have lost the window's picture.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    gate_.Invalidate();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                // A minimised window is the desktop's paused app.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetPaused(false);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The kept picture may be gone with the renderer's targets.
                gate_.Invalidate();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Key repeats are dropped, so holding Escape gives one press and one release.
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat)
                    Input::InjectKey(KeyCode::Escape, e.type == SDL_KEYDOWN);
                break;
            default:
                break;
        }
        // Called after the window's own handling, so on a resize the handler already sees the new
        // Screen size.
        if (on_event) on_event(e);
    }
    return !closed_;
}

bool Window::Present(const DrawList& list) {
    // The renderer is tested first because NeedsDrawing records the list as drawn; asking it
    // without drawing would make the next identical list be skipped.
    if (!renderer_ || !gate_.NeedsDrawing(list)) return false;
    // A screen of many layers is kept as a picture, the screen's part of the window pixel for
    // pixel, and only the damage is drawn into it again; copying it costs about as much as
    // drawing two screens' worth of layers, so a light screen is drawn whole, as it is.
    SDL_Texture* kept = nullptr;
    Vector2 scale{1, 1};
    int width = 0, height = 0;
    if (gate_.coverage() >= kKeptFromCoverage) {
        // The scale comes from the logical size: a 1080x1920 list in a 540x960 window has scale
        // 0.5 and needs a 540x960 picture. Rounding up keeps a partly covered last pixel.
        SDL_RenderGetScale(renderer_, &scale.x, &scale.y);
        width = static_cast<int>(std::ceil(static_cast<float>(list.width) * scale.x));
        height = static_cast<int>(std::ceil(static_cast<float>(list.height) * scale.y));
        // May give null, in which case the whole list is drawn directly below.
        kept = rasterizer_->DrawKept(list, gate_.damage(), gate_.wholeDamage(), width, height, scale);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The kept picture covers the window unless it is shown with bars.
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    // The back buffer's contents can't be relied on after a present, so the clear is skipped only
    // when the picture starts at the corner and reaches the full output size.
    if (!kept || view.x != 0 || view.y != 0 || width < out_w || height < out_h) SDL_RenderClear(renderer_);
    if (kept) {
        // Divided by the scale because the renderer multiplies by it again: 540 / 0.5 = 1080 units
        // land on 540 pixels.
        const SDL_FRect to{0, 0, static_cast<float>(width) / scale.x, static_cast<float>(height) / scale.y};
        SDL_RenderCopyF(renderer_, kept, nullptr, &to);
    } else {
        rasterizer_->Draw(list);
    }
    SDL_RenderPresent(renderer_);
    return true;
}

// ---------------- the run loop ----------------

namespace {

bool WriteShot(const DrawList& list, const std::string& path) {
    // Drawn at the list's own size, so the window's scaling and bars don't show in the picture.
    SurfacePtr shot = RenderDrawListToSurface(list, list.width, list.height);
    if (!SaveSurfacePng(shot.get(), path)) return false;
    Log::Info("Window : wrote " + path);
    return true;
}

int RunOffscreen(Engine& engine, const WindowOptions& o, const DeviceProfile* profile) {
    if (profile) {
        Screen::Set(profile->width, profile->height, profile->dpi, profile->safe_area);
    } else {
        Screen::Set(std::max(1, o.width), std::max(1, o.height), o.dpi > 0 ? o.dpi : 96);
    }
    bool shot = !o.screenshot_path.empty();
    // With a screenshot and no limit, 0 means the run goes on until the shot. A limit lower than
    // the screenshot frame ends the run first, with 0 and no picture.
    int frames = o.max_frames > 0 ? o.max_frames : (shot ? 0 : kOffscreenFrames);
    // Takes its size from the Screen, so the Screen has to be set before this.
    OffscreenRenderer offscreen(Screen::width(), Screen::height());
    if (!offscreen.ok()) return 1;
    for (int frame = 1;; ++frame) {
        engine.Step(kFrameDt);
        const DrawList& list = RenderSystem::Get().drawList();
        // Tested before the frame limit, so a shot due on the very last frame is still written.
        if (shot && frame == o.screenshot_frame) return WriteShot(list, o.screenshot_path) ? 0 : 1;
        offscreen.Render(list);
        if ((frames > 0 && frame >= frames) || Application::QuitRequested()) return 0;
    }
}

}  // namespace

int RunWindow(Engine& engine, WindowOptions options) {
    // Called before the first step, so the render system is there when the loop asks for its list.
    RenderSystem::Get();
    const DeviceProfile* profile = FindDeviceProfile(options.profile);
    if (!options.profile.empty() && !profile) Log::Warning("Window : unknown profile '" + options.profile + "'");
    // Frames count from 1, so a smaller number would never match and the shot would never be
    // taken.
    options.screenshot_frame = std::max(1, options.screenshot_frame);
    if (options.offscreen) return RunOffscreen(engine, options, profile);

    Window window(options);
    if (!window.Open()) return 1;
    bool shot = !options.screenshot_path.empty();
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 1;; ++frame) {
        // Events come before the step, so a key injected here is there for this frame's step.
        if (!window.PumpEvents()) return 0;
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
        last = now;
        // The clock was read just before the loop, so the first measured time would be close to
        // zero; a normal frame's length is used instead.
        engine.Step(frame == 1 ? kFrameDt : dt);
        const DrawList& list = RenderSystem::Get().drawList();
        window.Present(list);
        // Needs only the list, so it works even when Present found nothing to draw.
        if (shot && frame == options.screenshot_frame) return WriteShot(list, options.screenshot_path) ? 0 : 1;
        if ((options.max_frames > 0 && frame >= options.max_frames) || Application::QuitRequested()) return 0;
        // Vsync paces most displays and every frame drawn; this holds the rate on the others and
        // through frames left undrawn.
        int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
        double wait = 1.0 / fps - spent;
        // The wait is cut down to whole milliseconds: at 60 fps with 5 ms spent, 11.67 ms are left
        // and the delay is 11. Anything up to 1 ms is not waited for.
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
}

}  // namespace engine::sdl
