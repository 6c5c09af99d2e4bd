/*
 * Builds the single-path field from the matrix. Initialize hands the matrix to the shared
 * BuildField, and SpawnGridSquares supplies the per-cell step that sets up cells to cover, the
 * start and holes by their value.
 */
#include "quendle/games/paths_single/paths_single_field.h"


namespace GameScripts::PathsSingle {

void PathsSingleLevelLoader::Load() {
    _levelFolder = CurrentLevelFolder();
    _levelJSON = ReadLevel(_levelFolder + "/levelJSON");
}

void PathSingleFieldSpawner::Initialize(const IntMatrix& matrix) { BuildField(matrix, "PathSingleFieldSpawner"); }

void PathSingleFieldSpawner::SpawnGridSquares(const IntMatrix& matrix) {
    // Cleared first, so that a rebuild from a matrix without a start does not keep the old one.
    _fixedSquare = nullptr;
    SpawnCells(matrix, "PathSingleFieldSpawner", [this](engine::GameObject* go, PathSquare* cell, int v) {
        if (v == c_cellValue) {
            cell->DefaultColor = engine::Color::White();
            cell->SetColor(engine::Color::White());
        } else if (v == c_startValue) {
            cell->Representation = v;
            engine::Log::Info(engine::Format("Repr set: {0}", v));
            // Without a colour table the start still gets a visible colour, the grey fallback.
            cell->DefaultColor = _squareData ? _squareData->ColorOf(v) : PathSquareDataSO::c_fallbackColor;
            cell->SetColor(engine::Color::White());
            if (engine::GameObject* filled = cell->FilledSquare()) {
                filled->SetActive(true);
                // the start shows in its colour, the path's cells in the overlay's own
                if (auto* sr = filled->GetComponent<engine::SpriteRenderer>()) sr->SetColor(cell->DefaultColor);
            }
            cell->IsFixed = true;
            _fixedSquare = go;
        } else {
            // Any value other than 1 or 2 lands here, 0 and 7 alike, and is kept as a hole.
            _emptySquares.emplace_back(go);
        }
    });
}

engine::Vector2 PathsSingleGameFieldParametersGetter::GetGameFieldSize() {
    return Paths::SquareBoardSize(_fieldSpawner.get());
}

}  // namespace GameScripts::PathsSingle
