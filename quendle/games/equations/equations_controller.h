#pragma once
// Runs one equations level: the level from its file or the generator, the grid and the panel of
// digit tiles, one Equation per row and column that ends in a result. A dropped tile goes to the
// first grid place within reach; the level is won when every equation is right. The first levels
// show an arrow from the tile of the top-left number to the top-left digit place.

#include <memory>
#include <vector>

#include "engine/render/texture.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/level_steps.h"
#include "quendle/games/equations/equations_generator.h"
#include "quendle/games/equations/equations_grid.h"
#include "quendle/games/equations/equations_items.h"
#include "quendle/games/equations/equations_loader.h"

namespace GameScripts::Equations {

// Sends every tile home.
class EquationsDiscard : public AbstractDiscard {
public:
    explicit EquationsDiscard(std::vector<EquationsItem*> tiles);
    void DiscardLevel() override;

private:
    std::vector<engine::Ref<EquationsItem>> _items;
};

// The arrow glides from the tile to the place, shrinks away, comes back unseen and grows again.
class EquationTutorial : public TutorialBase {
public:
    using TutorialBase::TutorialBase;
    engine::Routine StartTutorialCor() override;
};

class EquationsGameController : public Abstractions::AbstractGameController {
public:
    static constexpr float c_tutorialDelay = 0.8f;

    void Start() override;
    void Tutorial() override;
    void DiscardLevel() override;
    bool CheckForMatch() override;
    void DisableItems() override;
    void OnDestroy() override;

    // The tile goes to the first grid place within reach, in row order.
    void OnItemDropped(EquationsItem* tile);

    // State, for tests.
    const EquationsLevelJSON& level() const;
    std::vector<EquationsItem*> Tiles() const;
    // The grid's digit places, row by row.
    std::vector<EquationsItemPlace*> DigitPlaces() const;
    const std::vector<std::shared_ptr<Equation>>& equations() const { return _equations; }
    int TopLeftNumber() const;
    bool generatedLevel() const { return _randomLoader && _randomLoader->generatedLevel(); }

    // Editor-set.
    engine::Ref<EquationsPlacePanelSpawner> _placeSpawnerW;
    engine::Ref<EquationsPlaceInteractiveSpawner> _interactiveSpawner;
    std::shared_ptr<const EquationsPlaceConfigSO> _placeConfigSo;
    std::shared_ptr<const EquationsRandomLevelSO> _randomLevelSo;
    engine::SpritePtr _panelSprite;
    engine::SpritePtr _interactiveSprite;

private:
    struct TileWiring {
        engine::Ref<EquationsItem> tile;
        int picked = 0, dropped = 0;
    };

    void CreateHorizontalEquations();
    void CreateVerticalEquations();
    void Unwire();

    std::unique_ptr<EquationsLevelLoader> _fileLoader;
    std::unique_ptr<EquationsRandomLevelLoader> _randomLoader;
    std::unique_ptr<EquationsItemSpawner> _tileSpawner;
    EquationsGrid _equationsMatrix;
    std::vector<std::shared_ptr<Equation>> _equations;
    std::vector<int> _correctTokens;
    std::vector<TileWiring> _tileWiring;
    engine::Ref<EquationsPlaceContainer> _placeContainer;
};

}  // namespace GameScripts::Equations
