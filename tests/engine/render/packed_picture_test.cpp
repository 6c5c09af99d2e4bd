/*
 * Checks that an SVG is loaded from its packed picture when that matches the SVG's bytes, and is
 * drawn from the SVG otherwise. The fixture points the asset and packed paths into the host's data
 * directory and empties the texture cache, since these are shared by the whole process. One test
 * walks the application's real assets and compares the packed pixels with freshly drawn ones. The
 * last covers the mapped pixel buffer, which must keep its content when its memory pages are given
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/render/packed_picture.h"
#include "engine/render/texture.h"
#include "engine/testing/test_host.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    // Binary mode and stream buffer iterators keep the bytes exactly as stored, whitespace
    // included. A file that cannot be opened gives an empty vector.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackedPictureTest : public ::testing::Test {
protected:
    // Has to stay ahead of the two paths, because members are initialised in the order declared
    // and both paths ask the host for its directory.
    engine::testing::TestHost host;
    fs::path assets = host.dataDir() / "assets";
    fs::path packed = host.dataDir() / "packed";

    void SetUp() override {
        fs::create_directories(assets / "pics");
        Application::SetAssetsPath(assets);
        Application::SetPackedPicturesPath(packed);
        ClearTextureCache();
    }
    void TearDown() override {
        // Undoes the shared settings, so that later tests get neither cached textures nor paths
        // from this one's directory.
        ClearTextureCache();
        Application::SetAssetsPath({});
        Application::SetPackedPicturesPath({});
    }
};

}  // namespace

// The packed picture here is green while the SVG draws red, so the pixels tell which was used.
TEST_F(PackedPictureTest, SvgComesFromItsPackedPictureOnlyWhileThatIsCurrent) {
    const fs::path svg = assets / "pics" / "flag.svg";
    std::ofstream(svg, std::ios::binary) << "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'>"
                                            "<rect width='4' height='2' fill='#ff0000'/></svg>";
    // The stream above was a temporary, closed at the end of its statement, so the whole file can
    // be read here.
    const std::vector<uint8_t> bytes = ReadBytes(svg);
    const fs::path pix = PackedPicturePath(svg);
    // The packed path repeats the place below the assets folder and appends .pix to the full file
    // name. A file outside the assets has no such place and gets an empty path.
    EXPECT_EQ(pix, packed / "pics" / "flag.svg.pix");
    EXPECT_TRUE(PackedPicturePath(host.dataDir() / "elsewhere.svg").empty());
    const auto green = Texture::Create(4, 2, Color::Green());

    // Each case leaves the packed file in some state before the load. An ASSERT inside prepare
    // ends just that lambda, so the checks after it still run.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Color32 expected;
    };
    const Case cases[] = {
        {"current", [&] { ASSERT_TRUE(WritePackedPicture(pix, *green, bytes)); }, {0, 255, 0, 255}},
        {"made from other bytes",
         [&] {
             std::vector<uint8_t> older = bytes;
             // One extra byte makes the packed picture belong to a different source, although its
             // own pixels are intact.
             older.push_back(' ');
             ASSERT_TRUE(WritePackedPicture(pix, *green, older));
         },
         {255, 0, 0, 255}},
        {"cut short",
         [&] {
             ASSERT_TRUE(WritePackedPicture(pix, *green, bytes));
             // Starts from a valid file and drops its last byte, so the length is the sole thing
             // wrong with it.
             fs::resize_file(pix, fs::file_size(pix) - 1);
         },
         {255, 0, 0, 255}},
        {"missing", [&] { fs::remove(pix); }, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases load the same path, and without this a texture cached by an earlier one could
        // be returned.
        ClearTextureCache();
        c.prepare();
        TexturePtr t = LoadTextureFile(svg.string());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 4);
        EXPECT_EQ(t->height, 2);
        EXPECT_EQ(t->GetPixel(1, 1), c.expected);
        // The texture keeps the SVG's path even when its pixels came from the packed file.
        EXPECT_EQ(t->path, svg.string());
    }
}

// Every shipped picture is packed by the build, and its packed pixels are the SVG's own.
TEST(ShippedPictures, EverySvgHasACurrentPackedPictureWithItsPixels) {
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Application::AssetsPath())) {
        if (entry.path().extension() != ".svg") continue;
        ++pictures;
        SCOPED_TRACE(entry.path().string());
        const std::vector<uint8_t> bytes = ReadBytes(entry.path());
        TexturePtr packed = ReadPackedPicture(PackedPicturePath(entry.path()), bytes);
        ASSERT_NE(packed, nullptr) << "not packed, or packed from other bytes: rebuild";
        // Draws the SVG afresh as the reference, bypassing the packed file just read.
        TexturePtr drawn = DecodeTexture(bytes, entry.path().string(), PictureSource::Packaged);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(packed->width, drawn->width);
        EXPECT_EQ(packed->height, drawn->height);
        EXPECT_TRUE(packed->rgba == drawn->rgba);
    }
    // Without this the test would pass on a folder that holds no pictures.
    EXPECT_GT(pictures, 0);
}

// A mapped buffer handing back its resident pages keeps its content, and the pages written to
// keep what was written.
TEST_F(PackedPictureTest, AMappedBufferReadsTheSameAfterGivingBackItsPages) {
    const fs::path file = host.dataDir() / "pixels.bin";
    // Spans three blocks of 4096 bytes and part of a fourth, so the end does not fall on a block's
    // edge.
    std::vector<uint8_t> bytes(3 * 4096 + 100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    ASSERT_TRUE(f);
    // Skips the first 16 bytes, so index i of the buffer is byte i + 16 of the file, an offset
    // that is not on a page boundary.
    PixelBuffer buffer = PixelBuffer::MapFile(fileno(f), 16, bytes.size() - 16);
    // A mapping stays valid after its file is closed, so the reads below do not need f.
    std::fclose(f);
    ASSERT_TRUE(buffer.mapped());
    buffer[5000] = 0xEE;  // a page of its own now
    std::vector<uint8_t> expected(bytes.begin() + 16, bytes.end());
    // Index 5000 held another value in the file. If releasing dropped the written page, the old
    // byte would come back and the comparison would fail.
    expected[5000] = 0xEE;

    buffer.ReleaseResidentPages();
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), expected.begin(), expected.end()));
    PixelBuffer heap(expected);
    heap.ReleaseResidentPages();  // nothing to give back
    EXPECT_EQ(heap, buffer);
}
