/*
 * Connects the tubes manager to the game shell. Start loads a level, gives it to the manager to
 * build, and subscribes to the manager's switch event, which leads to the win test. A restart
 * rebuilds through the same manager and wires the new balls to the shell again. The field getter
 * and the tutorial both read the tubes as they currently stand, so they need a manager that has
 * already built them; without one they fall back to zero sizes or show nothing.
 */
#include "quendle/games/sort/sort_controller.h"

#include <algorithm>
#include <optional>

#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/singletons.h"
#include "quendle/games/sort/sort_rules.h"

namespace GameScripts::Sort {

namespace {

int IgnoreRaycastLayer() {
    const int layer = engine::LayerMask::NameToLayer("Ignore Raycast");
    // A negative number means the name was not found, and layer 2 is used instead.
    return layer >= 0 ? layer : 2;
}

}  // namespace

// ---- field ----

float SortGameFieldParametersGetter::maxContainersVerticalCount() const {
    const SortPlaceContainerManager* manager = _containerManager.get();
    return manager && !manager->GetBottomContainers().empty() ? 2.0f : 1.0f;
}

float SortGameFieldParametersGetter::yPadding() const {
    const SortPlaceContainerManager* manager = _containerManager.get();
    if (!manager) return 0;
    const auto lower = manager->GetBottomContainers();
    const auto tubes = manager->PlaceContainers();
    if (lower.empty() || tubes.empty()) return 0;
    // Centre distance less one tap-area height: centres at 2 and -2 with a height of 3 leave a gap
    // of 1. This relies on the first tube standing in the upper row.
    return tubes.front()->transform()->position().y - lower.front()->transform()->position().y -
           manager->ColliderContainerSize().y;
}

engine::Vector2 SortGameFieldParametersGetter::GetGameFieldSize() {
    const SortPlaceContainerManager* manager = _containerManager.get();
    if (!manager || manager->PlaceContainers().empty()) return {};
    const float rows = maxContainersVerticalCount();
    const int lower = static_cast<int>(manager->GetBottomContainers().size());
    const int count = static_cast<int>(manager->PlaceContainers().size());
    // The longer row sets the width: 5 tubes with 2 of them below give max(3, 2) = 3.
    const float m = static_cast<float>(std::max(count - lower, lower));
    const engine::Vector2 box = manager->ColliderContainerSize();
    const engine::Vector2 picture = manager->SpriteContainerSize();
    // The picture's excess over the tap area is added once, half for each outer edge. Three tubes
    // with padding 0.5, box 1 and picture 1.2 give 1 + 3 + 0.2 = 4.2.
    const float width = (m - 1) * manager->XPadding() + m * box.x + (picture.x - box.x);
    const float height = (rows - 1) * yPadding() + rows * box.y + (picture.y - box.y) + LiftAboveTubes();
    _gameFieldSize = {width, height};
    return _gameFieldSize;
}

float SortGameFieldParametersGetter::LiftAboveTubes() const {
    const SortPlaceContainerManager* manager = _containerManager.get();
    if (!manager || manager->PlaceContainers().empty()) return 0;
    // Heights over a tube's centre, with h a slot's height (the tube's width, the most a ball
    // takes): a full tube's top ball lifted by its own height, and the point above a tube that
    // a moving ball jumps to. The jump's arc rises its power above the higher of the two.
    const float h = manager->ColliderContainerSize().x;
    const int capacity = manager->Lvl.maxPlaces;
    const float lifted = h * (static_cast<float>(capacity - 1) * 0.5f + 1);
    // The division is on integers, so odd capacities round down. With h = 1, capacity 5 gives
    // lifted 3 and arrival 2.5, while capacity 4 gives 2.5 for both.
    const float arrival = h * (static_cast<float>(capacity / 2) + 0.5f);
    // The half slot goes from the ball's centre to its upper edge. What the tube picture already
    // covers is taken off next, and a picture taller than the arc leaves no extra room.
    const float highestTop = std::max(lifted, arrival) + SortPlaceContainer::c_jumpPower + h * 0.5f;
    return std::max(0.0f, highestTop - manager->SpriteContainerSize().y * 0.5f);
}

engine::Vector2 SortGameFieldParametersGetter::GetGameFieldPosition() {
    const SortPlaceContainerManager* manager = _containerManager.get();
    _gameFieldPosition = {};
    if (manager && maxContainersVerticalCount() > 1) {
        const float lowerY = manager->GetBottomContainers().front()->transform()->position().y;
        // The midpoint between the rows: a lower centre at -2, height 3 and gap 1 give -2 + 2 = 0.
        // A single row keeps 0.
        _gameFieldPosition = {0, lowerY + (manager->ColliderContainerSize().y + yPadding()) * 0.5f};
    }
    // The lift adds room at the top only, so the centre moves up by half of it and the lower edge
    // stays in place.
    _gameFieldPosition.y += LiftAboveTubes() * 0.5f;
    return _gameFieldPosition;
}

// ---- tutorial ----

SortTutorial::SortTutorial(engine::GameObject* arrow, std::vector<engine::Vector3> waypoints, float delay)
    : TutorialBase(arrow, std::move(waypoints), delay) {}

// Scales the arrow to _arrowScale and back. The arrow is looked up again after the wait because it
// may be gone by then. The closing wait outlasts the scale back, so a pulse takes 4/3 of the
// delay, about 1.07 seconds at 0.8.
engine::Routine SortTutorial::Pulse(const char* line) {
    if (engine::GameObject* arrow = _arrow.get()) engine::Tween::Scale(arrow->transform(), _arrowScale, _delay / 3);
    co_await engine::WaitForSeconds(_delay / 3);
    engine::Log::Info(line);
    if (engine::GameObject* arrow = _arrow.get())
        engine::Tween::Scale(arrow->transform(), engine::Vector3::One(), _delay / 3);
    co_await engine::WaitForSeconds(_delay);
}

engine::Routine SortTutorial::StartTutorialCor() {
    const size_t n = _waypoints.size();
    if (n < 2) co_return;
    for (size_t i = 1; i < n; ++i) {
        // The pause grows with the index: at a delay of 0.8, waypoint 1 waits 0.8 seconds and
        // waypoint 2 waits 1.6.
        co_await engine::WaitForSeconds(_delay * static_cast<float>(i));
        co_await Pulse("ScalingBack1");
        engine::GameObject* arrow = _arrow.get();
        if (!arrow) co_return;
        engine::Tween::Move(arrow->transform(), _waypoints[i], _delay);
        // Earlier waypoints go straight on to the next. Only the last one, when not stopped, leads
        // to the return trip.
        if (_isStopped || i != n - 1) continue;
        co_await engine::WaitForSeconds(_delay);
        co_await Pulse("ScalingBack2");
        if (!(arrow = _arrow.get())) co_return;
        engine::Tween::Move(arrow->transform(), _waypoints[0], _delay / 3);
        co_await engine::WaitForSeconds(_delay);
        // Repeats by starting a new run and ending this one, so a stop set during the return trip
        // prevents another round.
        if (!_isStopped) StartRun();
        co_return;
    }
}

// ---- controller ----

void SortGameController::Start() {
    if (LevelTracker::IsRandom())
        _level = SortRandomLevelLoader().LevelJSON();
    else
        _level = SortLevelLoader().LevelJSON();
    // Collects each non-zero colour once, in order of appearance: [[1, 2, 1], [2, 1, 2], []] gives
    // 1, 2. The win test later counts the tubes that hold each of them.
    _representations.clear();
    for (const auto& tube : _level.balls)
        for (int id : tube)
            if (id != 0 && std::find(_representations.begin(), _representations.end(), id) == _representations.end())
                _representations.push_back(id);
    if (SortPlaceContainerManager* manager = _containerManager.get()) {
        // The level must be in place before Initialize, which builds the tubes from it.
        manager->Lvl = _level;
        manager->Initialize();
    } else {
        engine::Log::Error("SortGameController : set _containerManager; no tube is built");
    }
    SubscribeWinTest();
    // The balls are gathered before the base Start runs, so that it finds them in _itemsOnPanel.
    TakeBalls();
    AbstractGameController::Start();
}

void SortGameController::TakeBalls() {
    _itemsOnPanel.clear();
    if (SortPlaceContainerManager* manager = _containerManager.get())
        for (SortItem* ball : manager->AllSortItems()) _itemsOnPanel.emplace_back(static_cast<IItem*>(ball));
}

void SortGameController::SubscribeWinTest() {
    SortPlaceContainerManager* manager = _containerManager.get();
    // A non-zero token means already subscribed, so repeated calls do not add a second handler.
    if (!manager || _switchedToken) return;
    // The handler holds a reference it can test, not a bare this, because the event may fire after
    // the controller is gone.
    engine::Ref<SortGameController> self(this);
    _switchedToken = manager->OnSwitched.Add([self] {
        if (self) self->TryCompleteLevel();
    });
}

void SortGameController::UnsubscribeWinTest() {
    if (SortPlaceContainerManager* manager = _containerManager.get()) manager->OnSwitched.Remove(_switchedToken);
    _switchedToken = 0;
}

bool SortGameController::CheckForMatch() {
    SortPlaceContainerManager* manager = _containerManager.get();
    if (!manager || manager->AllSortItems().empty()) return false;
    const std::vector<SortPlaceContainer*> tubes = manager->PlaceContainers();
    for (SortPlaceContainer* tube : tubes)
        if (!tube->AllMatch()) return false;
    // Unmixed tubes are not enough: [1, 1], [1] and [2, 2] each match, yet colour 1 lies in two
    // tubes and the level goes on.
    for (int c : _representations) {
        int holding = 0;
        for (SortPlaceContainer* tube : tubes) holding += tube->HasRepresentation(c) ? 1 : 0;
        if (holding >= 2) return false;
    }
    // A win detaches the test, so later switches do not report the level again. This makes the
    // check change state when it succeeds.
    UnsubscribeWinTest();
    return true;
}

void SortGameController::DisableRaycastTarget() {
    SortPlaceContainerManager* manager = _containerManager.get();
    if (!manager) return;
    for (SortPlaceContainer* tube : manager->PlaceContainers()) {
        tube->gameObject()->SetLayer(IgnoreRaycastLayer());
        for (SortItem* ball : tube->Balls()) ball->Disable();
    }
}

void SortGameController::DisableItems() { AbstractGameController::DisableItems(); }

void SortGameController::DiscardLevel() {
    SortPlaceContainerManager* manager = _containerManager.get();
    if (!manager || levelCompleted()) return;
    manager->Discard();
    // The win test stays detached while the tubes are rebuilt and is attached again once the new
    // board stands.
    UnsubscribeWinTest();
    manager->Initialize();
    SubscribeWinTest();
    // The new balls reach the shell as the first ones did.
    TakeBalls();
    for (const auto& ref : _itemsOnPanel) WireItemToShell(ref.get());
}

void SortGameController::Tutorial() {
    // The tutorial is limited to level numbers below one full cycle.
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle()) return;
    SortPlaceContainerManager* manager = _containerManager.get();
    const std::vector<SortPlaceContainer*> tubes = manager ? manager->PlaceContainers() : std::vector<SortPlaceContainer*>{};
    // The board is copied in the order of tubes, so the indices in the hint move can be used
    // directly on that vector. The colours come from the balls now in the tubes, not from the
    // level record.
    Tubes board;
    for (SortPlaceContainer* tube : tubes) {
        auto& ids = board.emplace_back();
        for (SortItem* ball : tube->Balls()) ids.push_back(ball->Representation);
    }
    const std::optional<SortMove> move = manager ? HintMove(board, manager->Lvl.maxPlaces) : std::nullopt;
    if (!move) {
        engine::Log::Info(engine::Format("SortGameController : Tutorial skipped, no move to show ({0} tubes)",
                                         static_cast<int>(tubes.size())));
        return;
    }
    std::vector<engine::Vector3> waypoints{tubes[static_cast<size_t>(move->from)]->TopBallPos(),
                                           tubes[static_cast<size_t>(move->to)]->TopBallPos()};
    engine::GameObject* arrow = engine::Instantiate(_arrowPrefab, transform());
    if (!arrow) {
        engine::Log::Error("SortGameController : set _arrowPrefab; no tutorial");
        return;
    }
    _tutorial = std::make_shared<SortTutorial>(arrow, std::move(waypoints), c_tutorialDelay);
    _tutorial->StartTutorial();
}

void SortGameController::OnDestroy() {
    // Detached first, while the manager reference can still be used, and before the base class
    // tears down.
    UnsubscribeWinTest();
    AbstractGameController::OnDestroy();
}

}  // namespace GameScripts::Sort
