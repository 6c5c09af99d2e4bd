// Every shipped level of every kind, loaded in the game screen at phone, tablet and notch sizes,
// draws all it shows inside the safe area and between the toolbars: boards, pieces, panels and
// labels, a lifted ball and a figure taken up from the panel (and led up high) included; and no
// balance stone covers another.

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app_flow_support.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/physics/collider2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/input/event_system.h"
#include "engine/ui/world_text.h"
#include "pollund/laser/laser_board.h"
#include "quendle/framework/level_routing.h"

namespace {

using namespace app_flow;

// The kind's levels are checked in `parts` runs of about as many levels; this is run `part`.
struct FitCase {
    LogicGameType kind;
    const char* profile;
    int part = 0;
    int parts = 1;
    friend void PrintTo(const FitCase& c, std::ostream* os) {
        *os << Kestrova::ToText(c.kind) << " " << c.profile << " " << c.part + 1 << "/" << c.parts;
    }
};

// The kind's shipped level count: the Pollund kinds' level lists, the Quendle kinds' data getters.
int LevelCount(LogicGameType kind) {
    const char* files[] = {"Puzzles/Levels/puzzle_levels.json", "Memory/Levels/memoryLevels.json",
                           "Pipes/pipesLevels.json", "Lasers/Levels/laser_levels.json",
                           "Ropes/Levels/ropes_levels.json"};
    const int k = static_cast<int>(kind);
    if (k < 5) {
        std::ifstream in(engine::Application::AssetsPath() / files[k]);
        return static_cast<int>(nlohmann::json::parse(in).size());
    }
    return GameScripts::LevelsCount(static_cast<GameScripts::GameType>(k - static_cast<int>(LogicGameType::Differences)));
}

// A renderer that puts something on the board: content and a colour that is not clear. Left out
// by design: backdrops carried by the camera, particle effects, and the laser beam, which runs on
// past the board when nothing stops it.
bool Shows(engine::Renderer* r) {
    for (engine::Transform* t = r->transform(); t; t = t->parent())
        if (t->gameObject()->GetComponent<engine::Camera>()) return false;
    if (dynamic_cast<engine::ParticleSystem*>(r)) return false;
    if (dynamic_cast<engine::LineRenderer*>(r) && r->transform()->parent() &&
        r->transform()->parent()->gameObject()->GetComponent<Kestrova::LaserBeam>())
        return false;
    if (!r->HasContent()) return false;
    if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r)) return sprite->color().a > 0.01f;
    if (auto* text = dynamic_cast<engine::WorldText*>(r))
        return text->color().a > 0.01f && text->text().find_first_not_of(' ') != std::string::npos;
    return true;
}

// Stones in a pile rest on each other's rims (a quarter of a pebble's box at most); a third of it
// under another stone hides its number.
constexpr float kStonesOverlap = 1.0f / 3;

engine::Rect ScreenBoundsOf(const engine::Bounds& b) {
    const engine::Vector2 lo = ScreenOf({b.min.x, b.min.y}), hi = ScreenOf({b.max.x, b.max.y});
    return engine::Rect::MinMax(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y));
}

// What a renderer shows on the screen: its bounds, cut to its masks when it is seen only inside
// them (a puzzle tile's picture).
engine::Rect ShownRect(engine::Renderer* r) {
    engine::Rect shown = ScreenBoundsOf(r->bounds());
    auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r);
    if (!sprite || sprite->maskInteraction() != engine::SpriteMaskInteraction::VisibleInsideMask) return shown;
    engine::Transform* holder = r->transform()->parent() ? r->transform()->parent() : r->transform();
    bool any = false;
    engine::Rect masks;
    for (engine::SpriteMask* mask : holder->gameObject()->GetComponentsInChildren<engine::SpriteMask>(false)) {
        if (!mask->isActiveAndEnabled() || !mask->InRange(sprite->sortingOrder())) continue;
        const engine::Rect m = ScreenBoundsOf(mask->bounds());
        masks = any ? engine::Rect::MinMax(std::min(masks.xMin(), m.xMin()), std::min(masks.yMin(), m.yMin()),
                                           std::max(masks.xMax(), m.xMax()), std::max(masks.yMax(), m.yMax()))
                    : m;
        any = true;
    }
    if (!any) return shown;
    return engine::Rect::MinMax(std::max(shown.xMin(), masks.xMin()), std::max(shown.yMin(), masks.yMin()),
                                std::min(shown.xMax(), masks.xMax()), std::min(shown.yMax(), masks.yMax()));
}

