#pragma once
// The figures board: one solid cell per non-zero template value (row 0 on top), as wide as the
// bottom panel unless that would be taller than the room above it; and the drawn grid under the
// cells, one tinted, textured quad per cell in a single mesh.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/grid_spawner.h"

namespace GameScripts::Figures {

class GridSquare : public engine::Component {
public:
    static constexpr float c_boxSize = 0.54f;

    void Start() override;
    void OccupySquare() {
        Occupied = true;
        SquareOccupied.Invoke();
    }
    void DeOccupySquare() { Occupied = false; }

    bool Occupied = false;
    engine::Event<> SquareOccupied;

private:
    engine::Ref<engine::SpriteRenderer> _sr;
};

class FiguresGridSpawner : public Abstractions::AbstractGridSpawner {
public:
    using AbstractGridSpawner::CreateGrid;
    void CreateGrid(const IntMatrix& matrix, IPLaceSpawner* placePanel) override;
    engine::Vector3 GetScale(const IntMatrix& matrix) override;
    // The cell side for a rows x columns board on a panel `panelWidth` wide with `freeHeight`
    // above it.
    static float CellSide(int rows, int columns, float panelWidth, float freeHeight);
    std::vector<GridSquare*> Cells() const;
};

class FiguresMeshGridCreator : public engine::Component, public IMeshGridCreator {
public:
    class MeshGrid {
    public:
        struct Properties {
            engine::Ref<engine::MeshRenderer> meshRenderer;
            engine::TexturePtr cellTexture;
            float cellSize = 1;
            engine::Color color = engine::Color::White();
            int orderInLayer = 0;
        };
        explicit MeshGrid(Properties properties);
        // One quad per cell, each position the cell's lower-left corner.
        void UpdateView(const std::vector<engine::Vector2>& leftDownPositionsOfVisibleCells);
        void UpdateView(const std::vector<engine::Vector3>& leftDownPositionsOfVisibleCells);
        // Fades the whole grid; below 1 it draws at order 0, opaque at its own order.
        void SetAlpha(float alpha);
        float CurrentAlpha() const { return _currentAlpha; }
        const engine::MeshPtr& mesh() const { return _mesh; }

    private:
        engine::Ref<engine::MeshRenderer> _meshRenderer;
        engine::MeshPtr _mesh;
        float _cellSize = 1;
        float _currentAlpha = 0;
        engine::Color _color;
        int _orderInLayer = 0;
    };

    void Create() override;
    const MeshGrid* grid() const { return _defaultGrid.get(); }

    // Editor-set.
    engine::Ref<FiguresGridSpawner> _figuresGridSpawner;
    engine::Ref<engine::MeshRenderer> _defaultGridMF;
    engine::TexturePtr _defaultGridCellTexture;
    engine::Color _defaultColor{1, 1, 1, 0.5f};
    int _orderInLayer = 0;

private:
    float _squareSize = 0;
    engine::Vector2 _startPoint;
    std::unique_ptr<MeshGrid> _defaultGrid;
};

}  // namespace GameScripts::Figures
