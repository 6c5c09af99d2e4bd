/*
 * Takes log entries and passes them to stderr, to an optional sink and to an optional in-memory
 * list. The level helpers go through Write, and the capture queries read back what it stored. One
 * mutex guards the switches, the sink and the list, so threads take turns.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
bool g_capture = false;
bool g_echo = true;
std::vector<LogEntry> g_lines;
Log::Sink g_sink;
}  // namespace

void Log::Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
void Log::Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
void Log::Error(std::string text) { Write(LogLevel::Error, std::move(text)); }

void Log::Write(LogLevel level, std::string text) {
    std::lock_guard lock(g_mutex);
    LogEntry entry{level, std::move(text)};
    if (g_echo) {
        const char* tag = level == LogLevel::Error ? "E " : level == LogLevel::Warning ? "W " : "I ";
        std::fprintf(stderr, "%s%s\n", tag, entry.text.c_str());
    }
    // The sink runs with g_mutex held, so it must not call back into Log: the mutex is not
    // recursive.
    if (g_sink) g_sink(entry);
    // Comes last because it moves the text out of entry.
    if (g_capture) g_lines.push_back(std::move(entry));
}

void Log::SetCapture(bool on) {
    std::lock_guard lock(g_mutex);
    g_capture = on;
}
void Log::SetEcho(bool on) {
    std::lock_guard lock(g_mutex);
    g_echo = on;
}
std::vector<LogEntry> Log::Captured() {
    std::lock_guard lock(g_mutex);
    return g_lines;
}
void Log::ClearCaptured() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}
// Takes no lock itself, as CountContaining locks the same mutex.
bool Log::Contains(std::string_view fragment) { return CountContaining(fragment) > 0; }
size_t Log::CountContaining(std::string_view fragment) {
    std::lock_guard lock(g_mutex);
    size_t n = 0;
    for (auto& l : g_lines)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}
void Log::SetSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace engine
