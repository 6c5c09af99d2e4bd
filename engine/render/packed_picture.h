#pragma once
// Pictures rasterised when the game is built, so that loading a level never rasterises an SVG.
//
// The packer (tools/pack_pictures.cpp, run by the build) writes, for every "<name>.svg" under the
// assets directory, "<name>.svg.pix" at the same place under Application::PackedPicturesPath():
//
//   "PIX1", width, height (u32), FNV-1a 64 hash and size (u64) of the SVG's bytes, then
//   width * height RGBA pixels, row 0 at the top (little-endian).
//
// A packed picture counts only while its hash and size match the SVG it was made from, so an
// edited picture is rasterised again until the next build repacks it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

uint64_t PictureSourceHash(const std::vector<uint8_t>& bytes);

// The packed picture of an SVG under the assets directory; empty for any other file. An absolute
// path without symbolic links is taken as it is.
std::filesystem::path PackedPicturePath(const std::filesystem::path& svg_file);

// Writes `picture` as the packed form of `source`; false (with `error`) when it cannot.
bool WritePackedPicture(const std::filesystem::path& file, const Texture& picture,
                        const std::vector<uint8_t>& source, std::string* error = nullptr);

// The packed picture of `source`, or null when the file is missing, damaged or made from other
// bytes. Its pixels are a private mapping of the file (see PixelBuffer).
TexturePtr ReadPackedPicture(const std::filesystem::path& file, const std::vector<uint8_t>& source);

}  // namespace engine
