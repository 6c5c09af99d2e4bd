/*
 * Runs one figures level from loading to completion. Start picks a loader, lets the spawner build
 * the pieces and starts the CreateGrid routine; once the board stands, OnGridCreated prepares the
 * pieces and only then calls the base Start. From there each piece's OnPlaced event leads to
 * TryCompleteLevel, which judges the board by the Occupied flags of the cells in _gridSquares. The
 * panel must be laid out before the pieces are made, and the cell scale must be known before the
 * pieces are scaled.
 */
#include "quendle/games/figures/figures_game_controller.h"

#include <algorithm>

#include "quendle/framework/level_routing.h"
#include "quendle/framework/level_steps.h"
#include "quendle/framework/screen_metrics.h"

namespace GameScripts::Figures {

namespace {

constexpr const char* kTag = "[Quendle] FiguresGameController : ";
constexpr float kTutorialDelay = 0.8f;

// The first row fixes the column count, so the list must hold at least one row and no later row
// may be longer than the first.
IntMatrix Rows(std::initializer_list<std::initializer_list<int>> rows) {
    IntMatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (int v : row) m.Set(r, c++, v);
        ++r;
    }
    return m;
}

}  // namespace

// Each part is one square inside a 1 x 2 matrix, so two parts cover the template {1, 1} exactly,
// and the two places match the two parts.
FiguresLevelJSON FiguresFileLevelLoader::FallbackLevel() {
    FiguresLevelJSON level;
    level.levelType = "Figures";
    level.amountOfPlaces = 2;
    level.Template = Rows({{1, 1}});
    level.Parts = {Rows({{1, 0}}), Rows({{1, 0}})};
    return level;
}

// Null until Start has set _lvlLoader, because a dynamic_cast of a null pointer gives null;
// callers have to check.
const FiguresLevelJSON* FiguresGameController::level() const {
    const auto* loader = dynamic_cast<const AbstractLevelLoader<FiguresLevelJSON>*>(_lvlLoader.get());
    return loader ? &loader->LevelJSON() : nullptr;
}

const IntMatrix& FiguresGameController::Matrix() const {
    // Static, so the returned reference stays valid when there is no record to refer to.
    static const IntMatrix none;
    const FiguresLevelJSON* record = level();
    return record ? record->Template : none;
}

std::vector<FigureItem*> FiguresGameController::Pieces() const {
    return _spawner ? _spawner->Pieces() : std::vector<FigureItem*>{};
}

void FiguresGameController::Start() {
    FiguresItemPlaceSpawner* panel = _placeSpawnerW.get();
    _placeSpawner = panel;
    // The random loader generates its level and initializes the panel in its constructor, while
    // the file loader needs the Load call. Either way this comes before ItemPlaces is read below.
    if (LevelTracker::IsRandom()) {
        _lvlLoader = std::make_unique<FiguresRandomLevelLoader>(panel);
    } else {
        auto loader = std::make_unique<FiguresFileLevelLoader>();
        loader->Load(panel, LevelTracker::PackToLoad(), LevelTracker::LevelToLoad());
        _lvlLoader = std::move(loader);
    }
    const auto* loader = dynamic_cast<const AbstractLevelLoader<FiguresLevelJSON>*>(_lvlLoader.get());
    std::vector<engine::InterfaceRef<IItemPlace>> places;
    if (panel) places = panel->ItemPlaces();
    // The spawner receives the address of the record inside _lvlLoader, not a copy. As a member
    // declared after _lvlLoader, it is also destroyed before it.
    _spawner = std::make_unique<FiguresItemSpawner>(_itemPrefab, places, &loader->LevelJSON(), loader->LevelFolder(),
                                                    _itemsPlaceConfig);
    _spawner->Build();
    _itemsOnPanel = _spawner->PanelItems();
    _levelComplete = std::make_shared<LevelCompleteBase>();
    StartRoutine(CreateGrid(loader->LevelJSON().Template));
}

// The matrix is taken by value so that the routine owns its copy across the wait; a reference
// could outlive the level record.
engine::Routine FiguresGameController::CreateGrid(IntMatrix matrix) {
    co_await engine::WaitForFixedUpdate{};
    _gridSquares.clear();
    FiguresGridSpawner* grid = _gridSpawner.get();
    if (!grid) {
        engine::Log::Error(std::string(kTag) + "Set _gridSpawner; the level has no board");
        co_return;
    }
    grid->CreateGrid(matrix, _placeSpawnerW.get());
    const engine::Vector3 scale = grid->Scale();
    // An odd column count moves the board half a cell left, an odd row count half a cell up. With
    // 5 columns, 4 rows and a scale of 0.8 the position is (-0.4, 0).
    grid->transform()->SetPosition({-static_cast<float>(matrix.Columns() % 2) * scale.x / 2,
                                    static_cast<float>(matrix.Rows() % 2) * scale.y / 2, 0});
    // Has to be set before OnGridCreated, which runs ApplyScalePass on the same pieces.
    for (FigureItem* piece : Pieces()) piece->ScaleCoef = scale;
    for (GridSquare* cell : grid->Cells()) _gridSquares.emplace_back(cell);
    OnGridCreated();
}

