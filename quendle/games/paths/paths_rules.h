#pragma once
// The drawing rules of the paths kind, and the older rules the single-path kind builds on.
//
// Both listen to the three pointer events of every cell. A press on an end cell starts a line of
// its colour, sliding onto a neighbouring empty cell adds a segment, sliding onto the partner end
// makes the line. A diagonal or skipping slide, crossing another colour or letting go early clears
// the unfinished line; a press on a cell of a made line clears that line.
//
//   PathSquareControllerNew rules(cells, colourTable, engine::Template{"PathsLine"});
//   rules.SubscribeOnMadeLine([&] { TryCompleteLevel(); });

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "quendle/games/paths/paths_board.h"

namespace GameScripts::Paths {

// What both rule sets share: the cells and their wiring, the colour table, the segments, and the
// colour, hit and segment operations.
class PathDrawingBase {
public:
    // Wires every cell's OnClicked, OnEnter and OnUp to the overridable handlers.
    PathDrawingBase(std::vector<PathSquare*> squares, std::shared_ptr<const PathSquareDataSO> squareData,
                    engine::Template linePrefab);
    virtual ~PathDrawingBase();
    PathDrawingBase(const PathDrawingBase&) = delete;
    PathDrawingBase& operator=(const PathDrawingBase&) = delete;

    virtual void MouseOverSquare(PathSquare* square) = 0;
    virtual void MouseDownSquare(PathSquare* square) = 0;
    virtual void MouseUpSquare(PathSquare* square) = 0;
    virtual void Reset() = 0;
    virtual void FillSquare(PathSquare* square) = 0;
    // White for 0, else the table's colour.
    virtual engine::Color GetColor(int representation);
    // The cell whose collider touches a circle of 0.01 units around the point; null when none.
    virtual PathSquare* GetSquareOnPos(engine::Vector3 position);
    // A segment from `from`'s centre to `to`'s, growing in over 0.15 s.
    virtual void CreateLine(PathSquare* from, PathSquare* to);

    std::vector<PathSquare*> Squares() const;
    int SubscribeOnMadeLine(std::function<void()> handler) { return _onMadeLine.Add(std::move(handler)); }
    void UnsubscribeOnMadeLine(int token) { _onMadeLine.Remove(token); }

    // State, for tests.
    const std::vector<engine::Ref<PathLine>>& Lines() const { return _lines; }
    bool IsDrawing() const { return _isDrawing; }
    int CurrentRepresentation() const { return _currentRepresentation; }
    PathSquare* PreviousSquare() const { return _previousSquare.get(); }

protected:
    // Takes every segment starting at `square` off the board; true when there was one.
    bool RemoveSegmentsOf(PathSquare* square);
    // A non-end cell back to empty: default colour, no colour number, not filled, no line; its
    // marker grows back.
    static void ClearCell(PathSquare* square);
    // Clears a cell of a line being taken off (ends keep their colour), forgets its line when
    // `forgetLine`, and takes its segments away; true when it had one.
    bool ClearLineCell(PathSquare* square, bool forgetLine);
    // A line starts at this end cell.
    void StartLine(PathSquare* end);
    // Some cell of the colour belongs to a made line.
    bool ColourIsMade(int representation) const;
    // No line is being drawn any more, and no colour is current.
    void StopDrawing();
    // The line being drawn takes the cell, with a segment from its head; the cell is the head.
    void Extend(PathSquare* square);
    // A press on a cell of a made line: that line is cleared.
    void ClearPressedLine();
    static int Distance(const PathSquare* a, const PathSquare* b);
    static void TapSound();
    static void UnTapSound();
    static void TickSound();

    int _currentRepresentation = 0;
    bool _isDrawing = false;
    std::vector<engine::Ref<PathSquare>> _squares;
    std::shared_ptr<const PathSquareDataSO> _squareData;
    engine::Ref<PathSquare> _currentsStartingSquare;
    engine::Ref<PathSquare> _previousSquare;
    engine::Event<> _onMadeLine;
    engine::Template _linePrefab;
    std::vector<engine::Ref<PathLine>> _lines;

private:
    struct Wiring {
        engine::Ref<PathSquare> square;
        int clicked = 0, entered = 0, up = 0;
    };
    std::vector<Wiring> _wiring;
};

// The rules the paths kind plays by.
class PathSquareControllerNew : public PathDrawingBase {
public:
    PathSquareControllerNew(std::vector<PathSquare*> squares, std::shared_ptr<const PathSquareDataSO> squareData,
                            engine::Template linePrefab);

    void MouseOverSquare(PathSquare* square) override;
    void MouseDownSquare(PathSquare* square) override;
    void MouseUpSquare(PathSquare* square) override;
    // Clears the line of the current colour and line number.
    void Reset() override;
    void FillSquare(PathSquare* square) override;
    // Clears every line.
    void ResetAll();

    int LineNumberCounter() const { return _lineNumber; }

private:
    engine::Ref<PathSquare> _currentSquare;
    int _lineNumber = 1;
    int _currentLineNumber = 0;
};

// The older rules of the same shape; the single-path rules derive from them.
class PathSquareController : public PathDrawingBase {
public:
    PathSquareController(std::vector<PathSquare*> squares, std::shared_ptr<const PathSquareDataSO> squareData,
                         engine::Template linePrefab);

    void MouseOverSquare(PathSquare* square) override;
    void MouseDownSquare(PathSquare* square) override;
    void MouseUpSquare(PathSquare* square) override;
    void Reset() override;
    void FillSquare(PathSquare* square) override;
    // Reset for every cell, whatever its colour.
    void ResetAll();

protected:
    // Marks every non-end cell of the current colour as part of a made line.
    void MarkLine();
    // The cell under the pointer's world position.
    PathSquare* SquareUnderPointer();
    // Clears the cells of the current colour (all cells when `everyColour`).
    void ClearCells(bool everyColour);
};

}  // namespace GameScripts::Paths
