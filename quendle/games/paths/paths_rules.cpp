/*
 * Turns the cells' press, enter and release events into coloured lines. A press picks the current
 * colour and the head of the line, an accepted enter draws a segment from the old head and moves
 * the head on, and reaching the partner end marks the cells and then fires the made-line event.
 * The base holds this state and the cell operations. The newer rules tell lines apart by a number
 * stamped on the cells, the older ones by colour alone. Both resets pick their cells by the
 * current colour, so StopDrawing, which zeroes it, has to come last.
 */
#include "quendle/games/paths/paths_rules.h"

#include <cstdlib>

#include "engine/physics/physics2d.h"
#include "engine/tween/tween.h"
#include "quendle/framework/audio.h"
#include "quendle/framework/pointer.h"

namespace GameScripts::Paths {

namespace {
constexpr float c_segmentGrowTime = 0.15f;
constexpr float c_circleTime = 0.2f;
// A segment is as thick as the cell's local x scale over this: a scale of 0.84 gives 0.2.
constexpr float c_segmentWidthDivider = 4.2f;
constexpr float c_tickVolume = 0.5f;
}  // namespace

// ---- PathDrawingBase ----

PathDrawingBase::PathDrawingBase(std::vector<PathSquare*> squares, std::shared_ptr<const PathSquareDataSO> squareData,
                                 engine::Template linePrefab)
    : _squareData(std::move(squareData)), _linePrefab(std::move(linePrefab)) {
    engine::Log::Info("Contr init");
    for (PathSquare* square : squares) {
        if (!square) continue;
        _squares.emplace_back(square);
        Wiring wiring;
        wiring.square = square;
        // The handlers are virtual, so an event reaches the derived rule set. No cell may fire one
        // before the derived constructor is done.
        wiring.clicked = square->OnClicked.Add([this](PathSquare* s) { MouseDownSquare(s); });
        wiring.entered = square->OnEnter.Add([this](PathSquare* s) { MouseOverSquare(s); });
        wiring.up = square->OnUp.Add([this](PathSquare* s) { MouseUpSquare(s); });
        _wiring.push_back(wiring);
    }
    for (PathSquare* square : squares)
        if (square && square->IsFixed) engine::Log::Info("Fixed");
}

// The handlers capture this object, so they must come off every cell that is still there; a later
// event would otherwise call into freed memory.
PathDrawingBase::~PathDrawingBase() {
    for (Wiring& wiring : _wiring) {
        if (PathSquare* square = wiring.square.get()) {
            square->OnClicked.Remove(wiring.clicked);
            square->OnEnter.Remove(wiring.entered);
            square->OnUp.Remove(wiring.up);
        }
    }
}

// Built anew on each call from the references that still resolve, so callers can loop without null
// checks.
std::vector<PathSquare*> PathDrawingBase::Squares() const {
    std::vector<PathSquare*> squares;
    for (const auto& ref : _squares)
        if (PathSquare* s = ref.get()) squares.push_back(s);
    return squares;
}

engine::Color PathDrawingBase::GetColor(int representation) { return DrawingColor(_squareData.get(), representation); }

PathSquare* PathDrawingBase::GetSquareOnPos(engine::Vector3 position) {
    engine::Collider2D* hit = engine::Physics2D::OverlapCircle({position.x, position.y}, 0.01f);
    return hit ? hit->GetComponent<PathSquare>() : nullptr;
}

void PathDrawingBase::CreateLine(PathSquare* from, PathSquare* to) {
    if (!from || !to) return;
    // A larger Row counts as up. The row test runs last, so it would win over the column if both
    // differed; the rules here pass cells at most one step apart.
    LineDirection direction = LineDirection::Up;
    if (to->Column < from->Column) {
        engine::Log::Info("SetLeft");
        direction = LineDirection::Left;
    } else if (to->Column > from->Column) {
        engine::Log::Info("SetRight");
        direction = LineDirection::Right;
    }
    if (to->Row < from->Row) {
        engine::Log::Info("SetDown");
        direction = LineDirection::Down;
    } else if (to->Row > from->Row) {
        engine::Log::Info("SetUp");
        direction = LineDirection::Up;
    }
    // Without a template only the drawing is skipped. Extend still moves the head, so a line can
    // be finished unseen.
    if (!_linePrefab.valid() || !engine::Templates::Exists(_linePrefab.name)) {
        engine::Log::Error("PathDrawingBase : Set the line template; no segment is drawn");
        return;
    }
    // under the board, so that it goes away with the board's scene
    engine::GameObject* go = engine::Instantiate(_linePrefab, from->transform()->parent());
    go->transform()->SetPosition(from->transform()->position());
    go->transform()->SetRotation(engine::Quaternion::Identity());
    auto* line = go->GetComponent<PathLine>();
    const float d = (to->transform()->position() - from->transform()->position()).Magnitude();
    engine::Log::Info(engine::Format("Distance: {0}", d));
    // The length gets half a width more than the distance between the centres: with x scale 0.84
    // and d = 1, w is 0.2 and the segment grows from 0 to 1.1.
    const float w = from->transform()->localScale().x / c_segmentWidthDivider;
    go->transform()->SetLocalScale({w, 0, 0});
    if (line) line->SetDirection(direction);
    engine::Tween::Scale(go->transform(), engine::Vector3{w, d + w / 2, 0}, c_segmentGrowTime);
    if (line) {
        // RemoveSegmentsOf finds segments by this cell, so each one goes away with the cell it
        // leaves, not the one it reaches.
        line->StartSquare = from;
        line->SetColor(GetColor(from->Representation));
        _lines.emplace_back(line);
    } else {
        engine::Log::Error("PathDrawingBase : The line template has no PathLine");
    }
    // Extend has just given the new cell the line's colour; a non-end cell goes back to its
    // default here, which leaves the colour to the segment.
    for (PathSquare* cell : {from, to})
        if (!cell->IsFixed) cell->SetColor(cell->DefaultColor);
    for (PathSquare* cell : {from, to})
        if (engine::GameObject* circle = cell->Circle())
            engine::Tween::Scale(circle->transform(), engine::Vector3::Zero(), c_circleTime);
}

bool PathDrawingBase::RemoveSegmentsOf(PathSquare* square) {
    bool removed = false;
    // The index moves on only when an entry is kept, since an erase shifts the next one into its
    // place. Entries whose segment is already gone are dropped on the way and do not count as
    // removed.
    for (size_t i = 0; i < _lines.size();) {
        PathLine* line = _lines[i].get();
        if (!line) {
            _lines.erase(_lines.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (line->StartSquare.get() != square) {
            ++i;
            continue;
        }
        engine::Log::Info("Removing line from reset");
        _lines.erase(_lines.begin() + static_cast<std::ptrdiff_t>(i));
        line->DestroyThis();
        removed = true;
    }
    return removed;
}

// LineNumber is left as it is; ClearLineCell zeroes it when the line is to be forgotten.
void PathDrawingBase::ClearCell(PathSquare* square) {
    square->SetColor(square->DefaultColor);
    square->Representation = 0;
    square->IsFilled = false;
    square->MakesLine = false;
    if (engine::GameObject* circle = square->Circle())
        engine::Tween::Scale(circle->transform(), engine::Vector3::One(), c_circleTime);
}

// With forgetLine false an end cell keeps its marks. The older rules can pass false because they
// never mark ends or number cells.
bool PathDrawingBase::ClearLineCell(PathSquare* square, bool forgetLine) {
    if (!square->IsFixed) ClearCell(square);
    if (forgetLine) {
        square->MakesLine = false;
        square->LineNumber = 0;
    }
    return RemoveSegmentsOf(square);
}

// The end is both start and head, so the first slide is measured from it.
void PathDrawingBase::StartLine(PathSquare* end) {
    _isDrawing = true;
    _currentsStartingSquare = end;
    _previousSquare = end;
    _currentRepresentation = end->Representation;
}

// The older rules mark only the cells between the ends, so a pressed end has to look through its
// whole colour.
bool PathDrawingBase::ColourIsMade(int representation) const {
    for (const auto& ref : _squares)
        if (PathSquare* cell = ref.get(); cell && cell->Representation == representation && cell->MakesLine) return true;
    return false;
}

// The head stays set after this, so a handler cannot take a head as proof that a line is being
// drawn; it has to look at _isDrawing, the start or the current colour too.
void PathDrawingBase::StopDrawing() {
    _currentsStartingSquare = nullptr;
    _currentRepresentation = 0;
    _isDrawing = false;
}

// The colour number must be set before FillSquare, which looks the colour up by it, and the old
// head must be read before it is replaced.
void PathDrawingBase::Extend(PathSquare* square) {
    PathSquare* head = _previousSquare.get();
    square->IsFilled = true;
    square->Representation = _currentRepresentation;
    FillSquare(square);
    CreateLine(head, square);
    _previousSquare = square;
}

// The press handler must have copied the pressed cell's colour, and in the newer rules its line
// number, before this call, because Reset chooses its cells by them.
void PathDrawingBase::ClearPressedLine() {
    engine::Log::Info("Launching reset from mousedown method");
    UnTapSound();
    Reset();
}

// Steps along rows plus steps along columns: a side neighbour is 1, while (1,1) to (2,2) is 2, so
// one comparison catches both diagonals and skips.
int PathDrawingBase::Distance(const PathSquare* a, const PathSquare* b) {
    return std::abs(a->Row - b->Row) + std::abs(a->Column - b->Column);
}

void PathDrawingBase::TapSound() { AudioManager::TapSound(); }
void PathDrawingBase::UnTapSound() { AudioManager::UnTapSound(); }
void PathDrawingBase::TickSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTickSound(c_tickVolume);
}

// ---- PathSquareControllerNew ----

PathSquareControllerNew::PathSquareControllerNew(std::vector<PathSquare*> squares,
                                                 std::shared_ptr<const PathSquareDataSO> squareData,
                                                 engine::Template linePrefab)
    : PathDrawingBase(std::move(squares), std::move(squareData), std::move(linePrefab)) {}

// Cells of an unfinished line have number 0, so colour 3 with number 0 means the loose cells of
// colour 3, and colour 3 with number 2 means a made line.
void PathSquareControllerNew::MouseDownSquare(PathSquare* square) {
    _currentRepresentation = square->Representation;
    _currentLineNumber = square->LineNumber;
    if (square->IsFixed) {
        TapSound();
        // With colour 0 current, the Reset on release matches no cell of this made line, so a tap
        // on its end leaves it standing.
        if (square->MakesLine) {
            engine::Log::Info("Lined sq");
            _currentRepresentation = 0;
            return;
        }
        StartLine(square);
        return;
    }
    // A loose cell kept from an earlier release is not cleared here. Its colour and number 0 are
    // now current and there is no start, so the release goes to Reset, which clears it.
    if (square->Representation != 0 && square->MakesLine) ClearPressedLine();
}

void PathSquareControllerNew::MouseOverSquare(PathSquare* square) {
    _currentSquare = square;
    PathSquare* head = _previousSquare.get();
    // With a head of colour 2, entering colour 3 clears the line, while entering an empty cell (0)
    // or more of colour 2 goes on. The head may be left over from an earlier line; if colour 0 is
    // current then, Reset touches uncoloured cells alone.
    if (head && square->Representation != 0 && square->Representation != head->Representation) {
        Reset();
        return;
    }
    if (square->IsFixed) {
        PathSquare* start = _currentsStartingSquare.get();
        if (square == start || square->MakesLine || square->Representation != _currentRepresentation) return;
        engine::Log::Info("Made line");
        // only a line being drawn from its other end is made
        if (!head || !_isDrawing || !start) return;
        if (Distance(square, head) >= 2) {
            engine::Log::Info("Diaagonal");
            Reset();
            return;
        }
        CreateLine(head, square);
        // The counter starts at 1 and is raised first, so the first line made gets number 2. It is
        // never turned back, and 0 stays free to mean no line.
        ++_lineNumber;
        // The line's cells are found by colour and number 0, not by following the path; cells
        // already numbered keep their line.
        for (PathSquare* cell : Squares()) {
            if (cell->Representation == _currentRepresentation && !cell->IsFixed && cell->LineNumber == 0) {
                cell->MakesLine = true;
                cell->LineNumber = _lineNumber;
            }
        }
        for (PathSquare* end : {square, start}) {
            end->MakesLine = true;
            end->LineNumber = _lineNumber;
        }
        // The marks are set before the event, so a handler that looks at the whole board already
        // sees this line as made.
        _onMadeLine.Invoke();
        StopDrawing();
        return;
    }
    // Sliding back onto the line's own cells is ignored and the head stays put, so moving from
    // there to an empty cell two steps from the head clears the line.
    if (square->IsFilled || !_isDrawing || !head) return;
    if (Distance(square, head) >= 2) {
        engine::Log::Info("Diaagonal");
        Reset();
        return;
    }
    Extend(square);
}

void PathSquareControllerNew::MouseUpSquare(PathSquare*) {
    PathSquare* head = _previousSquare.get();
    PathSquare* last = _currentSquare.get();
    PathSquare* start = _currentsStartingSquare.get();
    // After sliding A, B, C the head and the last entered cell are both C, so letting go clears
    // the line. After sliding back to B the last cell is B and the head C, so the cells are kept.
    // A made line has no start left and goes to Reset with colour 0.
    if (head && last && start && head->Representation == last->Representation && !last->Equals(head) &&
        !last->Equals(start)) {
        _isDrawing = false;
        _currentsStartingSquare = nullptr;
        // the next press enters a cell first; with no colour current that entry clears nothing,
        // so the kept cells stay until a tap on them or their end
        _currentRepresentation = 0;
        return;
    }
    Reset();
}

void PathSquareControllerNew::Reset() {
    _currentSquare = nullptr;
    bool removed = false;
    // The call stands left of the || so that it runs for every matching cell; the other way round,
    // clearing would stop at the first removed segment.
    for (PathSquare* cell : Squares())
        if (cell->Representation == _currentRepresentation && cell->LineNumber == _currentLineNumber)
            removed = ClearLineCell(cell, true) || removed;
    StopDrawing();
    if (removed) UnTapSound();
}

void PathSquareControllerNew::ResetAll() {
    for (PathSquare* cell : Squares()) ClearLineCell(cell, true);
    engine::Log::Info("Reset global");
    StopDrawing();
}

void PathSquareControllerNew::FillSquare(PathSquare* square) {
    square->SetColor(GetColor(square->Representation));
    TickSound();
}

// ---- PathSquareController ----

PathSquareController::PathSquareController(std::vector<PathSquare*> squares,
                                           std::shared_ptr<const PathSquareDataSO> squareData,
                                           engine::Template linePrefab)
    : PathDrawingBase(std::move(squares), std::move(squareData), std::move(linePrefab)) {}

void PathSquareController::MouseDownSquare(PathSquare* square) {
    _currentRepresentation = square->Representation;
    engine::Log::Info(engine::Format("MouseDown {0}", _currentRepresentation));
    if (square->IsFixed) {
        engine::Log::Info("IsFixed");
        TapSound();
        // Zeroing the colour keeps later enters from matching an end, and the release returns
        // early because nothing is being drawn.
        if (ColourIsMade(square->Representation)) {
            engine::Log::Info("Lined sq");
            _currentRepresentation = 0;
            return;
        }
        StartLine(square);
        return;
    }
    if (square->Representation != 0 && square->MakesLine) ClearPressedLine();
}

void PathSquareController::MouseOverSquare(PathSquare* square) {
    engine::Log::Info(engine::Format("MouseOver {0}", square->Representation));
    PathSquare* head = _previousSquare.get();
    // An end of another colour or a filled cell passes neither test, so unlike in the newer rules
    // entering it does nothing and the head stays. A following empty cell two or more steps from
    // the head then clears the line.
    if (square->IsFixed && square->Representation == _currentRepresentation &&
        square != _currentsStartingSquare.get() && head) {
        engine::Log::Info("Made line");
        if (Distance(square, head) > 1) {
            engine::Log::Info("Diaagonal");
            Reset();
            return;
        }
        CreateLine(head, square);
        // MarkLine goes by the current colour, so it has to run before StopDrawing.
        MarkLine();
        _onMadeLine.Invoke();
        StopDrawing();
        return;
    }
    if (!square->IsFixed && !square->IsFilled && _isDrawing && head) {
        if (Distance(square, head) > 1) {
            engine::Log::Info("Diaagonal");
            Reset();
            return;
        }
        Extend(square);
    }
}

PathSquare* PathSquareController::SquareUnderPointer() { return GetSquareOnPos(Pointer::WorldPosition(0, 0)); }

void PathSquareController::MouseUpSquare(PathSquare*) {
    // A line finished by sliding has already stopped the drawing, so its release ends here and
    // cannot make or clear it again.
    if (!_isDrawing) return;
    PathSquare* cell = SquareUnderPointer();
    if (cell) engine::Log::Info(engine::Format("MouseUp {0}", cell->Representation));
    PathSquare* head = _previousSquare.get();
    // the release makes a line only from a neighbour of its end, as a slide does
    if (cell && head && cell->IsFixed && cell->Representation == _currentRepresentation &&
        cell != _currentsStartingSquare.get() && Distance(cell, head) == 1) {
        engine::Log::Info("Made line");
        CreateLine(head, cell);
        MarkLine();
        _onMadeLine.Invoke();
        _currentsStartingSquare = nullptr;
        _isDrawing = false;
        return;
    }
    Reset();
}

void PathSquareController::MarkLine() {
    for (PathSquare* cell : Squares())
        if (!cell->IsFixed && cell->Representation == _currentRepresentation) cell->MakesLine = true;
}

void PathSquareController::ClearCells(bool everyColour) {
    for (PathSquare* cell : Squares())
        if (everyColour || cell->Representation == _currentRepresentation) ClearLineCell(cell, false);
}

// Takes every cell of the current colour, made or not, as these rules have no number to tell lines
// apart.
void PathSquareController::Reset() {
    ClearCells(false);
    engine::Log::Info("Reset");
    StopDrawing();
}

// The current colour plays no part in the choice of cells, so this also works in the middle of a
// line.
void PathSquareController::ResetAll() {
    ClearCells(true);
    engine::Log::Info("Reset global");
    StopDrawing();
}

void PathSquareController::FillSquare(PathSquare* square) {
    square->SetColor(GetColor(square->Representation));
    TickSound();
}

}  // namespace GameScripts::Paths
