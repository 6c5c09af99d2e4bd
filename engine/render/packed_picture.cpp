/*
 * Stores rasterised pictures as a small header plus raw pixels, and maps them back when they still
 * match their SVG. PackedPicturePath says where a picture belongs, WritePackedPicture fills that
 * file, and ReadPackedPicture returns null on any mismatch so the caller can fall back. Writer and
 * reader share the byte offsets and the hash, so a change to either must be made on both sides.
 */
#include "engine/render/packed_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/platform/application.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Four bytes without a terminator, so it is compared by length and not as a string.
constexpr char kMagic[4] = {'P', 'I', 'X', '1'};
// The fields start at bytes 0, 4, 8, 12 and 20, and the pixels at 28.
constexpr size_t kHeaderBytes = 4 + 4 + 4 + 8 + 8;
// Larger pictures are not ours: refuse them rather than allocate on a damaged header.
constexpr uint32_t kMaxSide = 8192;

// Shifting fixes the byte order whatever the machine's own is: 258 is stored as 2, 1, 0, 0.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | p[i];
    return v;
}
uint64_t GetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

}  // namespace

// The exclusive or comes before the multiplication, as FNV-1a requires; swapping them would make
// existing packed files count as stale.
uint64_t PictureSourceHash(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

fs::path PackedPicturePath(const fs::path& svg_file) {
    // The assets directory rarely changes: canonicalise it once per value.
    static std::mutex mutex;
    static fs::path raw_assets, assets;
    std::error_code ec;
    {
        std::lock_guard lock(mutex);
        const fs::path now = Application::AssetsPath();
        // An empty result means the last attempt failed, so it is tried again even when the raw
        // path is unchanged.
        if (now != raw_assets || assets.empty()) {
            assets = fs::weakly_canonical(now, ec);
            if (ec) assets.clear();
            raw_assets = now;
        }
        if (assets.empty()) return {};
    }
    // A path already absolute and normal skips the file system lookups of weakly_canonical.
    const fs::path file = svg_file.is_absolute() && svg_file.lexically_normal() == svg_file
                              ? svg_file
                              : fs::weakly_canonical(svg_file, ec);
    if (ec) return {};
    const fs::path rel = file.lexically_relative(assets);
    // A leading ".." means the file lies outside the assets. With assets in /g/assets,
    // /g/assets/ui/a.svg gives ui/a.svg, while /g/b.svg gives ../b.svg and is refused.
    if (rel.empty() || *rel.begin() == ".." || rel.is_absolute()) return {};
    fs::path packed = Application::PackedPicturesPath() / rel;
    packed += ".pix";
    return packed;
}

bool WritePackedPicture(const fs::path& file, const Texture& picture, const std::vector<uint8_t>& source,
                        std::string* error) {
    // The sides are widened before multiplying, so the product cannot overflow an int.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
        if (error) *error = "no pixels";
        return false;
    }
    std::array<uint8_t, kHeaderBytes> header{};
    std::memcpy(header.data(), kMagic, 4);
    PutU32(header.data() + 4, static_cast<uint32_t>(picture.width));
    PutU32(header.data() + 8, static_cast<uint32_t>(picture.height));
    PutU64(header.data() + 12, PictureSourceHash(source));
    PutU64(header.data() + 20, source.size());
    std::error_code ec;
    // A failure here is not tested on its own; it shows when the temporary file cannot be opened.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // A new file renamed into place: a running game may have the old one mapped.
    fs::path temp = file;
    temp += ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(picture.rgba.data()), static_cast<std::streamsize>(picture.rgba.size()));
    // Closing flushes the last bytes, so a full disk is noticed before the rename replaces the old
    // file.
    out.close();
    if (out) fs::rename(temp, file, ec);
    if (!out || ec) {
        fs::remove(temp, ec);
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

TexturePtr ReadPackedPicture(const fs::path& file, const std::vector<uint8_t>& source) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    TexturePtr t;
    std::array<uint8_t, kHeaderBytes> header{};
    struct stat st {};
    if (::pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
        std::memcmp(header.data(), kMagic, 4) == 0 && ::fstat(fd, &st) == 0) {
        const uint32_t width = GetU32(header.data() + 4), height = GetU32(header.data() + 8);
        // A damaged header can make this product wrap, which is defined for unsigned values; the
        // side limits are tested before the result is used.
        const size_t bytes = static_cast<size_t>(width) * height * 4;
        // The exact file size matters because reading mapped pages beyond the end of a file
        // faults. The hash comes last, as it has to walk the whole source.
        if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
            static_cast<uint64_t>(st.st_size) == kHeaderBytes + bytes && GetU64(header.data() + 20) == source.size() &&
            GetU64(header.data() + 12) == PictureSourceHash(source)) {
            // A mapping stays valid after its descriptor is closed, so the close below does not
            // disturb the pixels.
            PixelBuffer pixels = PixelBuffer::MapFile(fd, kHeaderBytes, bytes);
            if (pixels.size() == bytes) {
                t = std::make_shared<Texture>();
                t->width = static_cast<int>(width);
                t->height = static_cast<int>(height);
                t->rgba = std::move(pixels);
            }
        }
    }
    ::close(fd);
    return t;
}

}  // namespace engine
