/*
 * Hit-tests a screen point against the link rects directly under a text, walking from the last
 * child to the first, and returns the linkIndex of the first active one that contains it.
 */
#include "core/consent/text_link.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Kestrova::Runtime::Services {

int FindIntersectingLink(const engine::Text* text, engine::Vector2 screen,
                         const engine::Camera* camera) {
    if (!text) return -1;
    const engine::Canvas* canvas = text->canvas();
    // The root canvas decides the mode, so a text in a nested canvas follows the outermost one.
    if (canvas && canvas->rootCanvas()->renderMode() == engine::RenderMode::ScreenSpaceOverlay)
        camera = nullptr;
    engine::Transform* parent = text->transform();
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        engine::Transform* child = parent->GetChild(i);
        auto* link = child->gameObject()->GetComponent<TextLink>();
        auto* rect = dynamic_cast<engine::RectTransform*>(child);
        if (!link || !rect || !link->gameObject()->activeInHierarchy()) continue;
        if (engine::RectTransformUtility::RectangleContainsScreenPoint(rect, screen, camera))
            return link->linkIndex;
    }
    return -1;
}

}  // namespace Kestrova::Runtime::Services
