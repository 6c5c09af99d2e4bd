#pragma once
// Small view components: sorting order by height, horizontal parallax, a rect that follows its
// text's width, temporary debug lines and a sorting-layer holder.

#include <string>
#include <vector>

#include "core/events/callback.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace engine {
class Camera;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace Kestrova {

// Higher objects draw behind lower ones: each sprite renderer below it (taken at start) sorts at
// its starting order minus zOrderStep per yPosTreshold of world height.
class ZOrderController : public engine::Component {
public:
    float yPosTreshold = 0.1f;
    int zOrderStep = 25;

    void Start() override;
    void Update() override;

private:
    std::vector<engine::Ref<engine::SpriteRenderer>> _spriteRenderers;
    int _currentZOrderOffset = 0;
    bool _warned = false;
};

// Moves its object along x by parallaxK times the camera's x movement, after each frame's
// updates: 1 moves with the camera, 0 stays.
class ParallaxController : public engine::Component {
public:
    float parallaxK = 0;
    engine::Ref<engine::Camera> cameraToFollow;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Vector3 _cameraPreviousPos;
    bool _recorded = false;
};

// Keeps its rect as wide as its text's rendered width; the height stays.
class TextMeshResizer : public engine::Component {
public:
    // Editor-set.
    engine::Ref<engine::Text> _textMesh;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> _rt;
};

class LineDrawer : public engine::Component {
public:
    // A line object that destroys itself after `duration` seconds. An empty layer name keeps the
    // default layer.
    static engine::GameObject* DrawLine(engine::Vector3 start, engine::Vector3 end,
                                        engine::Color color, float lineWidth, float duration,
                                        const std::string& sortingLayerName);
    // Four lines around the box: min, (min.x, max.y, 0), max, (max.x, min.y, 0), back to min.
    static void DrawBounds(const engine::Bounds& bounds, engine::Color color, float lineWidth,
                           float duration, const std::string& sortingLayerName);
};

class LayersControl : public engine::Component {
public:
    // Editor-wired.
    Callback<> sortingLayerDidChange;

    const std::string& sortingLayerName() const { return _sortingLayerName; }
    // Stores the name and raises sortingLayerDidChange.
    void SetSortingLayer(std::string sortingLayerName);

private:
    std::string _sortingLayerName;
};

}  // namespace Kestrova
