/*
 * Start feeds one matrix to both the field spawner and the level model, so views and model
 * describe the same board, and the model's OnWin leads back into TryCompleteLevel. The _won flag
 * then closes the level: a repeated win does nothing and DiscardLevel refuses to restart. A second
 * matrix keeps the start layout for restarts. Methods that touch blocks go through the field
 * spawner's ItemSpawner and return early when either is missing.
 */
#include "quendle/games/unblock/unblock_controller.h"

#include <algorithm>

#include "engine/physics/layers.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/level_routing.h"

namespace GameScripts::Unblock {

void UnblockGameController::Start() {
    _level = UnblockLevelLoader().LevelJSON();
    // The start layout, which DiscardLevel writes back; play works on _level.matrixModified.
    _matrix = _level.matrixModified;
    UnblockFieldSpawner* spawner = _fieldSpawner.get();
    if (spawner && !_level.matrixModified.Empty()) {
        spawner->Initialize(_level.matrixModified);
        // The model points into _level, so a restart has to rewrite the cells in place rather than
        // give the model another matrix.
        _levelModel.Matrix = &_level.matrixModified;
        _itemPresenter = std::make_unique<UnblockMVP::UnblockItemPresenter>(
            _baseGameFieldParametersGetter.get(), spawner->ItemSpawner->ItemViews, spawner->Exit.get(), &_levelModel,
            spawner->offset());
        // The callback checks this reference, so a win raised after the controller is gone does
        // nothing.
        engine::Ref<UnblockGameController> self(this);
        _winToken = _levelModel.OnWin.Add([self] {
            if (self) self->TryCompleteLevel();
        });
    } else if (!spawner) {
        engine::Log::Error("UnblockGameController : set _fieldSpawner; no board is built");
    }
    AbstractGameController::Start();
}

void UnblockGameController::TryCompleteLevel() {
    if (_won) return;
    // Set before the steps below, so a win raised again during them returns at once.
    _won = true;
    engine::Log::Info("Match!");
    if (_itemPresenter) _itemPresenter->Unsubscribe();
    LevelCompleteEffect();
    _levelModel.OnWin.Remove(_winToken);
    AbstractGameController::TryCompleteLevel();
}

void UnblockGameController::LevelCompleteEffect() {
    UnblockFieldSpawner* spawner = _fieldSpawner.get();
    if (!spawner || !spawner->ItemSpawner) return;
    UnblockMVP::UnblockItemView* main = spawner->ItemSpawner->MainItem.get();
    if (!main) return;
    main->IsDisabled = true;
    if (spawner->WallPlacer)
        if (engine::GameObject* walls = spawner->WallPlacer->WallsObject.get()) walls->SetActive(false);
    auto* rb = main->GetComponent<engine::Rigidbody2D>();
    UnblockExit* exit = spawner->Exit.get();
    if (!rb || !exit) return;
    // An impulse moves only a dynamic body; zero gravity keeps the block on a straight line to the
    // exit.
    rb->SetBodyType(engine::RigidbodyType2D::Dynamic);
    rb->SetGravityScale(0);
    const engine::Vector3 d = exit->transform()->position() - main->transform()->position();
    // The push grows with the distance: an exit 2 units to the right gives an impulse of (12, 0),
    // one 4 units away (24, 0).
    rb->AddForce({c_launchImpulse * d.x, c_launchImpulse * d.y}, engine::ForceMode2D::Impulse);
}

void UnblockGameController::DisableRaycastTarget() {
    UnblockFieldSpawner* spawner = _fieldSpawner.get();
    if (!spawner || !spawner->ItemSpawner) return;
    // A negative result, for a layer name that isn't found, becomes layer 0.
    const int layer = std::max(engine::LayerMask::NameToLayer("Ignore Raycast"), 0);
    for (const auto& ref : spawner->ItemSpawner->Blocks) {
        engine::GameObject* block = ref.get();
        if (!block) continue;
        block->SetLayer(layer);
        // Reaches direct children only; deeper objects keep their layer.
        for (int i = 0; i < block->transform()->childCount(); ++i) block->transform()->GetChild(i)->gameObject()->SetLayer(layer);
    }
}

void UnblockGameController::DiscardLevel() {
    if (_won) {
        engine::Log::Info("UnblockGameController : the level is won; nothing to restart");
        return;
    }
    // Cells are copied only between matrices of equal size; the views are reset either way.
    if (_level.matrixModified.Rows() == _matrix.Rows() && _level.matrixModified.Columns() == _matrix.Columns())
        _level.matrixModified.Cells() = _matrix.Cells();
    UnblockFieldSpawner* spawner = _fieldSpawner.get();
    if (spawner && spawner->ItemSpawner)
        for (const auto& ref : spawner->ItemSpawner->ItemViews)
            if (UnblockMVP::UnblockItemView* view = ref.get()) view->Reset();
}

void UnblockGameController::Tutorial() {
    if (LevelTracker::LevelToLoad() > LevelTracker::LevelsCycle()) return;
    UnblockFieldSpawner* spawner = _fieldSpawner.get();
    if (!spawner || !spawner->ItemSpawner) return;
    std::vector<engine::GameObject*> blocks;
    for (const auto& ref : spawner->ItemSpawner->Blocks)
        if (ref) blocks.push_back(ref.get());
    // Blocks at the same x keep their spawn list order, so the index picks the same one each time.
    // With x of 2, -1 and 0, index 0 is the block at -1.
    std::stable_sort(blocks.begin(), blocks.end(), [](engine::GameObject* a, engine::GameObject* b) {
        return a->transform()->position().x < b->transform()->position().x;
    });
    const int index = _tutorialBlockIndexSortedByPositionX;
    if (index < 0 || index >= static_cast<int>(blocks.size())) {
        engine::Log::Info(engine::Format("UnblockGameController : no tutorial, block {0} of {1} does not exist", index,
                                         static_cast<int>(blocks.size())));
        return;
    }
    engine::GameObject* block = blocks[static_cast<size_t>(index)];
    const engine::Vector3 p = block->transform()->position();
    auto* sr = block->GetComponentInChildren<engine::SpriteRenderer>(true);
    // The arrow travels one sprite height: 1.5 with direction (1, 0) ends 1.5 to the right of the
    // block. Without a sprite both points coincide.
    const float d = sr ? sr->bounds().size().y : 0;
    engine::GameObject* arrow = engine::Instantiate(_arrowPrefab, transform());
    if (!arrow) return;
    std::vector<engine::Vector3> points{p, p + engine::Vector3{d * _tutorialDirection.x, d * _tutorialDirection.y, 0}};
    _tutorial = std::make_shared<TutorialBase>(arrow, std::move(points), c_tutorialDelay);
    _tutorial->StartTutorial();
}

void UnblockGameController::OnDestroy() {
    // After a win this is the second Unsubscribe on the same presenter, so that call has to
    // tolerate repeats.
    if (_itemPresenter) _itemPresenter->Unsubscribe();
    AbstractGameController::OnDestroy();
}

}  // namespace GameScripts::Unblock
