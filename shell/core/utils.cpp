/*
 * Offers small independent helpers, with the time-server settings as their only shared state,
 * guarded by a mutex. The range helpers step round a closed set of numbers and the camera helper
 * switches one layer bit. Of the JSON helpers, FormatJson builds a value tree while JsonPrettify
 * writes directly from parser events. TryGetCurrentTime copies the settings, reads a text reply
 * over TCP, cuts a UTC time out of it and converts it to local time, with the device clock as the
 * fallback. It blocks the calling thread while it waits for the network.
 */
#include "shell/core/utils.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/layers.h"
#include "engine/platform/json.h"
#include "engine/render/camera.h"

namespace Shell {

// ---- numbered ranges ----

namespace {
// Returns false only for a count that is not positive, since the callers divide by it. A number
// outside the range is logged and pulled to the nearest end through the reference, so the caller
// goes on with the corrected value: 7 in the range 1 to 3 becomes 3.
bool CheckRange(int& currentNumber, int beginNumber, int count) {
    if (count <= 0) {
        engine::Log::Error(engine::Format("Utils : count {0} must be positive", count));
        return false;
    }
    int last = beginNumber + count - 1;
    if (currentNumber < beginNumber || currentNumber > last) {
        engine::Log::Info(engine::Format("currentNumber {0}", currentNumber));
        engine::Log::Info(engine::Format("beginNumber {0}", beginNumber));
        engine::Log::Info(engine::Format("maxNumber {0}", beginNumber + count));
        engine::Log::Error("Wrong current number, he will be = from beginNumber to beginNumber + count - 1");
        currentNumber = std::clamp(currentNumber, beginNumber, last);
    }
    return true;
}
}  // namespace

int Utils::GetLoopNextNumber(int currentNumber, int beginNumber, int count) {
    if (!CheckRange(currentNumber, beginNumber, count)) return beginNumber;
    // Works on the offset from beginNumber, so the range may start anywhere. For 3 in the range 1
    // to 3 the offset is (2 + 1) % 3 = 0, which gives 1.
    return beginNumber + ((currentNumber - beginNumber + 1) % count);
}

int Utils::GetLoopPrevNumber(int currentNumber, int beginNumber, int count) {
    if (!CheckRange(currentNumber, beginNumber, count)) return beginNumber;
    // count is added first because % keeps the sign of a negative left side in C++. For 1 in the
    // range 1 to 3 this gives (0 - 1 + 3) % 3 = 2, hence 3.
    return beginNumber + ((currentNumber - beginNumber - 1 + count) % count);
}

// ---- JSON ----

// Both give back text that is no JSON, or is nested deeper than the parser's limit, unchanged: the
// indented form of a deep nest grows with the square of its depth.
std::string Utils::FormatJson(std::string_view json) {
    std::string error;
    std::optional<nlohmann::ordered_json> value = engine::json::Parse<nlohmann::ordered_json>(json, &error);
    if (!value) {
        engine::Log::Warning("Utils : FormatJson got text that is not JSON: " + error);
        return std::string(json);
    }
    // ordered_json keeps the members in the order of the text, where the plain json type would
    // sort them by key.
    return value->dump(2);
}

namespace {
// Writes the parser's events as indented JSON.
class IndentingWriter : public nlohmann::json::json_sax_t {
public:
    // Grows with each event. An object whose member a holds the array [1] comes out on five lines,
    // with the 1 indented by four spaces and the array's closing bracket by two.
    std::string out;