std::string Describe(const engine::Rect& r) {
    std::ostringstream s;
    s << "x " << r.xMin() << ".." << r.xMax() << ", y " << r.yMin() << ".." << r.yMax();
    return s.str();
}

class GameScreenLevelsFit : public ::testing::TestWithParam<FitCase> {
protected:
    std::unique_ptr<TestHost> host;
    engine::Rect free;  // the safe area's width, between the toolbars

    void SetUp() override {
        // At thirty frames a second: the checks fall at the same times in half the frames.
        host = HostForProfile(GetParam().profile, 1.0f / 30);
        ASSERT_TRUE(host);
        app::RegisterAll();
        engine::PlayerPrefs::SetInt("VTR_appPolicyAccepted", 1);
        engine::PlayerPrefs::SetInt("VTR_userAge", 30);
        host->LoadScene(app::kSplashSceneName);
        ASSERT_TRUE(host->StepUntil([] { return Ready("MainMenuScene"); }, 1800));
    }

    Shell::GameSC* Open(int index) {
        Shell::GameSC::Load({GetParam().kind, index}, false);
        Shell::GameSC* game = nullptr;
        host->StepUntil(
            [&] {
                game = FindComponent<Shell::GameSC>();
                return game && game->gameLoaded();
            },
            300);
        if (!game || !game->gameLoaded()) return nullptr;
        const engine::sdl::DeviceProfile* profile = engine::sdl::FindDeviceProfile(GetParam().profile);
        const engine::Rect screen{0, 0, static_cast<float>(profile->width), static_cast<float>(profile->height)};
        const engine::Rect safe = profile->safe_area.width > 0 ? profile->safe_area : screen;
        const engine::Rect top = ScreenRectOf(Find("TopToolbar")->transform());
        const engine::Rect bottom = ScreenRectOf(Find("BottomToolbar")->transform());
        free = engine::Rect::MinMax(safe.xMin(), std::max(safe.yMin(), bottom.yMax()), safe.xMax(),
                                    std::min(safe.yMax(), top.yMin()));
        return game;
    }

    // The shown renderers of the kind's own scene.
    static std::vector<engine::Renderer*> KindRenderers() {
        std::vector<engine::Renderer*> found;
        engine::Scene* kindScene = engine::SceneManager::sceneCount() >= 2 ? engine::SceneManager::GetSceneAt(1) : nullptr;
        for (engine::Renderer* r : engine::Renderer::allEnabled())
            if (r->gameObject()->scene() == kindScene && Shows(r)) found.push_back(r);
        return found;
    }

    // Every shown renderer of the kind lies inside the free area.
    void ExpectInsideFree(const std::string& when) {
        const float tolerance = 1;
        for (engine::Renderer* r : KindRenderers()) {
            const engine::Rect shown = ShownRect(r);
            if (shown.xMin() < free.xMin() - tolerance || shown.xMax() > free.xMax() + tolerance ||
                shown.yMin() < free.yMin() - tolerance || shown.yMax() > free.yMax() + tolerance)
                ADD_FAILURE() << when << ": " << r->gameObject()->name() << " at " << Describe(shown) << ", free "
                << Describe(free);
        }
    }

    // The top ball of the fullest tube, raised by a tap on its tube, lies inside too.
    void ExpectLiftedBallInside() {
        GameScripts::Sort::SortPlaceContainer* fullest = nullptr;
        if (GameScripts::Sort::SortPlaceContainerManager* manager = sort_test::Manager())
            for (GameScripts::Sort::SortPlaceContainer* tube : manager->PlaceContainers())
                if (!fullest || tube->SlotCount() > fullest->SlotCount()) fullest = tube;
        ASSERT_TRUE(fullest && fullest->SlotCount() > 0);
        engine::testing::Tap(*host, ScreenOf({fullest->transform()->position().x, fullest->transform()->position().y}));
        host->StepSeconds(1);
        bool raised = false;
        for (GameScripts::Sort::SortItem* ball : fullest->Balls()) raised = raised || ball->IsRaised;
        EXPECT_TRUE(raised) << "the tap lifted no ball";
        ExpectInsideFree("a ball lifted");
    }

