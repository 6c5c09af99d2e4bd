#pragma once
// The game's command line, checked before anything starts:
//
//   game                          the game from its splash, in a window as the phone profile
//   game --profile notch          another device profile (phone, tablet, notch)
//   game --screenshot out.png     render frame 1 offscreen into a PNG and exit
//   game --headless 600           step 600 frames without drawing
//   game --scene GameScene        start in another screen or puzzle scene
//
// Bad input gives one line naming what is accepted and a non-zero exit.

#include <string>
#include <vector>

namespace app {

inline constexpr const char* kDefaultProfile = "phone";

struct CommandLine {
    bool help = false;
    bool ok = true;
    // The one-line complaint when !ok.
    std::string error;
    std::string scene;
    int headlessFrames = -1;  // -1: not headless
    // The device the window, offscreen frames and screenshots simulate.
    std::string profile = kDefaultProfile;
    bool offscreen = false;
    std::string screenshotPath;
    int screenshotFrame = 1;
    int maxFrames = 0;
};

// `scenes` are the names --scene accepts.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& scenes,
                             const std::string& firstScene);
std::string UsageText(const std::vector<std::string>& scenes);

}  // namespace app
