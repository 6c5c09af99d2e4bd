/*
 * Checks text from measuring and wrapping to the vertices and textures that get drawn, and where
 * font files are looked up. The tests change settings on one text object and query it straight
 * away, mostly without a frame, so measurements and meshes must be brought up to date on demand.
 * Vertex positions are relative to the middle of the text's rect. Counters and the host's log show
 * work that the results alone would hide, such as repeated rasterising or missing glyphs.
 */
#include <gtest/gtest.h>

#include <functional>

#include <filesystem>

#include "engine/platform/application.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;
using engine::testing::TestHost;

namespace {

class TextTest : public ::testing::Test {
  protected:
    TestHost host;
    Canvas* canvas = MakeCanvas();
    Text* text = MakeGraphic<Text>("text", canvas->transform(), {300, 200});

    // Counts pixels whose alpha is above 128 in the text's texture, or returns 0 when there is no
    // texture. Pixels take four bytes with alpha last, so the loop starts at 3 and steps by 4.
    int OpaquePixels() {
        // Called for its effect: the texture is read only after the mesh has been brought up to
        // date.
        text->mesh();
        TexturePtr t = text->mainTexture();
        int n = 0;
        if (t)
            for (size_t i = 3; i < t->rgba.size(); i += 4) n += t->rgba[i] > 128;
        return n;
    }
};

}  // namespace

TEST_F(TextTest, MeasuresFromTheFont) {
    text->SetFontSize(32);
    text->SetText("Hello");
    float short_width = text->preferredWidth();
    text->SetText("Hello, world");
    float long_width = text->preferredWidth();
    EXPECT_GT(short_width, 32);
    EXPECT_GT(long_width, short_width * 1.8f);
    // Twice the size should give about twice the width. The 10% tolerance is there because glyph
    // widths need not scale exactly.
    text->SetFontSize(64);
    EXPECT_NEAR(text->preferredWidth(), long_width * 2, long_width * 0.1f);
    // Bold glyphs are wider.
    text->SetFontStyle(FontStyle::Bold);
    EXPECT_GT(text->preferredWidth(), long_width * 2);
}

TEST_F(TextTest, CyrillicHasGlyphsAndRenders) {
    text->SetText("Привет, мир");
    EXPECT_GT(text->preferredWidth(), 50);
    EXPECT_GT(OpaquePixels(), 100);
    EXPECT_FALSE(host.LogContains("has no glyph"));

    // A script the font lacks is reported, once per character.
    text->SetText("\xE4\xB8\xAD \xE4\xB8\xAD");
    text->mesh();
    // The text holds this character twice, so a count of one shows that the second use adds no
    // message.
    EXPECT_EQ(host.LogCount("has no glyph for U+4E2D"), 1u);
}

TEST_F(TextTest, WrappingMakesMoreLinesAndTruncationDropsThem) {
    text->SetFontSize(30);
    text->SetText("The quick brown fox jumps over the lazy dog");
    text->rectTransform()->SetSizeDelta({150, 1000});
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(text->lineCount(), 1);
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    int lines = text->lineCount();
    EXPECT_GE(lines, 4);
    text->SetText("The quick brown fox jumps over the lazy dog\nAgain");
    EXPECT_EQ(text->lineCount(), lines + 1);

    // Every drawn line fits the width; a short rect with Truncate draws fewer lines.
    const UIMesh& tall = text->mesh();
    float right = -1e9f;
    // The rect is 150 wide around its middle, so its right edge is at 75; the extra 0.5 allows for
    // rounding.
    for (const UIVertex& v : tall.vertices) right = std::max(right, v.position.x);
    EXPECT_LE(right, 75.5f);
    // Four vertices make a quad. The count is stored now because tall is a reference and the mesh
    // is asked for again below with another rect.
    size_t all_quads = tall.vertices.size() / 4;
    text->rectTransform()->SetSizeDelta({150, 80});
    size_t truncated = text->mesh().vertices.size() / 4;
    EXPECT_LT(truncated, all_quads);
    EXPECT_GT(truncated, 0u);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(text->mesh().vertices.size() / 4, all_quads);
}

TEST_F(TextTest, BestFitShrinksToTheRect) {
    text->SetText("Best fit makes this sentence smaller until it fits the box");
    text->SetBestFit(true);
    text->SetBestFitMinSize(8);
    text->SetBestFitMaxSize(60);
    text->rectTransform()->SetSizeDelta({1000, 1000});
    EXPECT_EQ(text->fontSizeUsed(), 60);
    text->rectTransform()->SetSizeDelta({200, 100});
    int fitted = text->fontSizeUsed();
    EXPECT_LT(fitted, 60);
    EXPECT_GT(fitted, 8);
    // What was chosen fits: every line is drawn, inside the rect.
    text->SetVerticalOverflow(VerticalWrapMode::Truncate);
    const UIMesh& m = text->mesh();
    ASSERT_FALSE(m.vertices.empty());
    for (const UIVertex& v : m.vertices) EXPECT_GE(v.position.y, -50.5f);
    // Nothing fits a box this small, so the search ends at the smallest allowed size instead of
    // going below it.
    text->rectTransform()->SetSizeDelta({20, 5});
    EXPECT_EQ(text->fontSizeUsed(), 8);
}

