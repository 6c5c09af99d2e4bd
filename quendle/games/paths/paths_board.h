#pragma once
// The paths board: the cell (turns pointer events into its own events and carries its drawing
// state), the line segment between two neighbouring cell centres, and the field spawner that lays
// the cells out between the shell's toolbars inside a thin outline.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_handlers.h"
#include "quendle/framework/game_field.h"
#include "quendle/framework/grid_spawner.h"
#include "quendle/games/paths/paths_level.h"

namespace GameScripts::Paths {

class PathSquare : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerUpHandler {
public:
    // Editor-set.
    engine::Ref<engine::SpriteRenderer> _sr;

    engine::GameObject* FilledSquare() const { return _filledSquare.get(); }
    void SetFilledSquare(engine::GameObject* go) { _filledSquare = go; }
    engine::GameObject* Circle() const { return _circle.get(); }
    void SetCircle(engine::GameObject* go) { _circle = go; }

    // A line being drawn or made passes through this (non-end) cell.
    bool IsFilled = false;
    // Colour number; 0 = none.
    int Representation = 0;
    // Number of the made line the cell belongs to; 0 = none.
    int LineNumber = 0;
    // An end cell.
    bool IsFixed = false;
    // Belongs to a made line.
    bool MakesLine = false;
    engine::Color DefaultColor = engine::Color::White();
    int Row = 0;
    int Column = 0;

    engine::Event<PathSquare*> OnEnter;
    engine::Event<PathSquare*> OnClicked;
    engine::Event<PathSquare*> OnUp;

    void Awake() override;
    // A press or an entry over a UI element raises nothing; a release always raises OnUp. One
    // finger draws at a time: from a press until its release, the other fingers' presses, entries
    // and releases raise nothing.
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

    // Same row, column and colour.
    bool Equals(const PathSquare* other) const;
    // The box collider's size in the cell's own units; zero without one.
    engine::Vector2 Size() const;
    void SetColor(engine::Color color);
    engine::Color SpriteColor() const;
    // The colour for half a second, then white.
    void Flick(engine::Color color);

    engine::Ref<engine::GameObject> _filledSquare;
    engine::Ref<engine::GameObject> _circle;

private:
    static bool PointerOverUI();
    // Whether the event's pointer may draw now; a press makes it the drawing one.
    static bool Draws(const engine::PointerEventData& data);
    engine::Routine FlickCor(engine::Color color);

    static constexpr int c_noPointer = -1000;
    // The pointer between its press and its release, on any board.
    static inline int s_drawingPointer = c_noPointer;
};

enum class LineDirection { Up = 0, Down = 1, Left = 2, Right = 3 };
std::string ToText(LineDirection direction);

// A coloured segment from its start cell's centre; its coloured sprite runs up its local y axis.
class PathLine : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> Sr;
    engine::Ref<PathSquare> StartSquare;

    // The second sprite renderer of the object and its children.
    void Awake() override;
    // Down points up the screen, Up down, Left left and Right right.
    void SetDirection(LineDirection direction);
    void SetColor(engine::Color color);
    void DestroyThis();
};

// A grid of PathSquare cells fitted to the whole game area (these boards have no bottom panel)
// and centred on y = 0.
class SquareFieldSpawner : public Abstractions::AbstractGridSpawner {
public:
    // Editor-set.
    std::shared_ptr<const PathSquareDataSO> _squareData;

    engine::Vector3 GetScale(const IntMatrix& matrix) override;
    // Every cell's PathSquare, in creation order.
    std::vector<PathSquare*> Squares() const;

protected:
    // Measures the screen, builds the grid and centres it; false (logged) for an empty matrix.
    bool BuildField(const IntMatrix& matrix, const char* owner);
    // One copy of the cell template per matrix entry, row by row, each listed, given its row and
    // column and scaled, then handed to `setUp` with its value.
    void SpawnCells(const IntMatrix& matrix, const char* owner,
                    const std::function<void(engine::GameObject*, PathSquare*, int value)>& setUp);
};

class PathsFieldSpawner : public SquareFieldSpawner {
public:
    // Editor-set.
    engine::Color _color{1, 1, 1, 0.6f};

    // The end cells, row by row.
    std::vector<engine::Ref<PathSquare>> FixedSquares;

    // Builds the board of the matrix: every cell on screen, end cells in their colours, centred
    // with an outline, colliders filling the pitch. An empty matrix builds nothing.
    void Initialize(const IntMatrix& matrix);
    void SpawnGridSquares(const IntMatrix& matrix) override;
    void CreateOutline();

    engine::LineRenderer* Outline() const { return _outline.get(); }

private:
    engine::Ref<engine::LineRenderer> _outline;
    engine::Color _transparent{0, 0, 0, 0};
};

// The board's size in pitches: columns x the cell pitch, rows x the cell pitch.
class PathsGameFieldParametersGetter : public BaseGameFieldParametersGetter {
public:
    engine::Ref<Abstractions::AbstractGridSpawner> _fieldSpawner;
    engine::Vector2 GetGameFieldSize() override;
};

// The size of a board whose cells are PathSquares: shared by both drawing kinds' getters.
engine::Vector2 SquareBoardSize(const Abstractions::AbstractGridSpawner* spawner);

// Turns the cells' colliders off, so that no pointer event reaches them.
void DisableColliders(const std::vector<PathSquare*>& cells);

}  // namespace GameScripts::Paths
