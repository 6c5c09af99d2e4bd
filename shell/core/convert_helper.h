#pragma once
// Byte and colour conversions.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace Shell {

class ConvertHelper {
public:
    using Bytes = std::vector<uint8_t>;

    // The value in the binary object format (MS-NRBF); nullopt for null. Texts, bools, integers,
    // doubles and lists of those (as object arrays) are written; other values are logged and
    // give nullopt.
    static std::optional<Bytes> ObjectToByteArray(const nlohmann::ordered_json& obj);
    // r, g, b, a per colour; nullopt for no colours.
    static std::optional<Bytes> Color32ArrayToByteArray(const std::vector<engine::Color32>& colors);
    static uint8_t Color32ToByte(engine::Color32 color) { return color.r; }
    static std::vector<int> ConvertColor32ToListInt(engine::Color32 color32);
    // The low bytes of entries 0 to 3; missing entries (logged) read as 0.
    static engine::Color32 ConvertListIntToColor32(const std::vector<int>& rgbaList);
    // "[1, 2,255]": drops the first and last character and parses each comma-separated item
    // as a decimal byte. False, leaving `out` unchanged, when a segment is no byte.
    static bool ConvertToByteArray(std::string_view myCustomString, Bytes& out);

    // The value's bytes in memory.
    template <class T>
    static Bytes RawSerializeEx(const T& anything) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes bytes(sizeof(T));
        std::memcpy(bytes.data(), &anything, sizeof(T));
        return bytes;
    }
    // A value read from the first bytes; nullopt when there are fewer than its size.
    template <class T>
    static std::optional<T> RawDeserializeEx(const Bytes& rawdatas) {
        static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);
        if (rawdatas.size() < sizeof(T)) return std::nullopt;
        T value;
        std::memcpy(&value, rawdatas.data(), sizeof(T));
        return value;
    }
};

}  // namespace Shell
