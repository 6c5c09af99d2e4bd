/*
 * Fills one scene with samples of the engine's drawing: world objects first, then a screen-space
 * canvas with texts, a radial image and a scroll list. Small helpers create an object, place it
 * and return it for further setup. Nothing here runs per frame; the one moving part is a tween
 * that the star's component starts. The positions of the square and the circle come from
 * DemoLayout, so pixel tests and the scene read the same numbers.
 */
#include "app/demo_scene.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace app {

using namespace engine;

namespace {

GameObject* Sprite(const char* name, const char* picture, Vector3 pos, Color color, int order) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(LoadSprite(picture));
    r->SetColor(color);
    r->SetSortingOrder(order);
    return go;
}

// The anchors decide what `size` means. With equal anchors it is the real size; with split anchors
// it is added to the span between them, so (0, 1) to (1, 1) with size (0, 80) gives a row as wide
// as its parent and 80 high.
RectTransform* UiRect(const char* name, Transform* parent, Vector2 anchor_min, Vector2 anchor_max,
                      Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin(anchor_min);
    rt->SetAnchorMax(anchor_max);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

// Hangs from the top centre of the parent, so a negative y moves the text down.
Text* Label(Transform* parent, const char* name, const std::string& text, int size, Vector2 pos) {
    RectTransform* rt = UiRect(name, parent, {0.5f, 1}, {0.5f, 1}, pos, {900, 110});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor(Color::White());
    return t;
}

// Starts its tween once in Start and then leaves it to the tween system.
class DemoSpinner : public Component {
public:
    void Start() override {
        // One turn takes two seconds and repeats without end. FastBeyond360 makes 360 degrees a
        // full turn instead of no movement, and linear easing avoids a slowdown where one turn
        // meets the next.
        Tween::Rotate(transform(), {0, 0, 360}, 2.0f, RotateMode::FastBeyond360)
            .SetLoops(-1)
            .SetEase(Ease::Linear);
    }
};

void BuildDemo(Scene&) {
    GameObject* cam = GameObject::Create("Main Camera");
    // Moved back along z so that the objects at z 0 lie in front of the camera.
    cam->transform()->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->SetMain(true);
    // The size is half the visible height, so y runs from -5 to 5 and the shapes at y 2.5 sit a
    // quarter of the screen below the top edge.
    camera->SetOrthographicSize(DemoLayout::kCameraSize);
    camera->SetBackgroundColor({0.12f, 0.14f, 0.2f, 1});

    Sprite("Red square", "Demo/square", {DemoLayout::kRedSquareX, DemoLayout::kRedSquareY, 0}, Color::Red(), 0);
    Sprite("Blue circle", "Demo/circle", {DemoLayout::kBlueCircleX, DemoLayout::kBlueCircleY, 0}, Color::Blue(), 0);
    // Order 1 puts the star above the square and the circle, which have order 0.
    GameObject* star = Sprite("Star", "Demo/star", {0, 1.0f, 0}, Color::White(), 1);
    star->transform()->SetLocalScale({1.5f, 1.5f, 1});
    star->AddComponent<DemoSpinner>();

    GameObject* line = GameObject::Create("Line");
    auto* lr = line->AddComponent<LineRenderer>();
    lr->SetPositions({{-2.5f, -0.5f, 0}, {-1, 0.3f, 0}, {0.5f, -0.5f, 0}, {2.5f, 0.3f, 0}});
    lr->SetWidth(0.12f);
    lr->SetStartColor({0.4f, 1, 0.5f, 1});
    lr->SetEndColor({1, 0.9f, 0.3f, 1});

    GameObject* meshObject = GameObject::Create("Mesh");
    meshObject->transform()->SetPosition({0, -1.6f, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, -0.5f, 0}, {1, -0.5f, 0}, {0, 0.7f, 0}};
    mesh->triangles = {0, 1, 2};
    // One colour per vertex, in the order of the vertices, blended across the triangle.
    mesh->colors = {{1, 0.3f, 0.3f, 1}, {0.3f, 1, 0.3f, 1}, {0.3f, 0.3f, 1, 1}};
    meshObject->AddComponent<MeshRenderer>()->SetMesh(mesh);

    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    // Halfway between following the screen's width and its height, so neither alone sets the
    // scale.
    scaler->SetMatchWidthOrHeight(0.5f);
    Transform* root = canvasObject->transform();

    Label(root, "Title", "Puzzle ladder", 72, {0, -80});
    Label(root, "Subtitle", "Головоломки", 48, {0, -160});

    RectTransform* fillRect = UiRect("Radial fill", root, {0, 0}, {0, 0}, {180, 520}, {220, 220});
    auto* fill = fillRect->gameObject()->AddComponent<Image>();
    fill->SetColor({1, 0.75f, 0.2f, 1});
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Radial360);
    // Seven tenths of the circle, or 252 degrees.
    fill->SetFillAmount(0.7f);

    RectTransform* view = UiRect("Scroll view", root, {1, 0}, {1, 0}, {-260, 420}, {400, 520});
    view->gameObject()->AddComponent<Image>()->SetColor({0, 0, 0, 0.4f});
    // Cuts off the rows that reach outside the view; without it the whole list would show.
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = UiRect("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 0});
    // With the pivot on the top edge, the content grows downwards when the fitter sets its height,
    // and the first row stays at the top.
    content->SetPivot({0.5f, 1});
    auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(10);
    layout->SetPadding({10, 10, 10, 10});
    // Rows keep their own height of 80. Twelve rows, eleven gaps of 10 and 20 of padding make 1090
    // units, about twice the view's 520, so there is something to scroll.
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandHeight(false);
    // Takes the height from the layout group's preferred size, so it follows the number of rows.
    content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 12; ++i) {
        RectTransform* item = UiRect("Item", content, {0, 1}, {1, 1}, {0, 0}, {0, 80});
        item->gameObject()->AddComponent<Image>()->SetColor(i % 2 ? Color{0.25f, 0.45f, 0.8f, 1} : Color{0.3f, 0.6f, 0.9f, 1});
        RectTransform* textRect = UiRect("Label", item, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        auto* t = textRect->gameObject()->AddComponent<Text>();
        t->SetText("Level " + std::to_string(i + 1));
        t->SetFontSize(36);
        t->SetAlignment(TextAnchor::MiddleCenter);
    }
    scroll->SetContent(content);
    scroll->SetViewport(view);
    // The content is as wide as the view, so it scrolls only up and down.
    scroll->SetHorizontal(false);
}

}  // namespace

void RegisterDemoScene() { SceneManager::Register("Demo", BuildDemo); }

}  // namespace app