    bool null() override { return Scalar("null"); }
    bool boolean(bool v) override { return Scalar(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return Scalar(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar(std::to_string(v)); }
    // Writes the number as the source spells it, so 1.50 stays 1.50 and no digits are lost in a
    // conversion.
    bool number_float(number_float_t, const string_t& text) override { return Scalar(text); }
    bool string(string_t& v) override { return Scalar(Quote(v)); }
    bool binary(binary_t&) override { return false; }
    // The parse fails alike for bad text and for deep nesting. This flag lets JsonPrettify log the
    // right reason.
    bool tooDeep = false;

    bool start_object(std::size_t) override { return Open('{', true); }
    bool end_object() override { return Close('}'); }
    bool start_array(std::size_t) override { return Open('[', false); }
    bool end_array() override { return Close(']'); }
    bool key(string_t& k) override {
        Separate();
        out += Quote(k);
        out += ": ";
        // Makes the coming value stay on the key's line. The key has already written the separator
        // and been counted as the entry.
        after_key_ = true;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Level {
        bool object;
        // Entries written so far at this level. It decides whether a comma is due and whether the
        // closing bracket gets its own line.
        int count;
    };
    // The parser hands over decoded text, so dumping it as a JSON string puts back the quotes and
    // the escapes.
    static std::string Quote(const std::string& s) { return nlohmann::json(s).dump(); }
    void Indent(size_t depth) { out.append(depth * 2, ' '); }
    // Starts a new line for an entry of the innermost open container, so levels_ must not be
    // empty.
    void Separate() {
        Level& level = levels_.back();
        out += level.count > 0 ? ",\n" : "\n";
        ++level.count;
        Indent(levels_.size());
    }
    // Only array elements need a separator here. A value after a key continues that line, and the
    // top-level value has nothing before it.
    void BeforeValue() {
        if (after_key_ || levels_.empty()) {
            after_key_ = false;
            return;
        }
        Separate();
    }
    bool Scalar(const std::string& text) {
        BeforeValue();
        out += text;
        return true;
    }
    bool Open(char c, bool object) {
        // Tested before anything is written, so levels_ never holds more than kMaxDepth entries.
        // Returning false stops the parser.
        if (levels_.size() >= static_cast<size_t>(engine::json::kMaxDepth)) {
            tooDeep = true;
            return false;
        }
        BeforeValue();
        out += c;
        levels_.push_back({object, 0});
        return true;
    }
    bool Close(char c) {
        // An empty container closes on the same line, as {} or []. Otherwise the level is popped
        // before indenting, which lines the bracket up with the line that opened it.
        bool any = levels_.back().count > 0;
        levels_.pop_back();
        if (any) {
            out += '\n';
            Indent(levels_.size());
        }
        out += c;
        return true;
    }
    std::vector<Level> levels_;
    bool after_key_ = false;
};
}  // namespace

std::string Utils::JsonPrettify(std::string_view json) {
    IndentingWriter writer;
    if (!nlohmann::json::sax_parse(json, &writer)) {
        engine::Log::Warning(writer.tooDeep ? engine::Format("Utils : JsonPrettify got text nested deeper than {0} levels",
                                                             engine::json::kMaxDepth)
                                            : std::string("Utils : JsonPrettify got text that is not JSON"));
        return std::string(json);
    }
    return writer.out;
}

// ---- network time ----

namespace {
struct TimeServer {
    std::mutex mutex;
    std::string host{Utils::kDefaultTimeServer};
    uint16_t port = 13;
    int timeoutMs = 3000;
};
TimeServer& Server() {
    static TimeServer server;
    return server;
}

// Owns one descriptor and closes it on every way out of a scope. Copying is deleted because two
// owners would close the same descriptor twice. A negative value from a failed socket call is left
// alone.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

using SteadyClock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as waiting without limit. With the deadline
// passed, poll checks once and returns.
int MsLeft(SteadyClock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// Connects within the deadline.
bool ConnectTo(const addrinfo* ai, const Socket& s, SteadyClock::time_point deadline) {
    int flags = fcntl(s.fd(), F_GETFL, 0);
    // Non-blocking mode makes connect return at once, so that poll can bound the wait by the
    // deadline.
    if (flags < 0 || fcntl(s.fd(), F_SETFL, flags | O_NONBLOCK) < 0) return false;
    if (connect(s.fd(), ai->ai_addr, ai->ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd p{s.fd(), POLLOUT, 0};
    if (poll(&p, 1, MsLeft(deadline)) <= 0) return false;
    // A socket also becomes writable when the connection attempt has failed. Only SO_ERROR tells
    // the two apart, and 0 means connected.
    int error = 0;
    socklen_t len = sizeof(error);
    return getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

// The whole reply up to the server closing, or nothing on a failure or time-out.
bool ReadReply(const std::string& host, uint16_t port, int timeoutMs, std::string& reply) {
    // One deadline covers all addresses, the connecting and the reading. It is set before the name
    // lookup, so time spent there is taken from the rest.
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, &freeaddrinfo);
    // Goes to the next address only while no connection succeeds. After the first connection the
    // outcome of its read is final.
    for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
        Socket s(socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
        if (s.fd() < 0 || !ConnectTo(ai, s, deadline)) continue;
        reply.clear();
        char buffer[256];
        // Bounds what a server that keeps sending can make this store. The size is tested before
        // each read of up to 256 bytes, so a reply can end slightly above 4096.
        while (reply.size() < 4096) {
            pollfd p{s.fd(), POLLIN, 0};
            if (poll(&p, 1, MsLeft(deadline)) <= 0) return false;
            ssize_t n = recv(s.fd(), buffer, sizeof(buffer), 0);
            if (n < 0) return false;
            // Zero bytes mean the server has closed its side, which marks the end of the reply.
            if (n == 0) return true;
            reply.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    return false;
}

// Reads exactly two decimal digits at pos, and out is written only on success.
bool ParseDigits(std::string_view text, size_t pos, int& out) {
    if (pos + 2 > text.size()) return false;
    char a = text[pos], b = text[pos + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    out = (a - '0') * 10 + (b - '0');
    return true;
}

// "yy-MM-dd HH:mm:ss" as UTC.
bool ParseDaytime(std::string_view text, Kestrova::DateTime& out) {
    // A 0 marks a place for a digit and every other character has to match exactly. The digits
    // themselves are checked by ParseDigits at offsets 0, 3, 6, 9, 12 and 15.
    static constexpr std::string_view kShape = "00-00-00 00:00:00";
    if (text.size() != kShape.size()) return false;
    for (size_t i = 0; i < kShape.size(); ++i)
        if (kShape[i] != '0' && text[i] != kShape[i]) return false;
    int yy, month, day, hour, minute, second;
    if (!ParseDigits(text, 0, yy) || !ParseDigits(text, 3, month) || !ParseDigits(text, 6, day) ||
        !ParseDigits(text, 9, hour) || !ParseDigits(text, 12, minute) || !ParseDigits(text, 15, second))
        return false;
    // Two-digit years split at 49: 49 becomes 2049 and 50 becomes 1950.
    int year = yy <= 49 ? 2000 + yy : 1900 + yy;
    return Kestrova::DateTime::TryCreate(year, month, day, hour, minute, second, 0,
                                         Kestrova::DateTimeKind::Utc, out);
}

bool ToLocal(const Kestrova::DateTime& utc, Kestrova::DateTime& out) {
    time_t seconds = static_cast<time_t>(utc.unixMilliseconds() / 1000);
    std::tm local{};
    // Applies the time zone set for the process. In the result tm_year counts from 1900 and tm_mon
    // from 0, hence the two additions below.
    if (!localtime_r(&seconds, &local)) return false;
    return Kestrova::DateTime::TryCreate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                         local.tm_min, local.tm_sec, 0, Kestrova::DateTimeKind::Local, out);
}
}  // namespace

void Utils::SetTimeServer(std::string host, uint16_t port) {
    std::lock_guard lock(Server().mutex);
    // An empty host restores the default server, while the port is taken as given.
    Server().host = host.empty() ? std::string(kDefaultTimeServer) : std::move(host);
    Server().port = port;
}

void Utils::SetTimeServerTimeoutMs(int milliseconds) {
    std::lock_guard lock(Server().mutex);
    // Keeps the wait between 1 ms and 30 s, so 0 becomes 1 and 60000 becomes 30000.
    Server().timeoutMs = std::clamp(milliseconds, 1, 30000);
}

bool Utils::TryGetCurrentTime(Kestrova::DateTime& currentDay) {
    // Set first, so the caller holds the device time whenever this returns false.
    currentDay = Kestrova::DateTime::Now();
    std::string host;
    uint16_t port;
    int timeoutMs;
    {
        // Held only for the copy. A slow server therefore does not block the setters.
        std::lock_guard lock(Server().mutex);
        host = Server().host;
        port = Server().port;
        timeoutMs = Server().timeoutMs;
    }
    engine::Log::Info(engine::Format("Utils : TryGetCurrentTime {0}:{1}", host, port));
    std::string reply;
    // The slice below ends at character 7 + 17 = 24, so shorter replies are turned away before it
    // is cut.
    if (!ReadReply(host, port, timeoutMs, reply) || reply.size() <= 24) return false;
    Kestrova::DateTime utc, local;
    if (!ParseDaytime(std::string_view(reply).substr(7, 17), utc) || !ToLocal(utc, local)) return false;
    currentDay = local;
    return true;
}

// ---- view layer ----

void Utils::SetActivateViewLayer(engine::Camera* camera, bool isActive) {
    if (!camera) return;
    int layer = engine::LayerMask::NameToLayer("GameView");
    if (layer < 0) {
        engine::Log::Warning("Utils : no layer named GameView");
        return;
    }
    // Only this layer's bit changes and the camera's other layers keep their state. Layer 8, for
    // example, gives the bit 256.
    int bit = static_cast<int>(1u << layer);
    int mask = camera->cullingMask();
    camera->SetCullingMask(isActive ? (mask | bit) : (mask & ~bit));
}

// ---- keyboard ----

int32_t MobileUtilities::GetKeyboardHeight(bool) { return 0; }

float MobileUtilities::GetKeyboardHeightRatio(bool includeInput) {
    int height = engine::Screen::height();
    // Avoids a division by zero while the screen has no height.
    if (height <= 0) return 0.0f;
    return std::clamp(static_cast<float>(GetKeyboardHeight(includeInput)) / static_cast<float>(height), 0.0f,
                      1.0f);
}

}  // namespace Shell
