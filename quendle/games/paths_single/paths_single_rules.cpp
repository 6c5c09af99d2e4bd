/*
 * Turns pointer presses, moves and releases into one path over the squares. A press on a fixed
 * square starts the path, moves extend it or take back its last cell, and a release on an unfilled
 * board clears it. The order of the path lives in _previousSquares, while each square carries its
 * own fill flags and colour, so the handlers must change both together. The formed-line event is
 * raised from the move and release handlers, once one square at most is left to account for the
 * start.
 */
#include "quendle/games/paths_single/paths_single_rules.h"

#include "quendle/framework/audio.h"
#include "quendle/framework/pointer.h"

namespace GameScripts::PathsSingle {

PathSingleSquareController::PathSingleSquareController(std::vector<PathSquare*> squares,
                                                       std::shared_ptr<const Paths::PathSquareDataSO> squareData,
                                                       engine::Template linePrefab, PathSquare* marker)
    : PathSquareController(std::move(squares), std::move(squareData), std::move(linePrefab)), _marker(marker) {
    if (marker) marker->gameObject()->SetActive(false);
}

// The start is the one square expected to be unfilled: 23 squares need exactly 22 filled. An empty
// board compares 1 with 0 and is not filled.
bool PathSingleSquareController::AllFilled() const {
    int filled = 0;
    const std::vector<PathSquare*> cells = Squares();
    for (PathSquare* cell : cells) filled += cell->IsFilled;
    return filled + 1 == static_cast<int>(cells.size());
}

// References that no longer resolve are skipped, so the result can be shorter than
// _previousSquares.
std::vector<PathSquare*> PathSingleSquareController::Path() const {
    std::vector<PathSquare*> path;
    for (const auto& ref : _previousSquares)
        if (PathSquare* s = ref.get()) path.push_back(s);
    return path;
}

void PathSingleSquareController::ShowOverlay(PathSquare* square, bool on) {
    if (engine::GameObject* filled = square->FilledSquare()) filled->SetActive(on);
}

void PathSingleSquareController::MouseDownSquare(PathSquare* square) {
    TapSound();
    // Set before anything else because Reset clears the squares that carry this colour.
    _currentRepresentation = square->Representation;
    if (square->IsFixed) {
        engine::Log::Info("IsFixed");
        if (ColourIsMade(square->Representation)) {
            engine::Log::Info("Lined sq");
            _currentRepresentation = 0;
            return;
        }
        StartLine(square);
        _previousSquares.clear();
        // The start goes in as the first entry, so that stepping back from the second cell can
        // find it.
        _previousSquares.emplace_back(square);
        return;
    }
    if (square->Representation != 0 && square->MakesLine) {
        engine::Log::Info("Launching reset from mousedown method");
        Reset();
    }
}

void PathSingleSquareController::MouseOverSquare(PathSquare* square) {
    PathSquare* last = _previousSquare.get();
    // Fixed squares, and filled ones met while drawing, skip this block and go on to the win test
    // and the step back.
    if (!square->IsFixed && (!square->IsFilled || !_isDrawing)) {
        if (!_isDrawing) return;
        if (!last) {
            Reset();
            return;
        }
        if (Distance(square, last) > 1) {
            engine::Log::Info("Diaagonal");
            Reset();
            return;
        }
        square->IsFilled = true;
        square->Representation = _currentRepresentation;
        FillSquare(square);
        _previousSquares.emplace_back(square);
        _previousSquare = square;
        return;
    }
    // Tested before the step back, so on a full board returning to an earlier cell raises the
    // event and removes nothing.
    if (AllFilled()) {
        _onFormedLine.Invoke();
        return;
    }
    const std::vector<PathSquare*> path = Path();
    // With path S, A, B, only a return to A removes B; A then becomes the last square. The fixed
    // check keeps the start from being cleared.
    if (path.size() < 2 || !last || last->IsFixed || square != path[path.size() - 2]) return;
    ShowOverlay(last, false);
    last->Representation = 0;
    last->IsFilled = false;
    last->MakesLine = false;
    _previousSquares.pop_back();
    _previousSquare = square;
}

void PathSingleSquareController::MouseUpSquare(PathSquare*) {
    if (SquareUnderPointer()) {
        MarkLine();
        if (AllFilled()) {
            _onFormedLine.Invoke();
            return;
        }
        Reset();
        _currentsStartingSquare = nullptr;
        _isDrawing = false;
        return;
    }
    if (AllFilled())
        _onFormedLine.Invoke();
    else
        Reset();
}

void PathSingleSquareController::Reset() {
    for (PathSquare* cell : Squares()) {
        // Fixed squares keep their colour, so the start survives a reset and can be pressed again.
        if (cell->Representation != _currentRepresentation || cell->IsFixed) continue;
        ShowOverlay(cell, false);
        cell->MakesLine = false;
        cell->IsFilled = false;
        cell->Representation = 0;
    }
    _previousSquares.clear();
    engine::Log::Info("Reset");
    StopDrawing();
}

void PathSingleSquareController::FillSquare(PathSquare* square) {
    ShowOverlay(square, true);
    TickSound();
}

}  // namespace GameScripts::PathsSingle
