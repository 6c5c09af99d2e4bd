#pragma once
// The digit tiles and the equations over the grid.
//
// A tile shows its Value; its home is the panel place it was made on. An Equation watches the
// digit places of one row or column: whenever one of them gains or loses a tile it checks itself
// with the kind's rules, colours its result (grey while a place is empty, green when right, red
// when wrong) and raises OnCorrect when right. Each subscription holds the other side weakly and
// is removed when the equation goes, so neither the places nor the equation outlive it.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/world_text.h"
#include "quendle/framework/abstract_item.h"
#include "quendle/framework/level_loading.h"
#include "quendle/games/equations/equations_level.h"
#include "quendle/games/equations/equations_place.h"

namespace GameScripts::Equations {

struct EquationsData : IItemData {
    EquationsData(IItemPlace* defaultPlace, int value) : DefaultPlace(defaultPlace), Value(value) {}
    engine::InterfaceRef<IItemPlace> DefaultPlace;
    int Value = 0;
};

// The tile's fluent data builder. It stands alone: the framework's builder base casts itself to
// the derived type while it is being constructed, which the undefined-behaviour checks refuse.
class EquationsModelBuilder {
public:
    EquationsModelBuilder& SetValue(int value) {
        _value = value;
        return *this;
    }
    EquationsModelBuilder& SetDefaultPlace(IItemPlace* place) {
        _defaultPlace = place;
        return *this;
    }
    std::shared_ptr<EquationsData> Build() const { return std::make_shared<EquationsData>(_defaultPlace, _value); }

private:
    IItemPlace* _defaultPlace = nullptr;
    int _value = 0;
};

class EquationsItem : public Abstractions::AbstractItem {
public:
    // Label from the data's value; current and home place the data's place.
    void SetData() override;
    // The held tile rides above the finger by its own height.
    void OnDrag(engine::PointerEventData* eventData) override;

    // The data's value; 0 without data.
    int Value() const;
    engine::WorldText* Label() const { return dynamic_cast<engine::WorldText*>(_textMesh.get()); }
};

// Makes one tile per panel place, valued by the level's "Digits" in order.
class EquationsItemSpawner : public AbstractItemSpawner {
public:
    using AbstractItemSpawner::AbstractItemSpawner;
    void CreateItems() override;
    std::vector<EquationsItem*> Tiles() const;
};

class Equation : public std::enable_shared_from_this<Equation> {
public:
    static constexpr engine::Color32 c_black{85, 85, 85, 255};
    static constexpr engine::Color32 c_green{42, 203, 126, 255};
    static constexpr engine::Color32 c_red{244, 93, 93, 255};

    // The places of the left side in reading order, the filled place of the result, and the text
    // of the left side ("=" is removed). Call Subscribe once the equation is shared.
    static std::shared_ptr<Equation> Make(std::vector<EquationsItemPlace*> places, EquationsItemPlace* result,
                                          const std::string& equationText);
    ~Equation();

    void CheckIfCorrect();
    // Unsubscribes from every place still there; later changes of the places reach it no more.
    void Dispose();

    bool IsCorrect() const { return _isCorrect; }
    void SetIsCorrect(bool correct) { _isCorrect = correct; }
    const std::string& DefaultText() const { return _defaultEquationString; }
    const std::string& Text() const { return _equationString; }
    int ResultValue() const;
    engine::WorldText* ResultText() const { return _resultText.get(); }
    const std::vector<engine::Ref<EquationsItemPlace>>& Places() const { return _interactivePlaces; }

    engine::Event<> OnCorrect;

private:
    Equation() = default;
    void Subscribe();
    void Colour(engine::Color32 colour);

    bool _isCorrect = false;
    std::vector<engine::Ref<EquationsItemPlace>> _interactivePlaces;
    engine::Ref<EquationsItemPlace> _result;
    engine::Ref<engine::WorldText> _resultText;
    std::string _equationString;
    std::string _defaultEquationString;
    struct Subscription {
        engine::Ref<EquationsItemPlace> place;
        int placed = 0, removed = 0;
    };
    std::vector<Subscription> _subscriptions;
};

}  // namespace GameScripts::Equations
