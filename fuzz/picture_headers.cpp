// Hostile PNG and JPEG headers around the bodies of real pictures (the picture_decoding seeds).
// The first byte picks the format (bit 0: PNG or JPEG) and the body (the other bits).
//   JPEG: the start-of-image marker, the rest of the input (segments of any kind, sizes of any
//         value), then the real picture after its own start-of-image marker.
//   PNG:  the signature, an IHDR chunk whose 13 bytes come from the input (the real ones where
//         the input is shorter), then chunks made from the rest of the input (length, type, data,
//         each clipped to what is left), then the real picture's chunks after its IHDR. Every
//         made chunk gets a correct CRC, so the decoder reads past it.
// A picture that decodes must have the size its pixels have and lie within the decoder's limit.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "fuzz/fuzz_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> g_png, g_jpeg;

uint32_t Crc(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutBigEndian(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t BigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// A chunk of `type` (4 bytes) and `data`, with its CRC.
void PutChunk(Bytes& out, const uint8_t* type, const uint8_t* data, size_t size) {
    PutBigEndian(out, static_cast<uint32_t>(size));
    const size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    PutBigEndian(out, Crc(&out[from], size + 4));
}

Bytes HostilePng(const Bytes& body, const uint8_t* in, size_t size) {
    Bytes out(body.begin(), body.begin() + 8);  // the signature
    uint8_t header[13];
    std::memcpy(header, &body[16], 13);  // the real IHDR's data
    std::memcpy(header, in, std::min<size_t>(size, 13));
    PutChunk(out, reinterpret_cast<const uint8_t*>("IHDR"), header, 13);
    size_t at = std::min<size_t>(size, 13);
    while (size - at >= 8) {
        const size_t length = std::min<size_t>(BigEndian(in + at), size - at - 8);
        PutChunk(out, in + at + 4, in + at + 8, length);
        at += 8 + length;
    }
    out.insert(out.end(), body.begin() + 33, body.end());  // the chunks after the real IHDR
    return out;
}

Bytes HostileJpeg(const Bytes& body, const uint8_t* in, size_t size) {
    Bytes out{0xFF, 0xD8};
    out.insert(out.end(), in, in + size);
    out.insert(out.end(), body.begin() + 2, body.end());
    return out;
}

bool IsPng(const Bytes& b) {
    return b.size() > 33 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0 &&
           std::memcmp(&b[12], "IHDR", 4) == 0;
}
bool IsJpeg(const Bytes& b) {
    return b.size() > 2 && b[0] == 0xFF && b[1] == 0xD8;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Host();
    const std::filesystem::path seeds =
        std::filesystem::path(PUZZLE_SOURCE_DIR) / "fuzz" / "corpus" / "picture_decoding";
    std::error_code ec;
    // By name, so that a seed's first byte keeps its body.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(seeds, ec))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (IsPng(bytes))
            g_png.push_back(std::move(bytes));
        else if (IsJpeg(bytes))
            g_jpeg.push_back(std::move(bytes));
    }
    if (g_png.empty() || g_jpeg.empty()) {
        std::fprintf(stderr, "picture_headers: no PNG or no JPEG picture in %s\n", seeds.c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool jpeg = data[0] & 1;
    const std::vector<Bytes>& bodies = jpeg ? g_jpeg : g_png;
    const Bytes& body = bodies[(data[0] >> 1) % bodies.size()];
    const Bytes picture =
        jpeg ? HostileJpeg(body, data + 1, size - 1) : HostilePng(body, data + 1, size - 1);
    engine::TexturePtr t = engine::DecodeTexture(picture, "fuzz");
    if (!t) return 0;
    const long long w = t->width, h = t->height;
    if (w <= 0 || h <= 0 || w > engine::kMaxPictureSide || h > engine::kMaxPictureSide ||
        w * h > engine::kMaxPicturePixels)
        __builtin_trap();
    if (t->rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) __builtin_trap();
    return 0;
}
