#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/platform/application.h"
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
        Resources::ClearCache();
        ClearTextureCache();
    }
    void TearDown() override {
        Resources::ClearCache();
        ClearTextureCache();
        Application::SetAssetsPath({});
    }

    void WriteText(const std::string& rel, const std::string& text) {
        std::ofstream(assets / rel, std::ios::binary) << text;
    }
    // Two pixels: opaque red, then half-transparent blue.
    void WritePng(const std::string& rel) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        const uint8_t px[8] = {255, 0, 0, 255, 0, 0, 255, 128};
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
    EXPECT_FLOAT_EQ(s->worldSize().x, 0.02f);

    // Loaded again, by any route: the same picture, decoded once.
    EXPECT_EQ(LoadSprite("pics/two"), s);
    EXPECT_EQ(Resources::Load<Sprite>("pics/two.png"), s);
    EXPECT_EQ(LoadTextureFile((assets / "pics/two.png").string()), s->texture);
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
    EXPECT_EQ(s->texture->GetPixel(6, 1).a, 0);
}

TEST_F(PictureTest, UndecodablePicturesGiveNullWithALogLine) {
    WriteText("pics/broken.png", "this is not a picture");
    EXPECT_EQ(LoadSprite("pics/broken"), nullptr);
    EXPECT_TRUE(host.LogContains("Texture : cannot decode"));
    EXPECT_TRUE(host.LogContains("broken.png"));

    EXPECT_EQ(DecodeTexture({}, "nothing"), nullptr);
    EXPECT_TRUE(host.LogContains("Texture : cannot decode 'nothing'"));

    EXPECT_EQ(LoadTextureFile((assets / "pics/missing.png").string()), nullptr);
    EXPECT_TRUE(host.LogContains("Texture : cannot read"));
    EXPECT_EQ(LoadSprite("pics/missing"), nullptr);
}

TEST(TextureTest, PixelsReadAndWriteWithinBoundsAndBumpTheVersion) {
    auto t = Texture::Create(3, 2, {1, 0, 0, 0.5f});
    auto other = Texture::Create(1, 1);
    EXPECT_NE(t->id, other->id);
    EXPECT_EQ(t->GetPixel(2, 1), (Color32{255, 0, 0, 128}));
    uint64_t v = t->version;
    t->SetPixel(0, 1, {1, 2, 3, 4});
    EXPECT_EQ(t->GetPixel(0, 1), (Color32{1, 2, 3, 4}));
    EXPECT_GT(t->version, v);
    // Outside: ignored on write, clear on read.
    t->SetPixel(3, 0, {9, 9, 9, 9});
    EXPECT_EQ(t->GetPixel(3, 0), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(t->GetPixel(-1, 0), (Color32{0, 0, 0, 0}));
}
