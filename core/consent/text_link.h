#pragma once
// Links in a UI text: each TextLink is a child rect laid over the words of one link, carrying
// the link's index in the text.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace Kestrova::Runtime::Services {

class TextLink : public engine::Component {
  public:
    int linkIndex = 0;
};

// The index of the text's link under a screen point (pixels, origin bottom-left), or -1. The
// camera is used unless the text's canvas is a screen overlay. The last child drawn wins.
int FindIntersectingLink(const engine::Text* text, engine::Vector2 screen,
                         const engine::Camera* camera);

}  // namespace Kestrova::Runtime::Services
