/*
 * Turns values, colours and bracketed number lists into bytes, and integer lists into colours.
 * ObjectToByteArray drives a local writer that appends to one buffer in stream order: header, root
 * record, any array elements, end marker. The writer keeps no state besides that buffer, so its
 * callers must make the calls in the order the format expects. Failures are logged and reported
 * through the return value, and a half-written buffer is dropped.
 */
#include "shell/core/convert_helper.h"

#include <string>

#include "core/utils/platform_semantics.h"
#include "engine/core/log.h"

namespace Shell {

namespace {
// Writer of the binary object format's records.
class NrbfWriter {
public:
    ConvertHelper::Bytes out;

    void Byte(uint8_t b) { out.push_back(b); }
    void Int32(int32_t v) { Raw(v); }
    template <class T>
    void Raw(T v) {
        // The bytes keep the host's memory order, which agrees with the format's little-endian
        // order on little-endian machines.
        auto bytes = ConvertHelper::RawSerializeEx(v);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // Length-prefixed UTF-8, the length in 7-bit groups.
    void String(const std::string& s) {
        auto n = static_cast<uint32_t>(s.size());
        // The loop runs at least once, so an empty text still gets its length byte 0. A length of
        // 300 gives 0xAC (low seven bits 44 plus the continuation bit), then 0x02.
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            Byte(n ? static_cast<uint8_t>(b | 0x80) : b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }
    void Header() {
        Byte(0);
        // Whatever record ObjectToByteArray writes as the root must carry this same id.
        Int32(1);   // root id
        Int32(-1);  // header id
        Int32(1);
        Int32(0);
    }
    void ObjectString(int32_t id, const std::string& s) {
        Byte(6);
        Int32(id);
        String(s);
    }
    // A boxed primitive as the root: a system class with one member "m_value".
    void BoxedRoot(const char* typeName, uint8_t primitive) {
        // The record ends with the member's value, which the caller must append straight after
        // this call. PrimitiveTyped leaves its value to the caller in the same way.
        Byte(4);
        Int32(1);
        String(typeName);
        Int32(1);
        String("m_value");
        Byte(0);  // primitive member
        Byte(primitive);
    }
    // A primitive inside an object array.
    void PrimitiveTyped(uint8_t primitive) {
        Byte(8);
        Byte(primitive);
    }
};

constexpr uint8_t kBoolean = 1, kDouble = 6, kInt64 = 9, kUInt64 = 16;

// Writes one array element and returns false for a nested list or map. Texts alone use up an id
// from `nextId`; nulls and primitives carry none.
bool WriteElement(NrbfWriter& w, const nlohmann::ordered_json& v, int32_t& nextId) {
    if (v.is_null()) {
        w.Byte(10);
    } else if (v.is_string()) {
        w.ObjectString(nextId++, v.get<std::string>());
    } else if (v.is_boolean()) {
        w.PrimitiveTyped(kBoolean);
        w.Byte(v.get<bool>() ? 1 : 0);
    } else if (v.is_number_unsigned()) {
        // This case has to come before the signed one, because is_number_integer() is also true
        // for unsigned values.
        w.PrimitiveTyped(kUInt64);
        w.Raw(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        w.PrimitiveTyped(kInt64);
        w.Raw(v.get<int64_t>());
    } else if (v.is_number_float()) {
        w.PrimitiveTyped(kDouble);
        w.Raw(v.get<double>());
    } else {
        return false;
    }
    return true;
}
}  // namespace

std::optional<ConvertHelper::Bytes> ConvertHelper::ObjectToByteArray(const nlohmann::ordered_json& obj) {
    if (obj.is_null()) return std::nullopt;
    NrbfWriter w;
    w.Header();
    if (obj.is_string()) {
        w.ObjectString(1, obj.get<std::string>());
    } else if (obj.is_boolean()) {
        w.BoxedRoot("System.Boolean", kBoolean);
        w.Byte(obj.get<bool>() ? 1 : 0);
    } else if (obj.is_number_unsigned()) {
        w.BoxedRoot("System.UInt64", kUInt64);
        w.Raw(obj.get<uint64_t>());
    } else if (obj.is_number_integer()) {
        w.BoxedRoot("System.Int64", kInt64);
        w.Raw(obj.get<int64_t>());
    } else if (obj.is_number_float()) {
        w.BoxedRoot("System.Double", kDouble);
        w.Raw(obj.get<double>());
    } else if (obj.is_array()) {
        w.Byte(16);  // single-dimensional object array
        w.Int32(1);
        w.Int32(static_cast<int32_t>(obj.size()));
        // The array itself holds id 1, so the texts inside it are numbered from 2.
        int32_t nextId = 2;
        for (const auto& element : obj) {
            if (!WriteElement(w, element, nextId)) {
                engine::Log::Error("ConvertHelper : ObjectToByteArray cannot write a nested list or map");
                return std::nullopt;
            }
        }
    } else {
        engine::Log::Error("ConvertHelper : ObjectToByteArray cannot write a map");
        return std::nullopt;
    }
    w.Byte(11);  // message end
    // Without the move the buffer would be copied, since `out` is a member and not a local
    // variable.
    return std::move(w.out);
}

std::optional<ConvertHelper::Bytes> ConvertHelper::Color32ArrayToByteArray(
    const std::vector<engine::Color32>& colors) {
    if (colors.empty()) return std::nullopt;
    Bytes bytes;
    bytes.reserve(colors.size() * 4);
    for (const auto& c : colors) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    return bytes;
}

std::vector<int> ConvertHelper::ConvertColor32ToListInt(engine::Color32 color32) {
    return {color32.r, color32.g, color32.b, color32.a};
}

engine::Color32 ConvertHelper::ConvertListIntToColor32(const std::vector<int>& rgbaList) {
    if (rgbaList.size() < 4)
        engine::Log::Error(engine::Format("ConvertHelper : a colour needs 4 entries, got {0}", rgbaList.size()));
    auto at = [&](size_t i) {
        // Masking wraps and does not clamp: 300 becomes 44 and -1 becomes 255.
        return static_cast<unsigned char>(i < rgbaList.size() ? static_cast<unsigned>(rgbaList[i]) & 0xFF : 0);
    };
    return {at(0), at(1), at(2), at(3)};
}

bool ConvertHelper::ConvertToByteArray(std::string_view myCustomString, Bytes& out) {
    // This check also keeps size() - 2 below from wrapping around.
    if (myCustomString.size() < 2) {
        engine::Log::Error("ConvertHelper : ConvertToByteArray needs a bracketed list");
        return false;
    }
    std::string_view inner = myCustomString.substr(1, myCustomString.size() - 2);
    Bytes bytes;
    size_t start = 0;
    while (true) {
        // Each pass cuts one segment: "[1, 2,255]" gives "1", " 2" and "255". The last segment has
        // no comma after it, and that ends the loop.
        size_t comma = inner.find(',', start);
        std::string_view segment = inner.substr(start, comma == std::string_view::npos ? inner.npos : comma - start);
        int32_t value = 0;
        if (!Kestrova::TryParseInt32(segment, value) || value < 0 || value > 255) {
            engine::Log::Error(engine::Format("ConvertHelper : '{0}' is not a byte", segment));
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(value));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    out = std::move(bytes);
    return true;
}

}  // namespace Shell
