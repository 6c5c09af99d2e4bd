#pragma once
// Spot the differences: two versions of one picture, one above the other. A tap on a difference's
// target marks it, and its twin in the other picture, as found and outlines both; the level is won
// when every target is found. One tap timer gates every tap of the scene for half a second.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/level_steps.h"
#include "quendle/framework/singletons.h"
#include "quendle/games/differences/differences_level.h"

namespace GameScripts::Differences {

class DifferencesTapTimer : public LocalSingleton<DifferencesTapTimer> {
public:
    void Start() override;
    void Update() override;
    bool IsTapAvailable() const { return _timer <= 0; }
    void ResetTimer() { _timer = _defaultTimer; }

    float _defaultTimer = 0.5f;
    float _timer = 0;
};

class DifferencesPoint : public engine::Component, public engine::IPointerDownHandler {
public:
    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;

    int Representation() const { return _representation; }
    engine::GameObject* Outline() const { return _outline.get(); }

    // Editor-set.
    int _representation = 0;
    engine::Ref<engine::GameObject> _outline;

    bool IsFound = false;
    bool IsDisabled = false;
    engine::Event<int> OnClicked;

private:
    engine::Color _color{1.0f, 230.0f / 255.0f, 0.0f, 1.0f};
};

// A picture with its targets below it.
class DifferencesImage : public engine::Component {
public:
    void Awake() override;
    // Shows the record's picture and puts a copy of _pointPrefab on each of its targets.
    void Build(const DifferencesImageRecord& record);
    // True when every target is found (and for a picture without targets).
    bool AllFound() const;

    std::vector<engine::Ref<DifferencesPoint>> DifferencesPoints;
    // Editor-set: a target (collider, DifferencesPoint, outline child "Outline").
    engine::Template _pointPrefab;

private:
    void CollectPoints();
};

class DifferencesImageTapSoundPlayer : public engine::Component, public engine::IPointerDownHandler {
public:
    void OnPointerDown(engine::PointerEventData& eventData) override;
};

class DifferencesPointManager {
public:
    explicit DifferencesPointManager(std::vector<DifferencesImage*> images);
    // Its subscriptions end with it: a point that outlives the manager reaches nothing.
    ~DifferencesPointManager();
    DifferencesPointManager(const DifferencesPointManager&) = delete;
    DifferencesPointManager& operator=(const DifferencesPointManager&) = delete;

    void PointClicked(int representation);
    static void ApplyVisualEffect(DifferencesPoint* point);

    int DiffAmount() const { return _diffAmount; }
    int CurrentClickedPoints() const { return _currentClickedPoints; }

    engine::Event<> OnPointFound;
    engine::Event<> OnAllFound;

private:
    struct Wired {
        engine::Ref<DifferencesPoint> point;
        int token;
    };
    int _diffAmount = 0;
    std::vector<engine::Ref<DifferencesImage>> _images;
    std::vector<Wired> _wired;
    int _currentClickedPoints = 0;
};

// An arrow pulsing over one difference.
class DifferencesTutorial : public TutorialBase {
public:
    DifferencesTutorial(engine::GameObject* arrow, std::vector<engine::Vector3> waypoints, float delay);
    engine::Routine StartTutorialCor() override;

private:
    engine::Vector3 _arrowScale{0.7f, 0.7f, 0};
};

class DifferencesGameController : public Abstractions::AbstractGameController {
public:
    void Start() override;
    void Tutorial() override;
    void TryCompleteLevel() override;
    void DisableItems() override;

    // The level's pictures with their targets and point manager, their layout and the tap-sound
    // objects over them: everything of the start between its log line and the count it reports.
    void SpawnLevel(int level);
    // Fits the pictures one above the other (or side by side) between the toolbars.
    void SetPositions(const std::vector<engine::GameObject*>& images, bool isHorizontal);
    void SetTapSoundObjs();

    float Width() const { return _width; }
    float Height() const { return _height; }
    float DistanceBetweenImages() const { return _distanceBetweenImages; }
    int TargetAmount() const { return _targetAmount; }
    const std::vector<engine::Ref<engine::GameObject>>& Images() const { return _imagesGo; }
    const std::vector<engine::Ref<DifferencesImageTapSoundPlayer>>& TapSoundPlayers() const { return _tapSoundPlayerMbs; }
    DifferencesPointManager* PointManager() const { return _pointManager.get(); }
    const std::optional<engine::Vector3>& TutorialPoint() const { return _point; }

    // Editor-set.
    float _padding = 0.3f;
    engine::Template _tapSoundPlayer;
    float _distanceBetweenImages = 0.2f;
    // The picture template: a sprite renderer and a DifferencesImage.
    engine::Template _imagePrefab;

private:
    std::optional<engine::Vector3> _point;
    std::unique_ptr<DifferencesPointManager> _pointManager;
    int _allFoundToken = 0;
    float _width = 0;
    float _height = 0;
    std::vector<engine::Ref<DifferencesImageTapSoundPlayer>> _tapSoundPlayerMbs;
    int _targetAmount = 0;
    std::vector<engine::Ref<engine::GameObject>> _imagesGo;
};

class DifferencesGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override;
    engine::Vector2 GetGameFieldPosition() override;

    engine::Ref<DifferencesGameController> _differencesGameController;
    engine::Ref<CameraCalculator> _cameraCalculator;
};

}  // namespace GameScripts::Differences
