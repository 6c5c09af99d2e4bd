#pragma once
// Three small plain objects the game controller holds: the level's restart state, the last step
// of a win, and the arrow tutorial of the first levels.

#include <functional>
#include <vector>

#include "engine/core/engine.h"

namespace GameScripts {

class GameSceneController;

class IDiscard {
public:
    virtual ~IDiscard() = default;
    virtual void DiscardLevel() = 0;
};

// A kind's restart state puts its level back to the start; both operations are empty here.
class AbstractDiscard : public IDiscard {
public:
    virtual void SaveLevelData() {}
    void DiscardLevel() override {}
};

class ILevelComplete {
public:
    virtual ~ILevelComplete() = default;
    virtual void CompleteLevel(GameSceneController* gameSceneController) = 0;
};

// Tells the shell through the scene bridge.
class LevelCompleteBase : public ILevelComplete {
public:
    void CompleteLevel(GameSceneController* gameSceneController) override;
};

// An arrow that glides through world points and starts over until EndTutorial (the player's first
// touch). Its routines run on the Coroutiner, owned by the arrow: they stop when the arrow's scene
// goes away.
//
//   _tutorial = std::make_shared<TutorialBase>(arrow, points, 1.0f);
//   _tutorial->StartTutorial();
class TutorialBase {
public:
    // The arrow starts on the first point; at least one point is needed.
    TutorialBase(engine::GameObject* arrow, std::vector<engine::Vector3> waypoints, float delay);
    virtual ~TutorialBase() = default;

    virtual void StartTutorial();
    // Stops the animation, hides the arrow, and raises DidEnd(true) once.
    virtual void EndTutorial();
    // One run of the animation; later runs are started from here until the tutorial stops.
    virtual engine::Routine StartTutorialCor();
    // Hook for kinds that hide buttons while the tutorial runs.
    virtual void SwitchBtns(bool /*activeness*/) {}

    int SubscribeDidEnd(std::function<void(bool)> handler) { return handler ? _didEnd.Add(std::move(handler)) : 0; }
    void UnsubscribeDidEnd(int token) { _didEnd.Remove(token); }

    // Stops the animation without ending the tutorial (its controller is going away).
    void StopRuns();

    engine::GameObject* Finger() const { return _arrow.get(); }
    bool isStopped() const { return _isStopped; }
    const std::vector<engine::Vector3>& waypoints() const { return _waypoints; }

protected:
    // Starts a run on the Coroutiner and keeps its handle; false without a Coroutiner.
    bool StartRun();

    engine::Ref<engine::GameObject> _arrow;
    std::vector<engine::Vector3> _waypoints;
    float _delay = 1;
    std::vector<engine::RoutineHandle> _tutorialCor;
    bool _isStopped = false;

private:
    engine::Event<bool> _didEnd;
    bool _ended = false;
};

// The arrow tutorial with one text per waypoint: the arrow presses at each point while that
// point's text shows. Needs a text for every waypoint.
class TutorialCanvas : public TutorialBase {
public:
    TutorialCanvas(std::vector<engine::Ref<engine::GameObject>> tutTexts, engine::GameObject* arrow,
                   std::vector<engine::Vector3> waypoints, float delay);

    // Text num grows in over 0.3 s, the others shrink away.
    void ShowTutText(int num);
    void EndTutorial() override;
    engine::Routine StartTutorialCor() override;

private:
    engine::Routine Press();

    engine::Vector3 _arrowScale{0.7f, 0.7f, 0};
    std::vector<engine::Ref<engine::GameObject>> _tutTexts;
};

}  // namespace GameScripts
