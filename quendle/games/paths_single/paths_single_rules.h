#pragma once
// The single-path drawing rules: a path from the start cell through edge neighbours, one step
// back when the finger returns to the cell before the last, cleared by a jump or by a release
// before the field is full; OnFormedLine once every cell but the start is on the path.

#include <vector>

#include "quendle/games/paths/paths_rules.h"

namespace GameScripts::PathsSingle {

using Paths::PathSquare;

class PathSingleSquareController : public Paths::PathSquareController {
public:
    // The marker is hidden and takes no further part.
    PathSingleSquareController(std::vector<PathSquare*> squares,
                               std::shared_ptr<const Paths::PathSquareDataSO> squareData, engine::Template linePrefab,
                               PathSquare* marker);

    void MouseOverSquare(PathSquare* square) override;
    void MouseDownSquare(PathSquare* square) override;
    void MouseUpSquare(PathSquare* square) override;
    void Reset() override;
    void FillSquare(PathSquare* square) override;

    // Every cell but the start is on the path.
    bool AllFilled() const;

    int SubscribeOnFormedLine(std::function<void()> handler) { return _onFormedLine.Add(std::move(handler)); }
    void UnsubscribeOnFormedLine(int token) { _onFormedLine.Remove(token); }

    // The path in drawing order, the start first.
    std::vector<PathSquare*> Path() const;

private:
    static void ShowOverlay(PathSquare* square, bool on);

    engine::Ref<PathSquare> _marker;
    engine::Event<> _onFormedLine;
    std::vector<engine::Ref<PathSquare>> _previousSquares;
};

}  // namespace GameScripts::PathsSingle
