#pragma once
// A small kind built only for the tests, on the framework alone: a row of empty slots on the
// field and a bottom panel with one piece per panel place. Dragging a piece into a slot fills it;
// the level is won when every slot is filled. Each drop counts a turn and reports the turns left.
//
// Its scene is "GameQuendleTestKind"; its level files are written into a temporary assets folder
// by the fixture (TestKindAssets).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/testing/test_host.h"
#include "quendle/framework/abstract_game_controller.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/level_loading.h"
#include "quendle/framework/place_panel.h"
#include "quendle/framework/screen_metrics.h"

namespace quendle_test {

inline constexpr const char* kTypeString = "QuendleTestKind";
inline constexpr const char* kSceneName = "GameQuendleTestKind";
inline constexpr const char* kPieceTemplate = "QuendleTestPiece";
inline constexpr const char* kPlaceTemplate = "QuendleTestPlace";

// A slot that takes one piece.
class TestPlace : public engine::Component, public GameScripts::IItemPlace, public engine::IDropHandler {
public:
    GameScripts::IItem* ItemInPlace() const override { return _item.get(); }
    void SetItemInPlace(GameScripts::IItem* item) override { _item = item; }
    bool IsEmpty() const override { return _isEmpty; }
    void SetIsEmpty(bool empty) override { _isEmpty = empty; }
    bool IsPanelPlace() const override { return _isPanelPlace; }
    void SetIsPanelPlace(bool panel) override { _isPanelPlace = panel; }
    bool IsActive() const override { return _isActive; }
    void SetIsActive(bool active) override { _isActive = active; }
    float Width() const override;
    float Height() const override;
    engine::Vector3 GetPosition() const override { return transform()->position(); }
    engine::GameObject* GetGameObject() const override { return gameObject(); }
    GameScripts::IPlaceContainer* PlaceContainer() const override { return _container; }
    void SetPlaceContainer(GameScripts::IPlaceContainer* container) override { _container = container; }
    void TryPlaceItem(GameScripts::IItem* item) override;
    void RemoveItem() override;
    // A piece dropped here snaps here when it is released.
    void OnDrop(engine::PointerEventData& data) override;

    engine::Event<> placed;

private:
    engine::InterfaceRef<GameScripts::IItem> _item;
    int _pickToken = 0;
    bool _isEmpty = true;
    bool _isPanelPlace = false;
    bool _isActive = true;
    GameScripts::IPlaceContainer* _container = nullptr;
};

class TestPiece : public GameScripts::Abstractions::AbstractItem {
public:
    void SetData() override {}
};

class TestPlaceSpawner : public GameScripts::AbstractPlaceSpawner<GameScripts::AbstractPlaceContainer> {};

struct TestLevelJSON : GameScripts::ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string t) override { levelType = std::move(t); }
    int AmountOfPlaces() const override { return amountOfPlaces; }
    void SetAmountOfPlaces(int n) override { amountOfPlaces = n; }
    void ReadFrom(GameScripts::LevelJsonReader& r) {
        r.Optional("levelType", levelType);
        r.Require("amountOfPlaces", amountOfPlaces);
        r.Require("slots", slots);
        r.Require("turns", turns);
    }
    std::string levelType;
    int amountOfPlaces = 0;
    int slots = 0;
    int turns = 0;
};

class TestLevelLoader : public GameScripts::AbstractLevelLoader<TestLevelJSON> {
public:
    // One slot and one piece, when the level cannot be read.
    TestLevelJSON FallbackLevel() override {
        TestLevelJSON level;
        level.amountOfPlaces = 1;
        level.slots = 1;
        level.turns = 1;
        return level;
    }
};

// The slots' rectangle.
class TestFieldGetter : public GameScripts::BaseGameFieldParametersGetter {
public:
    engine::Vector2 GetGameFieldSize() override { return size; }
    engine::Vector2 GetGameFieldPosition() override { return position; }
    engine::Vector2 size;
    engine::Vector2 position;
};

class TestKindController : public GameScripts::Abstractions::AbstractGameController {
public:
    void Start() override;
    void Tutorial() override;

    const std::vector<engine::Ref<TestPlace>>& slots() const { return _slots; }
    const std::vector<engine::Ref<TestPiece>>& pieces() const { return _pieces; }
    int turnsLeft() const { return _turns; }
    const TestLevelJSON& level() const { return _loader.LevelJSON(); }

    // Editor-set.
    engine::Ref<TestPlaceSpawner> _panel;
    engine::Ref<TestFieldGetter> _field;
    engine::Ref<engine::GameObject> _slotsRoot;
    // Levels below this number get an arrow tutorial.
    int _tutorialBelowLevel = 2;

private:
    TestLevelLoader _loader;
    std::vector<engine::Ref<TestPlace>> _slots;
    std::vector<engine::Ref<TestPiece>> _pieces;
    int _turns = 0;
};

// Registers the kind's templates and scene.
void RegisterTestKind();

// A temporary assets folder with the framework's assets and the test kind's levels; the engine
// reads from it while the object lives.
class TestKindAssets {
public:
    TestKindAssets();
    ~TestKindAssets();
    // Writes Levels/QuendleTestKind/<n>/levelJSON.json and the level's panel configuration.
    void WriteLevel(int number, const std::string& json);
    void WriteFile(const std::string& relative, const std::string& text);
    const std::filesystem::path& root() const { return _root; }

private:
    std::filesystem::path _root;
    std::filesystem::path _previous;
};

// Builds the draw list and saves the offscreen frame as `file` in PUZZLE_SCREENSHOT_DIR (else the
// host's data folder); the saved picture read back, or null when it could not be written.
engine::TexturePtr SaveScreenshot(engine::testing::TestHost& host, const std::string& file);

// The rotation asset of the game with the Weights entry pointing at the test kind.
std::shared_ptr<GameScripts::LevelRotationSO> TestRotation(bool isHaveTurns = true);

}  // namespace quendle_test
