#pragma once
// The engine's log. Lines are plain text ("Class : message"); tests capture them.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/text.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string text);
    static void Warning(std::string text);
    static void Error(std::string text);
    static void Write(LogLevel level, std::string text);

    template <class... Args>
    static void InfoF(std::string_view fmt, const Args&... args) { Info(Format(fmt, args...)); }
    template <class... Args>
    static void WarningF(std::string_view fmt, const Args&... args) { Warning(Format(fmt, args...)); }
    template <class... Args>
    static void ErrorF(std::string_view fmt, const Args&... args) { Error(Format(fmt, args...)); }

    // Capture keeps every line in memory (tests); echo writes lines to stderr.
    static void SetCapture(bool on);
    static void SetEcho(bool on);
    static std::vector<LogEntry> Captured();
    static void ClearCaptured();
    // True when a captured line contains `fragment`.
    static bool Contains(std::string_view fragment);
    static size_t CountContaining(std::string_view fragment);

    using Sink = std::function<void(const LogEntry&)>;
    static void SetSink(Sink sink);
};

}  // namespace engine
