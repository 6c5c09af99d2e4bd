/*
 * Turns the argument list into a CommandLine in one pass from left to right, and builds the help
 * text. The pass starts from the struct's defaults plus the first scene, and checks a value as
 * soon as it is met: numbers by PositiveInt, names against the scene list or the engine's device
 * profiles. The first bad argument ends the pass through Fail, so the caller must look at ok
 * before using the other fields. When an option is repeated, the last one wins.
 */
#include "app/command_line.h"

#include <charconv>

#include "engine/sdl/window.h"

namespace app {

namespace {

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// The whole text must be one number above zero: "600" passes, "60x" stops early at the x, "0" and
// "-5" fail the range test, and a number too big for int comes back as an error code. On failure
// `out` keeps its old value.
bool PositiveInt(const std::string& text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return false;
    out = value;
    return true;
}

CommandLine Fail(CommandLine line, std::string error) {
    line.ok = false;
    line.error = std::move(error);
    return line;
}

const char* kFlags = "--help, --headless N, --scene NAME, --profile NAME, --offscreen, --screenshot PATH, "
                     "--screenshot-frame N, --frames N";

}  // namespace

std::string UsageText(const std::vector<std::string>& scenes) {
    std::string profiles;
    for (const auto& p : engine::sdl::DeviceProfiles()) profiles += (profiles.empty() ? "" : ", ") + p.name;
    return "usage: game [options]\n"
           "  --help                 print this text\n"
           "  --headless N           step N frames (a positive number) without a window, then exit\n"
           "  --scene NAME           start in NAME instead of the splash: " + Join(scenes) + "\n"
           "  --profile NAME         simulate a device: " + profiles + " (default: " + kDefaultProfile + ")\n"
           "  --offscreen            run without a window\n"
           "  --screenshot PATH      render a frame offscreen into the PNG at PATH, then exit\n"
           "  --screenshot-frame N   the frame to render (from 1; default 1)\n"
           "  --frames N             stop after N frames\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& scenes,
                             const std::string& firstScene) {
    CommandLine line;
    line.scene = firstScene;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A following word that starts with "--" is taken as the next option, so "--scene
        // --offscreen" reports a missing name. A single dash still counts as a value, which lets
        // PositiveInt reject "-5" by quoting it.
        const bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
        // Calling this moves the loop past the value, so a branch calls it once, after its
        // hasValue check.
        auto value = [&] { return hasValue ? args[++i] : std::string(); };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after the help flag, so a bad argument further along still gives an
            // error.
            line.help = true;
        } else if (arg == "--offscreen") {
            line.offscreen = true;
        } else if (arg == "--headless" || arg == "--screenshot-frame" || arg == "--frames") {
            if (!hasValue) return Fail(line, arg + " needs a positive number of frames");
            std::string text = value();
            int n = 0;
            if (!PositiveInt(text, n)) return Fail(line, arg + " needs a positive number of frames, not '" + text + "'");
            (arg == "--headless" ? line.headlessFrames : arg == "--frames" ? line.maxFrames : line.screenshotFrame) = n;
        } else if (arg == "--scene") {
            if (!hasValue) return Fail(line, "--scene needs a name: " + Join(scenes));
            std::string name = value();
            bool known = false;
            for (const auto& s : scenes) known = known || s == name;
            if (!known) return Fail(line, "unknown scene '" + name + "'; accepted: " + Join(scenes));
            line.scene = name;
        } else if (arg == "--profile") {
            // Gathered before the checks because both error messages list the names.
            std::string names;
            for (const auto& p : engine::sdl::DeviceProfiles()) names += (names.empty() ? "" : ", ") + p.name;
            if (!hasValue) return Fail(line, "--profile needs a name: " + names);
            std::string name = value();
            if (!engine::sdl::FindDeviceProfile(name)) return Fail(line, "unknown profile '" + name + "'; accepted: " + names);
            line.profile = name;
        } else if (arg == "--screenshot") {
            if (!hasValue) return Fail(line, "--screenshot needs the path of the PNG to write");
            line.screenshotPath = value();
        } else {
            return Fail(line, "unknown option '" + arg + "'; accepted: " + kFlags);
        }
    }
    return line;
}

}  // namespace app