void FiguresGameController::OnGridCreated() {
    engine::Ref<FiguresGameController> self(this);
    const FiguresGridSpawner* grid = _gridSpawner.get();
    const CameraCalculator* calculator = grid ? grid->_cameraCalculator.get() : nullptr;
    engine::RectTransform* topPanel = calculator ? calculator->_topPanel.get() : nullptr;
    for (FigureItem* piece : Pieces()) {
        piece->SetSprites(_sprite);
        piece->SetYMoveOffset(_yMoveOffset);
        piece->SetTopPanel(topPanel);
        // The common square size, before the shell's panel placement takes each piece home.
        piece->ApplyScalePass();
        // The callback tests its Ref before use, so a piece that outlives the controller calls
        // nothing. The token is kept with the piece so that DisablePieces can unsubscribe.
        const int token = piece->OnPlaced.Add([self] {
            if (self) self->TryCompleteLevel();
        });
        _placedTokens.emplace_back(piece, token);
    }
    _boardBuilt = true;
    AbstractGameController::Start();
}

// An empty board is refused first, since none_of is true for an empty range and would report a
// win. A cell that no longer exists counts as uncovered.
bool FiguresGameController::CheckForMatch() {
    engine::Log::Info("Checking");
    if (_gridSquares.empty()) return false;
    return std::none_of(_gridSquares.begin(), _gridSquares.end(),
                        [](const engine::Ref<GridSquare>& cell) { return !cell || !cell->Occupied; });
}

void FiguresGameController::TryCompleteLevel() {
    // The pieces stop at once: nothing may be picked up between the match and the completion.
    if (!levelCompleted() && CheckForMatch()) DisablePieces();
    AbstractGameController::TryCompleteLevel();
}

void FiguresGameController::DisablePieces() {
    for (auto& [piece, token] : _placedTokens)
        if (FigureItem* p = piece.get()) p->OnPlaced.Remove(token);
    // With the list emptied, a later call, such as DisableItems after a match, has nothing left to
    // unsubscribe.
    _placedTokens.clear();
    for (FigureItem* piece : Pieces()) {
        piece->SetIsDisabled(true);
        engine::Transform* root = piece->transform();
        for (int i = 0; i < root->childCount(); ++i) root->GetChild(i)->gameObject()->SetLayer(IgnoreRaycastLayer());
    }
}

void FiguresGameController::DisableItems() {
    DisablePieces();
    AbstractGameController::DisableItems();
}

void FiguresGameController::DiscardLevel() {
    for (FigureItem* piece : Pieces()) {
        piece->RemoveFigureCor();
        piece->SetPosition();
    }
}

void FiguresGameController::Tutorial() {
    // Only level numbers below LevelsCycle get the tutorial.
    if (LevelTracker::LevelToLoad() >= LevelTracker::LevelsCycle()) return;
    const std::vector<FigureItem*> pieces = Pieces();
    FiguresGridSpawner* grid = _gridSpawner.get();
    if (pieces.empty() || !pieces.front()->DefaultPlace() || !grid) return;
    // The arrow's path runs from the first piece's place on the panel to the board.
    std::vector<engine::Vector3> waypoints = {pieces.front()->DefaultPlace()->GetPosition(), grid->transform()->position()};
    engine::GameObject* arrow = engine::Instantiate(_arrowPrefab, gameObject()->transform());
    if (!arrow) return;
    _tutorial = std::make_shared<TutorialBase>(arrow, waypoints, kTutorialDelay);
    _tutorial->StartTutorial();
}

// Three rows and four columns at a pitch of 1.1 give a field of 4.4 by 3.3. Until both references
// are set, the base size is used.
engine::Vector2 FiguresGameFieldParametersGetter::GetGameFieldSize() {
    const FiguresGameController* controller = _figuresGameController.get();
    const FiguresGridSpawner* grid = _gridSpawner.get();
    if (!controller || !grid) return BaseGameFieldParametersGetter::GetGameFieldSize();
    const IntMatrix& m = controller->Matrix();
    // the cell pitch: with gaps between the cells the board is wider than its cells alone
    const engine::Vector2 pitch = grid->offset();
    return {static_cast<float>(m.Columns()) * pitch.x, static_cast<float>(m.Rows()) * pitch.y};
}

}  // namespace GameScripts::Figures