    // Each figure of the panel, taken up where it lies (pressed and moved just past the drag
    // threshold), grows to the board's scale: it lies inside too, and so it does when the finger
    // leads it up over the top toolbar.
    void ExpectHeldFiguresInside() {
        GameScripts::Figures::FiguresGameController* controller = figures_test::Controller();
        ASSERT_TRUE(controller);
        const float threshold = engine::EventSystem::current() ? engine::EventSystem::current()->pixelDragThreshold() : 10;
        const std::vector<GameScripts::Figures::FigureItem*> pieces = controller->Pieces();
        for (size_t i = 0; i < pieces.size(); ++i) {
            ASSERT_FALSE(pieces[i]->Squares().empty());
            const engine::Vector2 at = ScreenOf(
                {pieces[i]->Squares().front()->transform()->position().x, pieces[i]->Squares().front()->transform()->position().y});
            engine::testing::Press(*host, at);
            engine::testing::MoveTo(*host, at + engine::Vector2{0, threshold + 1});
            host->Step(2);
            EXPECT_TRUE(pieces[i]->isPicked()) << "figure " << i << " was not taken up";
            ExpectInsideFree("figure " + std::to_string(i) + " held");
            // led up to the top edge of the screen, over the top toolbar, it stays under it
            const engine::Vector2 high{at.x, static_cast<float>(engine::Screen::height()) - 2};
            for (int step = 1; step <= 10; ++step) engine::testing::MoveTo(*host, engine::Vector2::Lerp(at, high, step / 10.0f));
            ExpectInsideFree("figure " + std::to_string(i) + " lifted high");
            engine::testing::Release(*host);
            host->StepSeconds(1);
        }
    }

    // No stone covers much of another's pebble, where its number is written.
    void ExpectStonesApart() {
        std::vector<engine::Rect> pebbles;
        std::vector<std::string> numbers;
        for (engine::Renderer* r : KindRenderers()) {
            auto* stone = r->gameObject()->GetComponent<GameScripts::Weights::WeightsItem>();
            auto* box = stone ? r->gameObject()->GetComponent<engine::BoxCollider2D>() : nullptr;
            if (!box) continue;
            const engine::Vector2 lo = box->offset() - box->size() * 0.5f, hi = box->offset() + box->size() * 0.5f;
            const engine::Vector3 a = r->transform()->TransformPoint({lo.x, lo.y, 0});
            const engine::Vector3 b = r->transform()->TransformPoint({hi.x, hi.y, 0});
            pebbles.push_back(ScreenBoundsOf({{std::min(a.x, b.x), std::min(a.y, b.y), 0}, {std::max(a.x, b.x), std::max(a.y, b.y), 0}}));
            numbers.push_back(stone->LabelText());
        }
        for (size_t i = 0; i < pebbles.size(); ++i)
            for (size_t j = i + 1; j < pebbles.size(); ++j) {
                const engine::Rect& a = pebbles[i];
                const engine::Rect& b = pebbles[j];
                const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
                const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
                const float share = w > 0 && h > 0 ? w * h / std::min(a.width * a.height, b.width * b.height) : 0;
                EXPECT_LT(share, kStonesOverlap) << "stones " << numbers[i] << " at " << Describe(a) << " and " << numbers[j] << " at "
                                       << Describe(b);
            }
    }
};

TEST_P(GameScreenLevelsFit, EveryLevelDrawsInsideTheSafeAreaBetweenTheToolbars) {
    const int count = LevelCount(GetParam().kind);
    ASSERT_GT(count, 0);
    const int first = count * GetParam().part / GetParam().parts, end = count * (GetParam().part + 1) / GetParam().parts;
    for (int index = first; index < end; ++index) {
        SCOPED_TRACE("level index " + std::to_string(index));
        ASSERT_TRUE(Open(index));
        // Once the pieces have glided home, and again as the pans come to rest.
        for (int second : {1, 2}) {
            host->StepSeconds(1);
            ExpectInsideFree("after " + std::to_string(second) + " s");
        }
        if (GetParam().kind == LogicGameType::Sort) ExpectLiftedBallInside();
        if (GetParam().kind == LogicGameType::Weights) ExpectStonesApart();
        if (GetParam().kind == LogicGameType::Figures) ExpectHeldFiguresInside();
    }
}

std::vector<FitCase> AllCases() {
    std::vector<FitCase> cases;
    for (int k = 0; k <= static_cast<int>(LogicGameType::Weights); ++k) {
        const auto kind = static_cast<LogicGameType>(k);
        // Every figure of every level is taken up too: its levels in three runs.
        const int parts = kind == LogicGameType::Figures ? 3 : 1;
        for (const char* profile : {"phone", "tablet", "notch"})
            for (int part = 0; part < parts; ++part) cases.push_back({kind, profile, part, parts});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(KindsAndProfiles, GameScreenLevelsFit, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                             std::string name = std::string(Kestrova::ToText(info.param.kind)) + "_" + info.param.profile;
                             if (info.param.parts > 1) name += "_" + std::to_string(info.param.part + 1);
                             return name;
                         });

}  // namespace
