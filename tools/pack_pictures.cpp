// Rasterises every SVG picture of the assets directory into its packed picture, so the game loads
// pixels instead of rasterising while a level loads (engine/render/packed_picture.h).
//
//   pack_pictures ASSETS_DIR PACKED_DIR [STAMP_FILE]
//
// Pictures whose packed form is already current are left alone; packed pictures whose SVG is gone
// are removed. Exits non-zero when a picture does not rasterise.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/packed_picture.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR PACKED_DIR [STAMP_FILE]\n", argv[0]);
        return 2;
    }
    const fs::path assets = argv[1], packed = argv[2];
    engine::Log::SetEcho(false);
    int written = 0, current = 0, failed = 0;
    std::set<fs::path> wanted;
    std::vector<fs::path> svgs;
    for (const auto& entry : fs::recursive_directory_iterator(assets))
        if (entry.is_regular_file() && entry.path().extension() == ".svg") svgs.push_back(entry.path());
    for (const fs::path& svg : svgs) {
        std::ifstream in(svg, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::path out = packed / svg.lexically_relative(assets);
        out += ".pix";
        wanted.insert(out);
        if (engine::ReadPackedPicture(out, bytes)) {
            ++current;
            continue;
        }
        engine::TexturePtr picture = engine::DecodeTexture(bytes, svg.string(), engine::PictureSource::Packaged);
        std::string error;
        if (!picture || !engine::WritePackedPicture(out, *picture, bytes, &error)) {
            std::fprintf(stderr, "pack_pictures: %s: %s\n", svg.string().c_str(),
                         picture ? error.c_str() : "does not rasterise");
            ++failed;
            continue;
        }
        ++written;
    }
    std::error_code ec;
    if (fs::exists(packed, ec)) {
        std::vector<fs::path> stale;
        for (const auto& entry : fs::recursive_directory_iterator(packed))
            if (entry.is_regular_file() && entry.path().extension() == ".pix" && !wanted.count(entry.path()))
                stale.push_back(entry.path());
        for (const fs::path& p : stale) fs::remove(p, ec);
    }
    std::printf("pack_pictures: %d written, %d current, %d failed\n", written, current, failed);
    if (failed == 0 && argc > 3) std::ofstream(argv[3]) << written + current << "\n";
    return failed == 0 ? 0 : 1;
}
