/*
 * Runs one round of the balance game, from building the stones to the match. Start loads the
 * level, has the spawner build the stones, wires their drag handlers, subscribes to the pans and
 * puts every stone in the first pan. From then on a pan's OnWeightChanged leads through
 * TryCompleteLevel to ContainerMovementCoroutine, which checks the balance and ends in MoveScales.
 * The pans' own sums are the state that counts: CheckForMatch and MoveScales read them afresh on
 * each call. _matched stops further checks after a win, and _playable blocks them when there are
 * fewer than two pans.
 */
#include "quendle/games/weights/weights_game_controller.h"

#include <cmath>

#include "quendle/framework/level_routing.h"
#include "quendle/framework/level_steps.h"
#include "quendle/games/weights/weights_pans.h"

namespace GameScripts::Weights {

namespace {

constexpr const char* kTag = "[Quendle] WeightsGameController : ";
constexpr float kWait = 0.2f;
constexpr float kRadToDeg = 57.29578f;

}  // namespace

// Skips empty references but keeps the editor's order, which matters: Start fills the first pan,
// and MoveScales ties pans[0] to the left pivot and pans[1] to the right one.
std::vector<WeightsPlaceContainer*> WeightsGameController::Pans() const {
    std::vector<WeightsPlaceContainer*> pans;
    for (const auto& ref : _weightsContainers)
        if (WeightsPlaceContainer* pan = ref.get()) pans.push_back(pan);
    return pans;
}

std::vector<WeightsItem*> WeightsGameController::Stones() const {
    return _spawner ? _spawner->Stones() : std::vector<WeightsItem*>{};
}

// The order matters: the level is loaded before the spawner reads it, stones get their pictures
// before they enter a pan, and the panel is hidden only after its places have positioned and
// scaled the stones.
void WeightsGameController::Start() {
    WeightsPlaceSpawner* panel = _placeSpawnerW.get();
    _placeSpawner = panel;
    _loader.Load(panel, LevelTracker::PackToLoad(), LevelTracker::LevelToLoad());
    std::vector<engine::InterfaceRef<IItemPlace>> panelPlaces;
    if (panel) panelPlaces = panel->ItemPlaces();
    // The spawner keeps a pointer to the loader's level. _loader is declared before _spawner in
    // the class, so it is destroyed after it.
    _spawner = std::make_unique<WeightsItemSpawner>(_itemPrefab, panelPlaces, &_loader.LevelJSON(), _loader.LevelFolder());
    _spawner->Build();
    _itemsOnPanel = _spawner->PanelItems();

    // Summed in double and narrowed once at the end, so rounding does not build up over many
    // fractional weights.
    double total = 0;
    engine::Ref<WeightsGameController> self(this);
    for (WeightsItem* stone : Stones()) {
        const float weight = stone->Weight();
        total += weight;
        StoneWiring wiring;
        wiring.stone = stone;
        wiring.picked = stone->SubscribeOnPicked([self] {
            if (self) self->DisableRaycastTarget();
        });
        wiring.dropped = stone->SubscribeOnDropped([self] {
            if (self) self->SetRaycastTarget();
        });
        // The tokens are kept so that Unwire can detach exactly these two handlers.
        _stoneWiring.push_back(wiring);
        // The fraction is cut off to find the picture: 2.5 becomes 2 and takes entry 1, the
        // picture for weight 2. With five pictures, 5 still takes entry 4, while 5.5 falls through
        // to the template's picture.
        if (weight >= 1 && weight <= static_cast<float>(_weightSprites.size())) {
            stone->SetSprite(_weightSprites[static_cast<size_t>(weight) - 1]);
        } else {
            // the template's picture; measured so that the pans stack the stone by its size
            if (weight < 1)
                engine::Log::Warning(engine::Format("{0}a stone of {1} has no picture of its own", kTag, FormatWeight(weight)));
            auto* sr = stone->_spriteRenderer.get();
            stone->SetSprite(sr ? sr->sprite() : nullptr);
        }
    }
    _allItemsWeight = static_cast<float>(total);

    const std::vector<WeightsPlaceContainer*> pans = Pans();
    _playable = pans.size() >= 2;
    if (!_playable) {
        engine::Log::Error(engine::Format("{0}the balance needs two pans, it has {1}; the level cannot be played", kTag,
                                          static_cast<int>(pans.size())));
    } else {
        // Stones of 1, 2 and 3 on two pans give a target of 3 each.
        _targetWeight = _allItemsWeight / static_cast<float>(pans.size());
        // Subscribed before the stones are placed below, so weight changes raised by that first
        // filling already reach TryCompleteLevel.
        for (WeightsPlaceContainer* pan : pans) {
            pan->OnWeightChanged.Add([self] {
                if (self) self->TryCompleteLevel();
            });
        }
    }
    _levelComplete = std::make_shared<LevelCompleteBase>();
    if (_playable) {
        for (WeightsItem* stone : Stones()) pans.front()->TryPlaceItemInFirstEmptyPlace(stone);
    }
    if (panel) {
        panel->gameObject()->SetActive(false);
        panel->SetPanelSize(0, 0);
    }
    AbstractGameController::Start();
}

void WeightsGameController::Tutorial() {
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle()) return;
    const std::vector<WeightsPlaceContainer*> pans = Pans();
    // Checked before the arrow is instantiated, because both waypoints come from the first two
    // pans.
    if (pans.size() < 2) return;
    std::vector<engine::Vector3> waypoints = {pans[0]->transform()->position(), pans[1]->transform()->position()};
    engine::GameObject* arrow = engine::Instantiate(_arrowPrefab, gameObject()->transform());
    if (!arrow) return;
    _tutorial = std::make_shared<TutorialBase>(arrow, waypoints, 0.8f);
    _tutorial->StartTutorial();
}

