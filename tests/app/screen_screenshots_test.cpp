// Offscreen pictures of every screen at phone and tablet sizes. PUZZLE_SCREENSHOT_DIR=docs/screenshots
// keeps them.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <filesystem>

#include "app_flow_support.h"
#include "core/ads/desktop_ad_mediation_sdk.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/sdl/rasterizer.h"
#include "engine/sdl/window.h"
#include "pollund/laser/laser_board.h"
#include "pollund/ropes/ropes_board.h"
#include "pollund/ropes/ropes_scene.h"
#include "shell/ui/base_ac.h"
#include "shell/ui/logic_game_tutorial.h"
#include "shell/ui/first_level_tutorial.h"

namespace {

using namespace app_flow;

// The board on the screen, from the game's field.
engine::Rect BoardRect(Shell::GameSC& game) {
    // The field's size and centre are in world units, so half the size either way from the centre
    // gives two opposite corners, which ScreenOf turns into pixels.
    const engine::Vector2 size = game.adapter()->GetGameFieldSize(), centre = game.adapter()->GetGameFieldPosition();
    const engine::Vector2 a = ScreenOf({centre.x - size.x / 2, centre.y - size.y / 2});
    const engine::Vector2 b = ScreenOf({centre.x + size.x / 2, centre.y + size.y / 2});
    // Taking the smaller and larger of each coordinate keeps the rectangle the right way round
    // whichever corner lands lower or further left, and Overlap relies on min being below max.
    return engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// A world rectangle on the screen (pixels, y up).
engine::Rect ScreenBox(engine::Vector2 min, engine::Vector2 max) {
    const engine::Vector2 a = ScreenOf(min), b = ScreenOf(max);
    return engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}
// The renderer's world bounds, with depth dropped. A dot or the hand is therefore tested as its
// upright bounding box, not by its visible shape.
engine::Rect ScreenBox(const engine::Renderer& r) {
    const engine::Bounds b = r.bounds();
    return ScreenBox({b.min.x, b.min.y}, {b.max.x, b.max.y});
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to 10
// and 10 to 20 fail on 10 < 10. A bubble may thus touch the board without failing.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Relative luminance as in WCAG: each sRGB channel is made linear before weighting. The weights
// add up to 1, so black gives 0 and white gives 1, the range the contrast ratio expects.
float Luminance(engine::Color32 c) {
    auto channel = [](uint8_t v) {
        const float s = static_cast<float>(v) / 255.0f;
        return s <= 0.03928f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// The contrast of a text with what lies under it, from the picture's pixels in its rect (y up from
// the bottom): the most common colour is the background, the one farthest from it in luminance
// the letters' ink.
float ContrastIn(const engine::Texture& picture, const engine::Rect& rect) {
    std::map<uint32_t, int> counts;
    std::vector<float> lum;
    // One pixel is left off each side, so the rectangle's border is not sampled. A span of 10 to
    // 20 reads 11 to 18, and a span of 0 to 2 reads nothing.
    for (int y = static_cast<int>(rect.yMin()) + 1; y < static_cast<int>(rect.yMax()) - 1; ++y)
        for (int x = static_cast<int>(rect.xMin()) + 1; x < static_cast<int>(rect.xMax()) - 1; ++x) {
            // The rectangle counts y from the bottom and the picture counts rows from the top, so
            // y = 0 reads the last row.
            const engine::Color32 c = picture.GetPixel(x, picture.height - 1 - y);
            ++counts[(uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b];
            lum.push_back(Luminance(c));
        }
    // With no pixel sampled there is no background to pick, and max_element would return end().
    // The 0 lies below any real ratio, which starts at 1, so a minimum set by the caller still
    // fails.
    if (counts.empty()) return 0;
    // On a tie the lowest packed RGB value wins, since the map is ordered by key and max_element
    // keeps the first of equals.
    const uint32_t bg = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const float back = Luminance({static_cast<uint8_t>(bg >> 16), static_cast<uint8_t>(bg >> 8), static_cast<uint8_t>(bg), 255});
    // Starting from the background means a rectangle of one flat colour ends with ink equal to
    // back and a ratio of 1, so a text that was not drawn fails the check.
    float ink = back;
    for (float l : lum)
        if (std::abs(l - back) > std::abs(ink - back)) ink = l;
    // The lighter of the two goes on top, so light text on dark and dark text on light score
    // alike. White on black gives 1.05 / 0.05 = 21.
    return (std::max(ink, back) + 0.05f) / (std::min(ink, back) + 0.05f);
}

// Runs under one named profile at a time. The pictures double as test data: Shot saves one, reads
// it back and hands it to the pixel checks, which compare it with positions taken from the live
// scene. No frame may be stepped between a shot and its checks, or the two no longer match.
class ScreenShots : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // Set after the base fixture is ready and before the test body loads the splash scene, so
        // the dummy provider is in place when start-up runs.
        app::SetAdsProviderForStartup(std::make_shared<Shell::DummyAdsProvider>());
    }

    // Writes "screen_<name>_<profile>.png"; the picture is not one flat colour. Returns the picture.
    engine::TexturePtr Shot(const std::string& name) {
        engine::RenderSystem::Get().Build();
        const std::string file = (dir / ("screen_" + name + "_" + GetParam() + ".png")).string();
        EXPECT_TRUE(engine::sdl::SaveScreenshotPng(file));
        auto shot = engine::LoadTextureFile(file);
        if (!shot) {
            ADD_FAILURE() << "no picture " << file;
            return nullptr;
        }
        // Samples a 31 by 31 grid against one pixel near the corner and stops at the first
        // difference. In a picture 640 wide the columns run from 20 to 620 in steps of 20. A small
        // mark between the grid points would not count as variation.
        const engine::Color32 corner = shot->GetPixel(2, 2);
        bool varied = false;
        for (int gy = 1; gy < 32 && !varied; ++gy)
            for (int gx = 1; gx < 32 && !varied; ++gx)
                varied = !(shot->GetPixel(shot->width * gx / 32, shot->height * gy / 32) == corner);
        EXPECT_TRUE(varied) << name << " is blank";
        return shot;
    }

    // The ropes board's dots.
    static std::vector<Kestrova::RopesBoardTile*> Dots() {
        std::vector<Kestrova::RopesBoardTile*> dots;
        // Without a ropes board the list is empty, so a caller that only loops over it checks
        // nothing. The pointers belong to the board's tiles and must not be kept across a level
        // load.
        if (auto* board = FindComponent<Kestrova::RopesBoardController>())
            for (const auto& tile : board->Tiles())
                if (tile && tile->HasPoint()) dots.push_back(tile);
        return dots;
    }

    // Each beam is drawn clipped to the board's cells, and no beam colour shows beside the board.
    static void ExpectBeamsEndOnTheBoard(const engine::Texture& shot) {
        auto* board = FindComponent<Kestrova::LaserBoardController>();
        ASSERT_TRUE(board);
        const auto size = board->BoardData().BoardSize();
        // Cells reach half a unit round whole-number centres, so the board starts at -0.5. Five
        // columns span -0.5 to 4.5.
        const engine::Rect cells = ScreenBox({-0.5f, -0.5f}, {size.col - 0.5f, size.row - 0.5f});
        const float cell = cells.width / static_cast<float>(size.col);
        const auto& list = engine::RenderSystem::Get().drawList();
        for (const auto& beam : board->Lasers()) {
            ASSERT_TRUE(beam && beam->_lineRenderer);
            const auto* line = beam->_lineRenderer.get();
            // The draw command is matched to the beam by its line renderer's instance id. The list
            // is the one left by the Build call in Shot, so this check has to follow a shot.
            const auto cmd = std::find_if(list.commands.begin(), list.commands.end(),
                                          [&](const engine::DrawCommand& c) { return c.source_id == line->InstanceId(); });
            ASSERT_NE(cmd, list.commands.end()) << "a beam not drawn";
            ASSERT_TRUE(cmd->clipped) << "a beam drawn unclipped";
            // Draw-list pixels run down from the top.
            const float h = static_cast<float>(list.height);
            // One pixel of slack on each side allows for rounding of the clip rectangle.
            EXPECT_GE(cmd->clip.xMin(), cells.xMin() - 1);
            EXPECT_LE(cmd->clip.xMax(), cells.xMax() + 1);
            // Flipping y swaps the edges: in a list 1000 high, a clip from 200 to 700 counted from
            // the top lies 300 to 800 from the bottom, so yMax is held against the board's lower
            // edge.
            EXPECT_GE(h - cmd->clip.yMax(), cells.yMin() - 1);
            EXPECT_LE(h - cmd->clip.yMin(), cells.yMax() + 1);
            // Beside the board, left and right of it past the sources' reach, no pixel of its colour.
            const engine::Color c = beam->_lineRenderer->startColor();
            // The beam's colour runs from 0 to 1 and is scaled to 255 first. Each channel may
            // differ by less than 24, so 0.5 accepts 104 to 151, which leaves room for blending.
            const auto near = [&](engine::Color32 p) {
                return std::abs(p.r - c.r * 255) < 24 && std::abs(p.g - c.g * 255) < 24 && std::abs(p.b - c.b * 255) < 24;
            };
            int stray = 0;
            // y counts from the bottom, so the top 15 percent of the picture is left out of the
            // search. Sideways, half a cell next to the board is left out too.
            for (int y = 0; y < shot.height * 17 / 20; ++y)
                for (int x = 0; x < shot.width; ++x)
                    if ((x < cells.xMin() - cell / 2 || x > cells.xMax() + cell / 2) && near(shot.GetPixel(x, shot.height - 1 - y)))
                        ++stray;
            EXPECT_EQ(stray, 0) << "beam-coloured pixels beside the board";
        }
    }

    // The texts over the board read at 4.5 : 1 or more.
    static void ExpectReadable(const engine::Texture& shot, const char* label) {
        engine::GameObject* go = Find(label);
        ASSERT_TRUE(go) << label;
        // The rectangle comes from the live scene and the pixels from the picture, so the label
        // must not have moved since the shot.
        EXPECT_GE(ContrastIn(shot, ScreenRectOf(go->transform())), 4.5f) << label;
    }
};

// One long run through the app, where each step starts from the state the last one left. A failed
// ASSERT here ends the run for that profile, while a failed EXPECT lets the later pictures still
// be taken.
TEST_P(ScreenShots, EveryScreenFromTheSplashToTheLevelCompleteScreen) {
    host->LoadScene(app::kSplashSceneName);
    host->StepSeconds(0.6f);
    Shot("splash_logo");
    ASSERT_TRUE(host->StepUntil([] { return Find("AcceptButton") != nullptr; }, 600));
    host->StepSeconds(0.6f);
    Shot("splash_policy");
    ASSERT_TRUE(TapNamed(*host, "AcceptButton"));
    ASSERT_TRUE(host->StepUntil([] { return Find("AgePopup") != nullptr; }, 120));
    host->StepSeconds(0.6f);
    for (const char* key : {"Digit2", "Digit5"}) ASSERT_TRUE(TapNamed(*host, key));
    host->Step(2);
    Shot("splash_age");
    ASSERT_TRUE(TapNamed(*host, "OK"));
    ASSERT_TRUE(host->StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    host->StepSeconds(0.5f);
    Shot("main_menu");

    ASSERT_TRUE(TapNamed(*host, "PlayButton"));
    Shell::GameSC* game = WaitGameScreen(*host);
    ASSERT_TRUE(game);
    host->StepSeconds(0.5f);
    engine::TexturePtr puzzle = Shot("game_puzzle");
    ASSERT_TRUE(puzzle);
    ExpectReadable(*puzzle, "PlayersLine");
    // The first level's bubbles over the toolbar, one at a time.
    ASSERT_TRUE(host->StepUntil([&] {
        for (const auto& bubble : game->_firstLevelTutorialControler->Bubbles())
            if (bubble && bubble->gameObject()->activeInHierarchy()) return true;
        return false;
    }, 600)) << "no toolbar bubble";
    host->StepSeconds(0.4f);
    Shot("game_puzzle_bubble");
    // Each toolbar bubble in turn leaves the board's tiles and the rules line uncovered, and lies
    // on the screen.
    {
        const engine::Rect rules = ScreenRectOf(Find("Description")->transform());
        std::set<const Shell::TutorialBubbleVC*> seen;
        // Polls every 10 frames for at most 700 and stops early once each bubble has been seen.
        // The set lets a bubble be measured only on the first poll that finds it active.
        for (int frame = 0; frame < 700 && seen.size() < game->_firstLevelTutorialControler->Bubbles().size(); frame += 10) {
            for (const auto& bubble : game->_firstLevelTutorialControler->Bubbles()) {
                if (!bubble || !bubble->gameObject()->activeInHierarchy() || !seen.insert(bubble.get()).second) continue;
                const engine::Rect r = ScreenRectOf(bubble->_img->transform());
                const std::string text = bubble->_messageLabel->text();
                EXPECT_FALSE(Overlap(r, BoardRect(*game))) << "\"" << text << "\" over the board";
                EXPECT_FALSE(Overlap(r, rules)) << "\"" << text << "\" over the rules line";
                EXPECT_TRUE(r.xMin() >= 0 && r.xMax() <= engine::Screen::width()) << "\"" << text << "\" off the screen";
            }
            host->Step(10);
        }
        EXPECT_EQ(seen.size(), game->_firstLevelTutorialControler->Bubbles().size()) << "every toolbar bubble showed";
    }
    // The rules picture has to be loaded before the button is tapped, so that the popup is
    // photographed with it.
    ASSERT_TRUE(host->StepUntil([&] { return game->preLoadedRuleImg() != nullptr; }, 30));
    ASSERT_TRUE(TapNamed(*host, "QuestionButton"));
    host->StepSeconds(0.6f);
    Shot("game_puzzle_rules");
    ASSERT_TRUE(TapNamed(*host, "OkButton"));
    host->StepSeconds(0.6f);
    // Wins through the button's handler, so the puzzle need not be solved.
    game->WinLevelBtnTapped();
    ASSERT_TRUE(host->StepUntil([] { return Ready("LevelCompleteScene"); }, 600));
    host->StepSeconds(1.5f);
    Shot("level_complete");
    ASSERT_TRUE(TapNamed(*host, "ContinueButton"));
    // Continue leads to a new game screen, so the pointer is fetched again; the old one must not
    // be used past this point.
    game = WaitGameScreen(*host);
    ASSERT_TRUE(game);
    host->StepSeconds(1.6f);
    engine::TexturePtr memory = Shot("game_memory");  // with the like button's bubble, up from the second level on
    ASSERT_TRUE(memory);
    ExpectReadable(*memory, "PlayersLine");
    {
        Shell::TutorialBubbleVC* like = nullptr;
        ASSERT_TRUE(host->StepUntil([&] {
            like = game->_firstLevelTutorialControler->LikeBtnTutorialBubble();
            return like && like->gameObject()->activeInHierarchy();
        }, 600)) << "no like bubble";
        const engine::Rect r = ScreenRectOf(like->_img->transform());
        EXPECT_FALSE(Overlap(r, BoardRect(*game))) << "the like bubble over the cards";
        EXPECT_FALSE(Overlap(r, ScreenRectOf(Find("PlayersPlate")->transform()))) << "the like bubble over the players line";
        EXPECT_FALSE(Overlap(r, ScreenRectOf(Find("Description")->transform()))) << "the like bubble over the rules line";
        // Above the desktop banner along the screen's bottom.
        const float bannerTop =
            static_cast<float>(Kestrova::Runtime::Managers::Ads::DesktopAdSettings{}.bannerHeight) * engine::Screen::dpi() / 160;
        // The banner's height is given for 160 dots per inch and scaled to the screen: a height of
        // 50 at 320 dpi takes 100 pixels.
        EXPECT_GE(r.yMin(), bannerTop) << "the like bubble where the banner lies";
    }

    // The next point opens the second rank: the celebration over the level-complete screen.
    Shell::GameDataManager::Instance()->IncreaseRankScore(1);
    // The rank point is added before the win, so the level-complete screen already finds the new
    // rank when it opens.
    game->WinLevelBtnTapped();
    ASSERT_TRUE(host->StepUntil([] { return ActiveScene() == "LevelCompleteScene"; }, 600));
    Shell::LevelCompleteSC* screen = nullptr;
    ASSERT_TRUE(host->StepUntil([&] {
        screen = FindComponent<Shell::LevelCompleteSC>();
        return screen && screen->_newRankReceivingAC && screen->_newRankReceivingAC->IsPlaying();
    }, 600));
    host->StepSeconds(0.4f);
    Shot("level_complete_new_rank");

    // The other boards of the first family, and the ropes board under the pause popup.
    for (auto [kind, name] : {std::pair{LogicGameType::Pipes, "game_pipes"}, std::pair{LogicGameType::Lasers, "game_lasers"},
                              std::pair{LogicGameType::Ropes, "game_ropes"}}) {
        Shell::GameSC::Load({kind, 1}, false);
        game = WaitGameScreen(*host);
        ASSERT_TRUE(game);
        host->StepSeconds(1.0f);
        engine::TexturePtr shot = Shot(name);
        ASSERT_TRUE(shot);
        if (kind == LogicGameType::Lasers) ExpectBeamsEndOnTheBoard(*shot);
    }
    // Ropes must stay last in the list above, because the pause popup opens over whichever board
    // the loop left on screen.
    ASSERT_TRUE(TapNamed(*host, "PauseButton"));
    host->StepSeconds(0.6f);
    Shot("game_ropes_pause");
    {
        // Most of the dots stay in sight beside the pause panel.
        engine::GameObject* body = Find("PausePopup");
        ASSERT_TRUE(body && body->transform()->Find("SafeArea/Body"));
        const engine::Rect panel = ScreenRectOf(body->transform()->Find("SafeArea/Body"));
        int dots = 0, seen = 0;
        for (auto* tile : Dots()) {
            ++dots;
            seen += !Overlap(ScreenBox(*tile->_pointSprite), panel);
        }
        ASSERT_GT(dots, 0);
        // Whole-number form of "at least half": of 7 dots, 4 must be clear of the panel, since 2 *
        // 3 = 6 falls short.
        EXPECT_GE(2 * seen, dots) << seen << " of " << dots << " dots in sight with Pause open";
    }

    // The ropes hand cursor runs its stroke over the first level and covers no dot but those at
    // its fingertip.
    Shell::GameSC::Load({LogicGameType::Ropes, 0}, false);
    game = WaitGameScreen(*host);
    ASSERT_TRUE(game);
    {
        auto* tutorial = FindComponent<Shell::LogicGameTutorialController>();
        ASSERT_TRUE(tutorial);
        ASSERT_TRUE(host->StepUntil([&] { return tutorial->Cursor() && tutorial->Cursor()->activeInHierarchy(); }, 600));
        auto* hand = tutorial->Cursor()->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(hand);
        auto* stroke = FindComponent<Kestrova::RopesTutorialParametersGetter>();
        ASSERT_TRUE(stroke);
        const engine::Vector2 path[] = {stroke->_firstDotPosition, stroke->_secondDotPosition, stroke->_thirdDotPosition,
                                        stroke->_fourthDotPosition};
        // The dots the fingertip is between: the ends of the stroke's segment it is on.
        const auto about = [&](engine::Vector2 tip, engine::Vector2 dot) {
            for (size_t i = 0; i + 1 < std::size(path); ++i) {
                const engine::Vector2 a = path[i], b = path[i + 1];
                // Projects the fingertip onto the segment and clamps to its ends. From (0, 0) to
                // (2, 0), a tip at (0.5, 0) gives t = 1 / 4 and distance 0, so both end dots are
                // excused. Neighbouring path points must differ, or this divides by zero.
                const float t = std::clamp(engine::Vector2::Dot(tip - a, b - a) / (b - a).SqrMagnitude(), 0.0f, 1.0f);
                if (engine::Vector2::Distance(tip, a + (b - a) * t) < 0.05f && (dot == a || dot == b)) return true;
            }
            return false;
        };
        bool shot = false;
        // Follows the hand for up to 240 frames. The cursor is tested before each pass because the
        // hand renderer sits on that object and is gone with it.
        for (int frame = 0; frame < 240 && tutorial->Cursor(); ++frame) {
            const engine::Vector3 tip = hand->transform()->position();
            const engine::Rect handRect = ScreenBox(*hand);
            for (auto* tile : Dots()) {
                const engine::Vector2 centre = tile->Position();
                if (about({tip.x, tip.y}, centre)) continue;
                // At a corner of the stroke the tip lies on two segments, so three dots are
                // excused there; elsewhere only two are.
                ASSERT_FALSE(Overlap(handRect, ScreenBox(*tile->_pointSprite)))
                    << "the hand at (" << tip.x << ", " << tip.y << ") covers the dot at (" << centre.x << ", "
                    << centre.y << ")";
            }
            if (!shot && frame == 60) {
                Shot("game_ropes_first_level");
                shot = true;
            }
            host->Step(1);
        }
    }

    // The maze's first level with its swipe hint, and Skip at the bottom toolbar's end.
    Shell::GameSC::Load({LogicGameType::Maze, 0}, false);
    game = WaitGameScreen(*host);
    ASSERT_TRUE(game);
    host->StepSeconds(5.5f);  // Skip shows after its delay
    ASSERT_TRUE(Find("SkipButton"));
    Shot("game_maze_first_level");
}

// The profile string reaches the fixture through GetParam and ends up in each picture's file name,
// so the profiles do not overwrite one another. It also serves as the test's name suffix, which
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, ScreenShots, ::testing::Values("phone", "tablet", "notch"),
                         [](const auto& info) { return info.param; });

}  // namespace
