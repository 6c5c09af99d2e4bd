#pragma once
// Small scenes for the pointer event tests: an overlay canvas, a camera with a 2D raycaster,
// box colliders, and components that write each event they get into a shared log.

#include <string>
#include <vector>

#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/input/touch_driver.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_host.h"
#include "engine/ui/ui.h"

namespace event_test {

using namespace engine;

// "object.Event" lines in the order events arrived.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> lines;
    return lines;
}

class Recorder : public Component {
protected:
    void Note(const char* event) { Events().push_back(gameObject()->name() + "." + event); }
};

struct Enter : Recorder, IPointerEnterHandler {
    void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
};
struct Exit : Recorder, IPointerExitHandler {
    void OnPointerExit(PointerEventData&) override { Note("Exit"); }
};
struct Down : Recorder, IPointerDownHandler {
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
};
struct Up : Recorder, IPointerUpHandler {
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
};
struct Click : Recorder, IPointerClickHandler {
    void OnPointerClick(PointerEventData&) override { Note("Click"); }
};
struct Potential : Recorder, IInitializePotentialDragHandler {
    bool use_threshold = true;
    void OnInitializePotentialDrag(PointerEventData& d) override {
        d.useDragThreshold = use_threshold;
        Note("Potential");
    }
};
struct BeginDrag : Recorder, IBeginDragHandler {
    void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
};
struct DragTo : Recorder, IDragHandler {
    std::vector<Vector2> positions;
    void OnDrag(PointerEventData& d) override {
        positions.push_back(d.position);
        Note("Drag");
    }
};
struct EndDrag : Recorder, IEndDragHandler {
    void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
};
struct Drop : Recorder, IDropHandler {
    void OnDrop(PointerEventData&) override { Note("Drop"); }
};
struct Scroll : Recorder, IScrollHandler {
    Vector2 delta;
    void OnScroll(PointerEventData& d) override {
        delta = d.scrollDelta;
        Note("Scroll");
    }
};

template <class... Hs>
void Listen(GameObject* go) {
    (go->AddComponent<Hs>(), ...);
}

// Log lines from the given index on, with runs of per-frame events (Drag, MouseDrag,
// MouseOver) written once.
inline std::vector<std::string> Collapsed(size_t from = 0) {
    auto repeats = [](const std::string& line) {
        for (const char* e : {".Drag", ".MouseDrag", ".MouseOver"})
            if (line.ends_with(e)) return true;
        return false;
    };
    std::vector<std::string> out;
    for (size_t i = from; i < Events().size(); ++i)
        if (out.empty() || out.back() != Events()[i] || !repeats(Events()[i])) out.push_back(Events()[i]);
    return out;
}

using Lines = std::vector<std::string>;

// 1080x1920 screen; the camera at z -10 with orthographic size 5 shows 192 pixels per unit,
// world (0, 0) at the screen centre (540, 960).
class EventTest : public ::testing::Test {
protected:
    engine::testing::TestHost host;
    Camera* camera = nullptr;
    Physics2DRaycaster* raycaster = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        Events().clear();
        GameObject* cam = GameObject::Create("camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->SetMain(true);
        raycaster = cam->AddComponent<Physics2DRaycaster>();
        canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
    }

    static Vector2 Screen(Vector2 world) { return {540 + world.x * 192, 960 + world.y * 192}; }

    GameObject* Box(const std::string& name, Vector3 position, Vector2 size = {1, 1}, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider2D>()->SetSize(size);
        return go;
    }

    // An image of `size` pixels centred at `center`, measured from the parent's bottom-left
    // corner (the screen's for the canvas).
    RectTransform* Panel(const std::string& name, Vector2 center, Vector2 size, Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent : canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(center);
        go->AddComponent<Image>();
        return rt;
    }
};

}  // namespace event_test
