// The window leaves a still screen undrawn: once the main menu and the game screen have settled,
// their frames are the same as the last one drawn, while a moving part is drawn every frame.
#include "app_flow_support.h"
#include "engine/render/render_system.h"
#include "engine/sdl/redraw_gate.h"

namespace {

using namespace app_flow;

class StillScreens : public AppFlowFixture {
protected:
    // Frames the window would draw out of `frames`.
    int Drawn(int frames) {
        engine::sdl::RedrawGate gate;
        int drawn = 0;
        for (int frame = 0; frame < frames; ++frame) {
            host.Step();
            drawn += gate.NeedsDrawing(engine::RenderSystem::Get().drawList());
        }
        return drawn;
    }
};

TEST_F(StillScreens, ASettledScreenIsDrawnOnceAndAMovingOneEveryFrame) {
    engine::RenderSystem::Get();  // a draw list every frame, as in the window
    StartAnswered();
    host.StepSeconds(1);
    EXPECT_EQ(Drawn(120), 1) << "the still main menu";

    // A moving part makes every frame one to draw.
    auto* canvas = Find("MainMenuCanvas");
    ASSERT_TRUE(canvas);
    auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Moving", canvas->transform());
    go->AddComponent<engine::Image>();
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    rect->SetSizeDelta({40, 40});
    engine::sdl::RedrawGate gate;
    for (int frame = 0; frame < 30; ++frame) {
        rect->SetAnchoredPosition({static_cast<float>(frame), 0});
        host.Step();
        EXPECT_TRUE(gate.NeedsDrawing(engine::RenderSystem::Get().drawList())) << "frame " << frame;
    }
    engine::Destroy(go);
    host.Step();
    EXPECT_EQ(Drawn(60), 1) << "still again";

    // A level past the first (no tutorial) with Pause open over it.
    ASSERT_TRUE(OpenLevel(LogicGameType::Pipes, 1));
    ASSERT_TRUE(TapNamed(host, "PauseButton"));
    host.StepSeconds(1);
    EXPECT_EQ(Drawn(120), 1) << "the game screen under Pause";
}

}  // namespace
