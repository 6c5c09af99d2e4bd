// Frame cost of the UI: 100 texts and 200 images, laid out and drawn into a draw list.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Plain pointers into the built scene; it frees nothing itself. The 50 row labels come first in
// texts and the 50 free texts after them, so texts[0] is the label of row 0.
struct Scene {
    Canvas* canvas = nullptr;
    std::vector<Text*> texts;
};

RectTransform* NewRect(const std::string& name, Transform* parent, Vector2 size, Vector2 pos) {
    // The cast holds because the object is created with a RectTransform as its transform.
    auto* rt = static_cast<RectTransform*>(
        GameObject::CreateWith<RectTransform>(name, parent)->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// A scaled canvas with a vertical list of 50 rows (text + two images each, laid out by a group)
// and 50 free texts and 100 free images.
Scene Build() {
    Scene s;
    s.canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
    auto* scaler = s.canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The reference matches the 1080 x 1920 that the benchmarks pass to the draw list.
    scaler->SetReferenceResolution({1080, 1920});
    Transform* root = s.canvas->transform();
    // One sprite serves the 50 row backgrounds and the 50 icons. Borders of 16 on a 64-pixel
    // square leave a 32-pixel centre for the sliced backgrounds.
    auto sprite = Sprite::Create(Texture::Create(64, 64, Color::White()), {0, 0, 64, 64},
                                 {0.5f, 0.5f}, 100, {16, 16, 16, 16});
    RectTransform* list = NewRect("list", root, {900, 1200}, {0, 200});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetSpacing(4);
    // The rows nearly fill the list as they are: 50 rows of 20 plus 49 gaps of 4 make 1196 of its
    // 1200 height.
    group->SetChildForceExpandHeight(false);
    for (int i = 0; i < 50; ++i) {
        RectTransform* row = NewRect("row", list, {900, 20}, {});
        row->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(20);
        // The background sits on the row object itself, so a row has two images: this one and the
        // icon.
        auto* bg = row->gameObject()->AddComponent<Image>();
        bg->SetSprite(sprite);
        bg->SetType(Image::Type::Sliced);
        auto* icon = NewRect("icon", row, {18, 18}, {-430, 0})->gameObject()->AddComponent<Image>();
        icon->SetSprite(sprite);
        auto* t = NewRect("label", row, {800, 20}, {20, 0})->gameObject()->AddComponent<Text>();
        t->SetText("Row " + std::to_string(i) + ": a line of text");
        t->SetFontSize(16);
        s.texts.push_back(t);
    }
    for (int i = 0; i < 50; ++i) {
        // A grid of five columns 200 apart and ten rows 60 apart, using integer division for the
        // row: i = 7 gives x = 0, y = -840.
        float x = static_cast<float>(i % 5) * 200 - 400, y = static_cast<float>(i / 5) * 60 - 900;
        auto* t = NewRect("free_text", root, {180, 50}, {x, y})->gameObject()->AddComponent<Text>();
        // The colour tag puts markup in the middle of the string, so these texts are not plain
        // like the row labels.
        t->SetText("Score <color=#FFCC00>" + std::to_string(i * 100) + "</color>");
        t->SetFontSize(24);
        s.texts.push_back(t);
        // Two images per free text, 50 apart, give the 100 free images; with the 100 in the list
        // that makes 200.
        for (int k = 0; k < 2; ++k) {
            auto* img =
                NewRect("free_image", root, {40, 40}, {x + static_cast<float>(k) * 50, y + 30})
                    ->gameObject()
                    ->AddComponent<Image>();
            img->SetColor({1, 1, 1, 0.5f});
        }
    }
    return s;
}

// The engine's counters are running totals, so the caller passes the values read before its timed
// loop and the difference is averaged over the iterations: a rise of 500 in 100 iterations is
// shown as 5. Warm-up work must be finished before those values are read, or it leaks into the
// averages.
void Report(benchmark::State& state, uint64_t raster0, uint64_t rects0, uint64_t layouts0,
            uint64_t meshes0) {
    auto per_frame = [&](uint64_t now, uint64_t before) {
        return benchmark::Counter(static_cast<double>(now - before),
                                  benchmark::Counter::kAvgIterations);
    };
    state.counters["rasterised"] = per_frame(Text::rasterizeCount(), raster0);
    state.counters["rect_updates"] = per_frame(LayoutSystem::stats().rectUpdates, rects0);
    state.counters["layout_rebuilds"] = per_frame(LayoutSystem::stats().layoutRebuilds, layouts0);
    state.counters["mesh_rebuilds"] = per_frame(Graphic::meshRebuildCount(), meshes0);
}

void BM_UiFrameUnchanging(benchmark::State& state) {
    Log::SetEcho(false);
    Engine eng;
    Scene s = Build();
    DrawList list;
    // A full frame before timing does the first layout and rasterisation, which
    // BM_UiBuildAndFirstFrame measures separately.
    eng.Step(1.0f / 60);
    list.Reset(1080, 1920);
    s.canvas->EmitDraw(list);
    // Read after the warm-up frame, so the counters cover the timed frames.
    uint64_t raster0 = Text::rasterizeCount(), rects0 = LayoutSystem::stats().rectUpdates,
             layouts0 = LayoutSystem::stats().layoutRebuilds, meshes0 = Graphic::meshRebuildCount();
    for (auto _ : state) {
        eng.Step(1.0f / 60);
        // The list is reset before drawing so that it holds one frame's commands; the size
        // reported after the loop is that of the last frame.
        list.Reset(1080, 1920);
        s.canvas->EmitDraw(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    Report(state, raster0, rects0, layouts0, meshes0);
    // Set as a plain value, with no averaging, unlike the counters from Report.
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_UiFrameUnchanging)->Unit(benchmark::kMicrosecond);

// The same frame with one list label changing every frame (a counter ticking).
void BM_UiFrameOneTextChanging(benchmark::State& state) {
    Log::SetEcho(false);
    Engine eng;
    Scene s = Build();
    DrawList list;
    eng.Step(1.0f / 60);
    list.Reset(1080, 1920);
    s.canvas->EmitDraw(list);
    uint64_t raster0 = Text::rasterizeCount(), rects0 = LayoutSystem::stats().rectUpdates,
             layouts0 = LayoutSystem::stats().layoutRebuilds, meshes0 = Graphic::meshRebuildCount();
    int tick = 0;
    for (auto _ : state) {
        // The number rises before use, so the text differs from the one before on each frame and
        // setting it is a real change.
        s.texts[0]->SetText("Row 0: " + std::to_string(++tick));
        eng.Step(1.0f / 60);
        list.Reset(1080, 1920);
        s.canvas->EmitDraw(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    // Set against BM_UiFrameUnchanging, these counters show how much work one changed label
    // causes.
    Report(state, raster0, rects0, layouts0, meshes0);
}
BENCHMARK(BM_UiFrameOneTextChanging)->Unit(benchmark::kMicrosecond);

// First layout and rasterisation of the whole scene.
void BM_UiBuildAndFirstFrame(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        // Engine, scene and list live inside the loop, so their construction and destruction are
        // timed along with the first frame.
        Engine eng;
        Scene s = Build();
        DrawList list;
        eng.Step(1.0f / 60);
        list.Reset(1080, 1920);
        s.canvas->EmitDraw(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_UiBuildAndFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
