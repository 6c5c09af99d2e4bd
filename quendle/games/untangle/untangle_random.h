#pragma once
// The older way to make an untangle level, which the game does not use: a loader that gives only
// how many points and lines a level has, a builder that scatters that many points at free spots
// and joins them in a fixed strip of triangles or at random, the spot finder, and a rig that
// wires a stroke and a detector by hand.

#include <vector>

#include "quendle/framework/level_loading.h"
#include "quendle/framework/screen_metrics.h"
#include "quendle/games/untangle/untangle_field.h"

namespace GameScripts::Untangle {

class UntangleRandomLevelLoader : public AbstractLevelLoader<UntangleLevelJSON> {
public:
    // Random levels take the level number for both counts; others read "Pack{pack}/Level{level}".
    UntangleRandomLevelLoader();

    int AdditionalPoints = 0;
    int AdditionalConnections = 0;
};

// Puts points at random free spots of the screen above the bottom edge.
class UntangleItemPlacer {
public:
    static constexpr int c_tries = 500;

    UntangleItemPlacer(CameraCalculator* cameraCalculator, std::vector<engine::Ref<engine::GameObject>> points,
                       float checkRadius, float yBorder);
    // Up to c_tries spots; the first with no other collider within the check radius takes the
    // point. False (the point stays) when none is free.
    bool PlacePoint(engine::GameObject* point);

private:
    engine::Ref<CameraCalculator> _cameraCalculator;
    std::vector<engine::Ref<engine::GameObject>> _points;
    float _checkRadius = 0;
    float _yBorder = 0;
};

class UntangleItemSpawner : public engine::Component {
public:
    static constexpr int c_randomDraws = 200;

    // amountOfPoints points as children, scattered, joined by the fixed pattern.
    void Initialize(int amountOfPoints, int amountOfConnections);
    engine::GameObject* SetConnection(engine::Transform* first, engine::Transform* second);
    bool IfConnectionExists(const engine::Transform* first, const engine::Transform* second) const;
    // The fixed pattern: a strip of triangles between groups of three.
    void SetCons();
    // The groups of SetCons, in joining order.
    std::vector<std::vector<engine::Ref<engine::GameObject>>> GetListsOfObjToConnect() const;
    // A ring through every point, then random lines up to `amount`, never more than the points
    // have pairs.
    void SetRandomConnections(int amount);
    // One random line between two points not yet joined; false (no line) when the draws found none.
    bool SetRandomConnection();

    // Editor-set.
    engine::Ref<CameraCalculator> _cameraCalculator;
    engine::Template _point;
    engine::Template _conPoint;
    engine::Template _conEnd;
    float _checkRadius = 0.6f;
    engine::Ref<CanvasLoader> _canvasLoader;

    std::vector<engine::Ref<engine::GameObject>> Points;
    std::vector<UntangleConnection> Connections;
};

// Wires a stroke over its nodes and a detector over its own when it starts.
class Test : public engine::Component {
public:
    void Start() override;

    std::vector<engine::Transform*> _nodes;
    engine::Ref<LineRendererController> _lcParent;
    std::vector<engine::Transform*> _childNodes;
    engine::Ref<LineRendererController> _lcChild;
};

}  // namespace GameScripts::Untangle