// A word too long for the line makes the size smaller rather than breaking between its letters,
// though a tall rect would hold the broken pieces at the largest size.
TEST_F(TextTest, BestFitKeepsEveryWordWhole) {
    text->SetText("Политика конфиденциальности");
    text->SetBestFit(true);
    text->SetBestFitMinSize(8);
    text->SetBestFitMaxSize(60);
    text->rectTransform()->SetSizeDelta({300, 400});
    const int fitted = text->fontSizeUsed();
    EXPECT_LT(fitted, 60);
    // One line per word; a word broken between its letters would add a third.
    EXPECT_EQ(text->lineCount(), 2);
}

// A fit found for one text is reused by texts of the same key only: each thing the fit depends on,
// changed alone, gives its own size, and going back gives the first one again.
TEST_F(TextTest, BestFitsAreSharedOnlyBetweenTextsOfTheSameKey) {
    // Sets every property that the cases below change, so a case differs from the base in exactly
    // one thing and calling this again undoes it.
    auto base = [&] {
        text->SetText("Best fit makes this sentence smaller until it fits the box");
        text->SetBestFit(true);
        text->SetBestFitMinSize(8);
        text->SetBestFitMaxSize(60);
        text->SetLineSpacing(1);
        text->rectTransform()->SetSizeDelta({200, 100});
    };
    base();
    const int fitted = text->fontSizeUsed();
    // The two bounds make the size-limit cases meaningful: with a base fit strictly between 12 and
    // 40, a largest size of 12 must give less and a smallest size of 40 must give more.
    ASSERT_GT(fitted, 12);
    ASSERT_LT(fitted, 40);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a wider rect", [&] { text->rectTransform()->SetSizeDelta({400, 100}); }},
        {"a taller rect", [&] { text->rectTransform()->SetSizeDelta({200, 300}); }},
        {"another text", [&] { text->SetText("Short"); }},
        {"a smaller largest size", [&] { text->SetBestFitMaxSize(12); }},
        {"a larger smallest size", [&] { text->SetBestFitMinSize(40); }},
        {"wider line spacing", [&] { text->SetLineSpacing(3); }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_NE(text->fontSizeUsed(), fitted) << c.what;
        base();
        EXPECT_EQ(text->fontSizeUsed(), fitted) << "back from " << c.what;
    }
}

TEST_F(TextTest, RasterisesOnlyWhenTheTextChanges) {
    text->SetText("Score: 100");
    host.Step();
    DrawList list;
    list.Reset(1080, 1920);
    canvas->EmitDraw(list);
    // The counters are static and include work done by earlier tests, so only differences from
    // this point count. The draw above has already done the first rasterising and mesh build.
    uint64_t count = Text::rasterizeCount();
    uint64_t meshes = Graphic::meshRebuildCount();
    for (int i = 0; i < 5; ++i) {
        host.Step();
        list.Reset(1080, 1920);
        canvas->EmitDraw(list);
    }
    EXPECT_EQ(Text::rasterizeCount(), count);
    EXPECT_EQ(Graphic::meshRebuildCount(), meshes);
    // An ASSERT, because the colour check further down reads commands[0].
    ASSERT_EQ(list.commands.size(), 1u);

    // Colour and alignment only rebuild vertices.
    text->SetColor(Color::Red());
    text->SetAlignment(TextAnchor::MiddleCenter);
    list.Reset(1080, 1920);
    canvas->EmitDraw(list);
    EXPECT_EQ(Text::rasterizeCount(), count);
    EXPECT_EQ(list.commands[0].vertices[0].color, Color::Red());

    text->SetText("Score: 200");
    list.Reset(1080, 1920);
    canvas->EmitDraw(list);
    EXPECT_EQ(Text::rasterizeCount(), count + 1);
}

