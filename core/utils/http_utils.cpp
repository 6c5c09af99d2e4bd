#include "core/utils/http_utils.h"

#include "engine/core/log.h"

namespace Kestrova::Runtime::Utils {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte of the escape at `i`, or -1 when there is none.
int EscapedByte(std::string_view text, size_t i) {
    if (i + 2 >= text.size() || text[i] != '%') return -1;
    int hi = HexValue(text[i + 1]);
    int lo = HexValue(text[i + 2]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 when it starts none.
size_t SequenceLength(int lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6 && lead >= 0xC2) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string HttpUtils::UnescapeDataString(std::string_view text, bool* wellFormed) {
    std::string out;
    out.reserve(text.size());
    bool ok = true;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        int lead = EscapedByte(text, i);
        if (lead < 0) {
            ok = false;
            out += text[i++];
            continue;
        }
        // One character: the lead escape and its continuation escapes, decoded together or not at
        // all.
        size_t n = SequenceLength(lead);
        std::string bytes(1, static_cast<char>(lead));
        size_t j = i + 3;
        for (size_t k = 1; k < n; ++k, j += 3) {
            int b = EscapedByte(text, j);
            if (b < 0 || (b & 0xC0) != 0x80) {
                n = 0;
                break;
            }
            bytes += static_cast<char>(b);
        }
        if (n == 0) {
            ok = false;
            out.append(text.substr(i, 3));
            i += 3;
            continue;
        }
        out += bytes;
        i = j;
    }
    if (wellFormed) *wellFormed = ok;
    return out;
}

HttpUtils::QueryParameters HttpUtils::ParseQueryString(std::string_view uri) {
    QueryParameters result;
    size_t i = 0;
    while (i < uri.size()) {
        if (uri[i] != '?' && uri[i] != '&') {
            ++i;
            continue;
        }
        size_t nameStart = i + 1;
        size_t nameEnd = uri.find_first_of("&=", nameStart);
        // No later '?' can start a parameter before the '&' found here (it would find the same
        // '&'), nor anywhere when there is none: skipping keeps the scan linear.
        if (nameEnd == std::string_view::npos) break;
        if (uri[nameEnd] == '&') {
            i = nameEnd;
            continue;
        }
        if (nameEnd == nameStart) {
            ++i;
            continue;
        }
        size_t valueStart = nameEnd + 1;
        size_t valueEnd = uri.find_first_of("&=#", valueStart);
        if (valueEnd == std::string_view::npos) valueEnd = uri.size();
        bool nameOk = true;
        bool valueOk = true;
        std::string name = UnescapeDataString(uri.substr(nameStart, nameEnd - nameStart), &nameOk);
        std::string value =
            UnescapeDataString(uri.substr(valueStart, valueEnd - valueStart), &valueOk);
        if (!nameOk || !valueOk) {
            engine::Log::Warning(engine::Format(
                "HttpUtils : Malformed percent escape in the parameter {0}; kept as written",
                name));
        }
        if (result.find(name) != result.end()) {
            engine::Log::Warning(engine::Format(
                "HttpUtils : The parameter {0} is repeated; the first value is kept", name));
        } else {
            result.emplace(std::move(name), std::move(value));
        }
        i = valueEnd;
    }
    return result;
}

}  // namespace Kestrova::Runtime::Utils