void WeightsGameController::TryCompleteLevel() {
    if (_matched || !_playable) return;
    StartRoutine(ContainerMovementCoroutine());
}

// The match is tested before the wait, but MoveScales reads the pans after it, so when several
// changes fall within 0.2 s the scales are drawn from the latest weights.
engine::Routine WeightsGameController::ContainerMovementCoroutine() {
    if (CheckForMatch()) {
        // Set before the wait, so a weight change during it returns early in TryCompleteLevel.
        _matched = true;
        DisableItems();
        co_await engine::WaitForSeconds(kWait);
        engine::Log::Info(std::string(kTag) + "Match!");
        DisableRaycastTarget();
        DisableButtons();
        StartRoutine(LevelComplete());
    } else if (!_matched) {
        co_await engine::WaitForSeconds(kWait);
    }
    MoveScales();
}

bool WeightsGameController::CheckForMatch() {
    std::vector<float> sums;
    for (WeightsPlaceContainer* pan : Pans()) sums.push_back(pan->WeightsInThisContainer());
    return PansBalance(sums, _allItemsWeight);
}

// Makes a slight imbalance visible: 0.51 is drawn as 0.56 and 0.49 as 0.44, while 0.7 is far
// enough from one half to stay 0.7.
float WeightsGameController::DrawnShare(float share) {
    const float f = std::fabs(share - 0.5f);
    if (f >= 0.15f) return share;
    return share >= 0.5f ? f + 0.55f : 0.45f - f;
}

void WeightsGameController::MoveScales() {
    const std::vector<WeightsPlaceContainer*> pans = Pans();
    if (pans.size() < 2) return;
    double sum = 0;
    for (WeightsPlaceContainer* pan : pans) sum += pan->WeightsInThisContainer();
    const float s = static_cast<float>(sum);
    // balanced within the tolerance draws as exactly balanced: a level beam
    const bool balanced = CheckForMatch();
    for (WeightsPlaceContainer* pan : pans) {
        // With nothing in the pans there is no share to compute, and dividing by s would fail;
        // every pan goes back to its default position.
        if (s == 0) {
            pan->SetTargetPos(pan->DefaultPosition());
            continue;
        }
        const float share = balanced ? 1.0f / static_cast<float>(pans.size()) : pan->WeightsInThisContainer() / s;
        const float d = DrawnShare(share);
        const engine::Vector3 local = pan->transform()->localPosition();
        // The offset from the default height is _maxYDiff * (1 - 2d), so the heavier pan sinks. At
        // 0.5, a pan holding everything goes down by 0.5 and an empty one up by 0.5.
        pan->SetTargetPos({local.x, _maxYDiff * (1 - d) - d * _maxYDiff + pan->DefaultPosition().y, local.z});
    }
    // The angle comes from the targets, not the present positions, so it fits the final pose. With
    // targets at (-1, -0.5) and (1, 0.5) it is atan2(1, 2), about 26.6 degrees.
    const engine::Vector3 a = pans[0]->TargetPos();
    const engine::Vector3 b = pans[1]->TargetPos();
    const float angle = std::atan2(b.y - a.y, b.x - a.x) * kRadToDeg;
    const engine::Quaternion rotation = engine::Quaternion::Euler(0, 0, angle);
    if (WeightsRotatingPart* beam = _rotatingPart.get()) {
        beam->SetTargetRotation(rotation);
        beam->SetIsAnimating(true);
    }
    if (WeightsRotatingPartInvisible* copy = _rotatingPartInvisible.get()) {
        // The copy is turned before its pivots are read below, as their positions replace the
        // pans' targets set in the loop above. The angle must therefore be worked out first.
        copy->SetToTargetRotation(rotation);
        engine::Transform* leftPivot = copy->LeftPivot();
        engine::Transform* leftFixer = copy->LeftPivotFixer();
        engine::Transform* rightPivot = copy->RightPivot();
        engine::Transform* rightFixer = copy->RightPivotFixer();
        if (leftPivot && leftFixer) pans[0]->SetTargetPos({leftFixer->position().x, leftPivot->position().y, 0});
        if (rightPivot && rightFixer) pans[1]->SetTargetPos({rightFixer->position().x, rightPivot->position().y, 0});
    }
    // Switched on last, when the pans' final targets are in place.
    for (WeightsPlaceContainer* pan : pans) pan->SetIsAnimating(true);
}

void WeightsGameController::DiscardLevel() {
    engine::Log::Info(std::string(kTag) + "DiscardLevel does nothing: a restart reloads the scene");
}

engine::Routine WeightsGameController::SetScreenTouchedToFalse() {
    co_await engine::WaitForFixedUpdate{};
    _screenTouched = false;
}

// Stones already gone are skipped, and the cleared list makes a second call do nothing.
void WeightsGameController::Unwire() {
    for (StoneWiring& wiring : _stoneWiring) {
        if (WeightsItem* stone = wiring.stone.get()) {
            stone->UnsubscribeOnPicked(wiring.picked);
            stone->UnsubscribeOnDropped(wiring.dropped);
        }
    }
    _stoneWiring.clear();
}

void WeightsGameController::DisableItems() {
    // Without this, a stone dropped after the match would call SetRaycastTarget and undo the
    // DisableRaycastTarget of the completion routine.
    Unwire();
    AbstractGameController::DisableItems();
}

}  // namespace GameScripts::Weights