TEST_F(TextTest, RichTextColoursAndBoldRuns) {
    struct Case {
        const char* source;
        std::vector<std::string> texts;
        std::vector<bool> bold;
        std::vector<Color> colors;  // Clear: no colour of its own
    };
    // The last two hex digits of the tag are alpha: 80 is 128 of 255, about 0.5.
    const Color half_red{1, 0, 0, 0x80 / 255.0f};
    const Case cases[] = {
        {"plain", {"plain"}, {false}, {Color::Clear()}},
        {"a <b>bold</b> word",
         {"a ", "bold", " word"},
         {false, true, false},
         {Color::Clear(), Color::Clear(), Color::Clear()}},
        {"<color=#FF000080>red</color>!", {"red", "!"}, {false, false}, {half_red, Color::Clear()}},
        {"<color=blue><b>x</b></color>", {"x"}, {true}, {Color::Blue()}},
        // Tags that don't parse stay as written.
        {"<color=nope>x</color> <i>", {"<color=nope>x</color> <i>"}, {false}, {Color::Clear()}},
    };
    for (const Case& c : cases) {
        auto runs = ParseRichText(c.source, false, true);
        // Stops the test on a wrong number of runs, since the loop below indexes the expected
        // lists by run.
        ASSERT_EQ(runs.size(), c.texts.size()) << c.source;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.texts[i]) << c.source;
            EXPECT_EQ(runs[i].bold, c.bold[i]) << c.source;
            EXPECT_EQ(runs[i].hasColor, !(c.colors[i] == Color::Clear())) << c.source;
            if (runs[i].hasColor) {
                EXPECT_EQ(runs[i].color, c.colors[i]) << c.source;
            }
        }
    }
    // With false as the last argument tags are not parsed and stay in the text.
    EXPECT_EQ(ParseRichText("<b>x</b>", false, false)[0].text, "<b>x</b>");

    // Drawn: tagged runs keep their colour (with the text's alpha), the rest take the text colour.
    text->SetText("<color=#00FF00>go</color> stop");
    text->SetColor({1, 1, 1, 0.5f});
    const UIMesh& m = text->mesh();
    // Two runs on one line give two quads of four vertices, so vertex 0 belongs to "go" and vertex
    // 4 to " stop". The tag names no alpha, so the green run takes the text's 0.5.
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.vertices[0].color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(m.vertices[4].color, Color(1, 1, 1, 0.5f));
}

TEST_F(TextTest, AlignmentPlacesTheBlock) {
    text->SetText("Hi");
    text->SetFontSize(40);
    struct Case {
        TextAnchor anchor;
        float x_side;  // -1 left edge, 0 centred, 1 right edge
        float y_side;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, -1, 1},  {TextAnchor::MiddleCenter, 0, 0},
        {TextAnchor::LowerRight, 1, -1}, {TextAnchor::UpperRight, 1, 1},
        {TextAnchor::LowerLeft, -1, -1},
    };
    for (const Case& c : cases) {
        text->SetAlignment(c.anchor);
        const UIMesh& m = text->mesh();
        ASSERT_FALSE(m.vertices.empty());
        // Starting from reversed extremes, the first vertex sets all four bounds.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const UIVertex& v : m.vertices) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        // Turns each alignment into one check against 0. The rect is 300x200, so a block on the
        // left edge has x0 = -150 and x0 + 150 = 0, while one on the right has x1 = 150 and x1 -
        // 150 = 0. A centred block is judged by its midpoint. The y line does the same with 100.
        float cx = c.x_side < 0 ? x0 + 150 : c.x_side > 0 ? x1 - 150 : (x0 + x1) / 2;
        float cy = c.y_side > 0 ? y1 - 100 : c.y_side < 0 ? y0 + 100 : (y0 + y1) / 2;
        EXPECT_NEAR(cx, 0, 0.01f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(cy, 0, 0.01f) << static_cast<int>(c.anchor);
    }
}

TEST(FontFiles, AssetsComeBeforeTheSystemDirectory) {
    TestHost host;
    std::filesystem::path assets = host.dataDir() / "assets";
    // copy_file() below does not create missing directories, so the folder has to exist first.
    std::filesystem::create_directories(assets / "Fonts");
    Application::SetAssetsPath(assets);
    // The assets folder is still empty here, so the lookup falls through to the system directory.
    EXPECT_EQ(FindFontFile("DejaVuSans.ttf"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The copy gets a new name, so finding it can only be due to the assets folder. copy_file()
    // throws if the target already exists, which relies on the host's data directory holding no
    // such file yet.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                               assets / "Fonts" / "Mine.ttf");
    EXPECT_EQ(FindFontFile("Mine.ttf"), assets / "Fonts" / "Mine.ttf");
    FontPtr mine = Font::Load("Mine.ttf");
    ASSERT_NE(mine, nullptr);
    EXPECT_GT(mine->MeasureWidth("abc", 20, false), 10);

    EXPECT_TRUE(FindFontFile("Missing.ttf").empty());
    EXPECT_EQ(Font::Load("Missing.ttf"), nullptr);
    EXPECT_TRUE(host.LogContains("Font : couldn't find or read 'Missing.ttf'"));
    // The assets path is static and outlives this host. Clearing it keeps later tests from
    // searching this test's directory.
    Application::SetAssetsPath({});
}
