#pragma once
// General helpers of the shell: wrap-around stepping through a numbered range, JSON
// pretty-printing, a network time query, the game view layer and the on-screen keyboard.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/utils/date_time.h"

namespace engine {
class Camera;
}

namespace Shell {

class Utils {
public:
    // The range holds `count` numbers from beginNumber to beginNumber + count - 1. A number
    // outside it is logged and clamped into it; a count of zero or less is logged and gives
    // beginNumber.
    static int GetLoopNextNumber(int currentNumber, int beginNumber, int count);
    static int GetLoopPrevNumber(int currentNumber, int beginNumber, int count);

    // Indented form of the text (two spaces); text that is not JSON is logged and given back.
    static std::string FormatJson(std::string_view json);
    // The same, copying the tokens as written (numbers keep their text, duplicate keys stay).
    static std::string JsonPrettify(std::string_view json);

    // Asks the Daytime server (TCP) for the time, blocking for at most the connect and read
    // time-outs. True with the server's time in local time; false with the local time now on
    // any failure.
    static bool TryGetCurrentTime(Kestrova::DateTime& currentDay);
    // Host name or address and port of the time server.
    static void SetTimeServer(std::string host, uint16_t port = 13);
    static void SetTimeServerTimeoutMs(int milliseconds);
    static constexpr std::string_view kDefaultTimeServer = "time.nist.gov";

    // Shows (true) or hides the layer "GameView" in the camera's culling mask.
    static void SetActivateViewLayer(engine::Camera* camera, bool isActive);
};

class MobileUtilities {
public:
    // Pixels covered by the on-screen keyboard; 0 where the platform has none.
    static int32_t GetKeyboardHeight(bool includeInput);
    // The height as a fraction of the screen height, 0 to 1.
    static float GetKeyboardHeightRatio(bool includeInput);
};

}  // namespace Shell
