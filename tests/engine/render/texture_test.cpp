/*
 * Checks how picture files and raw bytes become textures and sprites, which input is refused with
 * a log line, and how long decoded pictures stay cached. The fixture points the assets path at a
 * folder in the host's data directory; tests write pictures there and load them by name, or pass
 * bytes straight to DecodeTexture. Bytes decoded without a stated source must be PNG or JPEG,
 * while packaged pictures may also be SVG; the 4096x4096 limit is checked for both. The caches and
 * the assets path are global, so they are reset around each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/platform/application.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/test_host.h"

using namespace engine;
using engine::testing::TestHost;

namespace {

class PictureTest : public ::testing::Test {
protected:
    TestHost host;
    std::filesystem::path assets;

    void SetUp() override {
        assets = host.dataDir() / "assets";
        std::filesystem::create_directories(assets / "pics");
        Application::SetAssetsPath(assets);
        // Tests reuse names such as "pics/two", so a cached entry from an earlier test must not
        // answer for a file written in this one.
        Resources::ClearCache();
        ClearTextureCache();
    }
    void TearDown() override {
        Resources::ClearCache();
        ClearTextureCache();
        Application::SetAssetsPath({});
    }

    void WriteText(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it. Binary mode keeps the bytes as given.
        std::ofstream(assets / rel, std::ios::binary) << text;
    }
    // Two pixels: opaque red, then half-transparent blue.
    void WritePng(const std::string& rel) {
        // RGBA32 names the order of the bytes in memory, not of bits in a word, so the byte array
        // below fits on any endianness.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        const uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 128};
        // One copy is enough because there is a single row; with more rows the surface's pitch
        // would have to be respected.
        std::memcpy(s->pixels, px, sizeof px);
        ASSERT_EQ(IMG_SavePNG(s, (assets / rel).string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
};

}  // namespace

TEST_F(PictureTest, PngDecodesOnceAndScalesBySprite) {
    WritePng("pics/two.png");
    SpritePtr s = LoadSprite("pics/two");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->texture, nullptr);
    EXPECT_EQ(s->texture->width, 2);
    EXPECT_EQ(s->texture->height, 1);
    EXPECT_EQ(s->texture->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(s->texture->GetPixel(1, 0), (Color32{0, 0, 255, 128}));
    EXPECT_EQ(s->rect, (Rect{0, 0, 2, 1}));
    EXPECT_EQ(s->name, "two");
    // Two pixels at the default 100 pixels per unit are 0.02 units wide.
    EXPECT_FLOAT_EQ(s->worldSize().x, 0.02f);

    // Loaded again, by any route: the same picture, decoded once.
    EXPECT_EQ(LoadSprite("pics/two"), s);
    EXPECT_EQ(Resources::Load<Sprite>("pics/two.png"), s);
    EXPECT_EQ(LoadTextureFile((assets / "pics/two.png").string()), s->texture);
    // At one pixel per unit the same two pixels are 2 units wide. Sprites are cached per scale,
    // but all scales share one texture.
    SpritePtr coarse = LoadSprite("pics/two", 1);
    ASSERT_NE(coarse, nullptr);
    EXPECT_NE(coarse, s);
    EXPECT_EQ(coarse->texture, s->texture);
    EXPECT_FLOAT_EQ(coarse->worldSize().x, 2);
    EXPECT_EQ(LoadSprite("pics/two", 1), coarse);
}

TEST_F(PictureTest, SvgDecodesAtItsOwnSize) {
    WriteText("pics/flag.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4'>"
              "<rect x='0' y='0' width='4' height='4' fill='#00ff00'/></svg>");
    SpritePtr s = LoadSprite("pics/flag");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture->width, 8);
    EXPECT_EQ(s->texture->height, 4);
    EXPECT_EQ(s->texture->GetPixel(1, 1), (Color32{0, 255, 0, 255}));
    // The rectangle fills only columns 0..3, so column 6 stays fully transparent.
    EXPECT_EQ(s->texture->GetPixel(6, 1).a, 0);
}

TEST_F(PictureTest, UndecodablePicturesGiveNullWithALogLine) {
    WriteText("pics/broken.png", "this is not a picture");
    EXPECT_EQ(LoadSprite("pics/broken"), nullptr);
    EXPECT_TRUE(host.LogContains("Texture : cannot decode"));
    EXPECT_TRUE(host.LogContains("broken.png"));

    // Empty input is refused like any other undecodable bytes, and the log uses the name passed
    // in.
    EXPECT_EQ(DecodeTexture({}, "nothing"), nullptr);
    EXPECT_TRUE(host.LogContains("Texture : cannot decode 'nothing'"));

    // A file that is not there is reported as unreadable, apart from the message for bytes that do
    // not decode.
    EXPECT_EQ(LoadTextureFile((assets / "pics/missing.png").string()), nullptr);
    EXPECT_TRUE(host.LogContains("Texture : cannot read"));
    EXPECT_EQ(LoadSprite("pics/missing"), nullptr);
}

// A seed that cannot be opened yields an empty vector rather than an error; the tests notice
// through their later assertions.
std::vector<uint8_t> ReadSeed(const std::string& name) {
    std::ifstream in(std::string(PUZZLE_SOURCE_DIR) + "/fuzz/corpus/picture_decoding/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Overwrites count bytes in place, filling from the last one back while v is shifted down. For
// example 4097 in four bytes becomes 00 00 10 01, and 30000 in two becomes 75 30. The range must
// already lie inside the vector, as nothing is checked or grown here.
void PutBigEndian(std::vector<uint8_t>& b, size_t at, uint32_t v, int count) {
    for (int i = count - 1; i >= 0; --i, v >>= 8) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v);
}

// 666 bytes: FF D8, a stuffed FF 00 with two bytes after it, a JPEG body whose frame says
// 30000 × 30000, and a frame of 16 × 16 where a walk that took FF 00 for a segment landed. The
// decoder skips FF 00 and the stray bytes and decodes the big frame (2.7 GB).
std::vector<uint8_t> JpegWithAStuffedZeroBeforeItsBody() {
    std::vector<uint8_t> body = ReadSeed("tile_edge.jpg");
    const uint8_t frame[] = {0xFF, 0xC0};
    const size_t sof = static_cast<size_t>(std::search(body.begin(), body.end(), std::begin(frame), std::end(frame)) - body.begin());
    // Without a frame marker there is nothing to patch; the empty result then fails the caller's
    // size assertion.
    if (sof >= body.size()) return {};
    // Counted from the marker, two bytes of marker, two of length and one of precision come first,
    // so the height is at +5 and the width at +7.
    PutBigEndian(body, sof + 5, 30000, 2);
    PutBigEndian(body, sof + 7, 30000, 2);
    std::vector<uint8_t> b = {0xFF, 0xD8, 0xFF, 0x00, 0, 0};
    // The body's size goes where a segment's length would stand if FF 00 were a marker. Such a
    // walk jumps from offset 4 by that length: the 643-byte body gives 4 + 643 = 647, exactly
    // where the small frame is appended below.
    PutBigEndian(b, 4, static_cast<uint32_t>(body.size()), 2);
    // The body's own FF D8 is left out, since the new prefix already has one.
    b.insert(b.end(), body.begin() + 2, body.end());
    // 19 bytes hold a whole frame segment with three components: 2 of marker, 8 of fixed fields
    // and 3 for each component. It is copied after the patch above, so its size must be set again.
    b.insert(b.end(), body.begin() + static_cast<std::ptrdiff_t>(sof), body.begin() + static_cast<std::ptrdiff_t>(sof) + 19);
    PutBigEndian(b, b.size() - 19 + 5, 16, 2);
    PutBigEndian(b, b.size() - 19 + 7, 16, 2);
    return b;
}

// A small text that asks for a picture of 14526 × 14526 pixels (800 MB) when rasterised.
const std::string kHugeSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="14526" height="14526"><rect width="9" height="9" fill="red"/></svg>)";

TEST_F(PictureTest, PicturesFromOutsideArePngOrJpegWithinTheSizeLimits) {
    const std::vector<uint8_t> png = ReadSeed("fish.png"), jpeg = ReadSeed("fish.jpg");
    for (const auto* bytes : {&png, &jpeg}) {
        TexturePtr t = DecodeTexture(*bytes, "download");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 24);
        EXPECT_EQ(t->height, 24);
    }

    std::vector<uint8_t> widePng = png, tallPng = png, wideJpeg = jpeg, truncatedPng = png;
    // In a PNG the width is at byte 16 and the height at byte 20, after the signature and the
    // header chunk's length and type. The chunk's checksum is left stale, yet the expected message
    // is still the one about size.
    PutBigEndian(widePng, 16, 4097, 4);
    // 4096 itself is allowed, so only the height puts this picture over the limit.
    PutBigEndian(tallPng, 16, 4096, 4);
    PutBigEndian(tallPng, 20, 4097, 4);
    // The frame segment (FF C0) holds height then width after its length and precision.
    const uint8_t frame[] = {0xFF, 0xC0};
    const size_t sof = static_cast<size_t>(std::search(jpeg.begin(), jpeg.end(), std::begin(frame), std::end(frame)) - jpeg.begin());
    ASSERT_LT(sof, jpeg.size());
    PutBigEndian(wideJpeg, sof + 7, 60000, 2);
    // A chunk that claims more bytes than the file has kept the system decoder busy for a minute.
    PutBigEndian(truncatedPng, 33, 0x24549, 4);
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        const char* logged;
    };
    const std::vector<uint8_t> svg = Bytes(kHugeSvg), text = Bytes("GIF89a not ours");
    const std::vector<uint8_t> stuffedJpeg = JpegWithAStuffedZeroBeforeItsBody();
    // An empty vector would be refused as well, but for another reason; the exact size shows that
    // the seed was found and the picture was built as intended.
    ASSERT_EQ(stuffedJpeg.size(), 666u);
    const Case cases[] = {
        {"wide png", &widePng, "4097x24 is beyond the 4096x4096 limit"},
        {"tall png", &tallPng, "4096x4097 is beyond the 4096x4096 limit"},
        {"wide jpeg", &wideJpeg, "60000x24 is beyond the 4096x4096 limit"},
        {"stuffed jpeg", &stuffedJpeg, "30000x30000 is beyond the 4096x4096 limit"},
        {"truncated png", &truncatedPng, "not a PNG or JPEG picture with a readable size"},
        {"svg", &svg, "not a PNG or JPEG picture with a readable size"},
        {"other", &text, "not a PNG or JPEG picture with a readable size"},
    };
    for (const Case& c : cases) {
        host.ClearLog();
        EXPECT_EQ(DecodeTexture(*c.bytes, c.name), nullptr) << c.name;
        EXPECT_TRUE(host.LogContains(std::string("Texture : cannot decode '") + c.name + "': " + c.logged)) << c.name;
    }
}

TEST_F(PictureTest, PackagedSvgIsSizedBeforeItIsRasterised) {
    WriteText("pics/huge.svg", kHugeSvg);
    // Being packaged allows the SVG format but does not lift the size limit.
    EXPECT_EQ(LoadSprite("pics/huge"), nullptr);
    EXPECT_TRUE(host.LogContains("14526x14526 is beyond the 4096x4096 limit"));

    // Without width and height the view box gives the size.
    WriteText("pics/boxed.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 20"><rect width="30" height="20"/></svg>)");
    SpritePtr boxed = LoadSprite("pics/boxed");
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->texture->width, 30);
    EXPECT_EQ(boxed->texture->height, 20);
    WriteText("pics/unsized.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="30" height="20"/></svg>)");
    // With neither a size nor a view box there is nothing to measure, so the picture is refused.
    EXPECT_EQ(LoadSprite("pics/unsized"), nullptr);
}

// Only a root element named exactly `svg` is rasterised: the rasteriser leaked what it built for
// a root of another name.
TEST_F(PictureTest, PackagedSvgNeedsARootNamedSvg) {
    // Holds everything after the tag's name up to the closing tag, so the cases can vary the root
    // alone. The sides differ, so swapping them would show.
    const std::string body = R"( xmlns="http://www.w3.org/2000/svg" height="10" width="2"><rect width="2" height="10"/>)";
    struct Case {
        const char* name;
        std::string text;
        bool decodes;
    };
    // The prologue case hides a tag in a comment and a ">" inside the doctype's brackets, both of
    // which must be skipped to find the root. "svgy" begins with the right letters, so comparing
    // only a prefix would wrongly accept it.
    const Case cases[] = {
        {"plain", "<svg" + body + "</svg>", true},
        {"after a prologue", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <g> -->\n<!DOCTYPE svg [<!ENTITY a \"b\">]>\n<svg" + body +
                                 "</svg>",
         true},
        {"root of another name", "<svgy" + body + "</svgy>", false},
        {"svg only in a comment", "<!-- <svg" + body + "</svg> --><g" + body + "</g>", false},
        {"svg below another root", "<g><svg" + body + "</svg></g>", false},
        {"unclosed comment", "<!-- <svg" + body + "</svg>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.ClearLog();
        const std::vector<uint8_t> bytes = Bytes(c.text);
        TexturePtr t = DecodeTexture(bytes, c.name, PictureSource::Packaged);
        EXPECT_EQ(t != nullptr, c.decodes);
        if (t) {
            EXPECT_EQ((std::pair{t->width, t->height}), (std::pair{2, 10}));
        } else {
            EXPECT_TRUE(host.LogContains(std::string("Texture : cannot decode '") + c.name + "': not a PNG or JPEG"));
        }
    }
}

TEST(TextureTest, PixelsReadAndWriteWithinBoundsAndBumpTheVersion) {
    auto t = Texture::Create(3, 2, {1, 0, 0, 0.5f});
    auto other = Texture::Create(1, 1);
    EXPECT_NE(t->id, other->id);
    // An alpha of 0.5 is 127.5 of 255 and rounds up to 128.
    EXPECT_EQ(t->GetPixel(2, 1), (Color32{255, 0, 0, 128}));
    uint64_t v = t->version;
    t->SetPixel(0, 1, {1, 2, 3, 4});
    EXPECT_EQ(t->GetPixel(0, 1), (Color32{1, 2, 3, 4}));
    // A higher version is how a holder of a copy, such as the rasterizer's uploads, learns that
    // the pixels changed.
    EXPECT_GT(t->version, v);
    // Outside: ignored on write, clear on read.
    t->SetPixel(3, 0, {9, 9, 9, 9});
    EXPECT_EQ(t->GetPixel(3, 0), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(t->GetPixel(-1, 0), (Color32{0, 0, 0, 0}));
}

// Pictures live while something draws them: a single scene load lets go of what only the
// scenes left behind used, and keeps what the new scene took up as the same instance.
TEST_F(PictureTest, ASingleSceneLoadReleasesPicturesOnlyTheOldSceneUsed) {
    WritePng("pics/own.png");
    WritePng("pics/shared.png");
    auto draw = [](const char* path, float pixels_per_unit) {
        GameObject::Create(path)->AddComponent<SpriteRenderer>()->SetSprite(LoadSprite(path, pixels_per_unit));
    };
    SceneManager::Register("PicturesFirst", [&](Scene&) {
        draw("pics/own", 1);  // rescaled: the rescaled copy must not pin the picture
        draw("pics/shared", 100);
    });
    SceneManager::Register("PicturesSecond", [&](Scene&) { draw("pics/shared", 100); });

    host.LoadScene("PicturesFirst");
    // Weak pointers watch the textures without keeping them alive. These loads also create sprites
    // at the default scale, so "own" now has two sprites over one texture, and neither may hold it
    // past the scene change.
    std::weak_ptr<Texture> own = LoadSprite("pics/own")->texture;
    std::weak_ptr<Texture> shared = LoadSprite("pics/shared")->texture;
    ASSERT_FALSE(own.expired());

    host.LoadScene("PicturesSecond");
    EXPECT_TRUE(own.expired());
    ASSERT_FALSE(shared.expired());
    EXPECT_EQ(LoadSprite("pics/shared")->texture, shared.lock());

    // Asked for again, the released picture comes back from its file.
    SpritePtr again = LoadSprite("pics/own", 1);
    ASSERT_NE(again, nullptr);
    // The red pixel shows that the file was decoded afresh, since the old texture had expired.
    EXPECT_EQ(again->texture->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
}
