#pragma once
// Reading a level and building its pieces.
//
// A kind's level lives in "Levels/" + type string + "/" + level number: its JSON text
// ("levelJSON") and optionally its panel configuration ("BasePlaceConfigSO", else
// "Default/BasePlaceConfigSO"). The kind's record reads itself with the family's one reader:
//
//   struct WeightsLevelJSON : GameScripts::ILevelJSON {
//       ...LevelType / AmountOfPlaces accessors...
//       std::vector<int> weights;
//       void ReadFrom(GameScripts::LevelJsonReader& r) {
//           r.Optional("levelType", levelType);
//           r.Require("amountOfPlaces", amountOfPlaces);
//           r.Require("weights", weights);
//       }
//   };
//   class WeightsLevelLoader : public GameScripts::AbstractLevelLoader<WeightsLevelJSON> {};
//
//   WeightsLevelLoader loader;
//   loader.Load(placeSpawner, LevelTracker::PackToLoad(), LevelTracker::LevelToLoad());
//
// A level that is missing, does not parse or reads with a shape error is logged and replaced by
// the loader's FallbackLevel() (a default record unless the kind overrides it). Random kinds
// override ReadLevel(path) to generate the record instead.

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "quendle/framework/item_contracts.h"
#include "quendle/framework/level_json.h"

namespace GameScripts {

struct GridConfigSO;

class ILevelLoader {
public:
    virtual ~ILevelLoader() = default;
};

class ILevelJSON {
public:
    virtual ~ILevelJSON() = default;
    virtual const std::string& LevelType() const = 0;
    virtual void SetLevelType(std::string levelType) = 0;
    virtual int AmountOfPlaces() const = 0;
    virtual void SetAmountOfPlaces(int amount) = 0;
};

// A record with just the two common keys, "LevelType" and "AmountOfPlaces".
class LevelJSONBase : public ILevelJSON {
public:
    const std::string& LevelType() const override { return _levelType; }
    void SetLevelType(std::string levelType) override { _levelType = std::move(levelType); }
    int AmountOfPlaces() const override { return _amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { _amountOfPlaces = amount; }
    void ReadFrom(LevelJsonReader& reader);

private:
    std::string _levelType;
    int _amountOfPlaces = 0;
};

// The two members every kind's record has, for records that implement ILevelJSON themselves;
// the record's ReadFrom binds them ("levelType", "amountOfPlaces").
struct LevelJSONFields : ILevelJSON {
    const std::string& LevelType() const override { return levelType; }
    void SetLevelType(std::string type) override { levelType = std::move(type); }
    int AmountOfPlaces() const override { return amountOfPlaces; }
    void SetAmountOfPlaces(int amount) override { amountOfPlaces = amount; }

    std::string levelType;
    int amountOfPlaces = 0;
};

// A level record the loader can read: an ILevelJSON that reads itself.
template <class T>
concept LevelRecord = std::derived_from<T, ILevelJSON> && std::default_initializable<T> &&
                      requires(T& record, LevelJsonReader& reader) { record.ReadFrom(reader); };

// The panel configuration of a level folder, else the default; null (logged) without either.
std::shared_ptr<const BasePlaceConfigSO> LoadPlaceConfig(const std::string& levelFolder);
// "Levels/" + LevelTracker::CurrentType() + "/" + LevelTracker::Difficulty().
std::string CurrentLevelFolder();
// Reads `text` into `record`; false (logged, record untouched) when it does not parse or has a
// shape error.
template <LevelRecord T>
bool ReadLevelText(const std::string& text, const std::string& context, T& record);
bool ParseLevelText(const std::string& text, const std::string& context, nlohmann::json& out);
// Reads `text` as a T; nothing when it does not parse or has a shape error, with the reasons in
// *error (when given), joined by "; ".
template <LevelRecord T>
std::optional<T> DecodeLevelText(const std::string& text, const std::string& context, std::string* error);

template <LevelRecord TLevelJSON>
class AbstractLevelLoader : public ILevelLoader {
public:
    static constexpr const char* c_defaultPlaceConfigPath = "Default/BasePlaceConfigSO";

    virtual ~AbstractLevelLoader() = default;

    // The standard load: the folder, its panel configuration, the level through ReadLevel(path),
    // then the panel of AmountOfPlaces places on placeSpawner (when given). The pack and level
    // numbers are not used.
    void Load(IPLaceSpawner* placeSpawner, int /*packNum*/, int /*levelNum*/) {
        _levelFolder = CurrentLevelFolder();
        _placeConfigSo = LoadPlaceConfig(_levelFolder);
        _levelJSON = ReadLevel(_levelFolder + "/levelJSON");
        _amountOfPlaces = _levelJSON.AmountOfPlaces();
        if (placeSpawner && _placeConfigSo) placeSpawner->Initialize(_placeConfigSo, _amountOfPlaces);
    }

    // The record read from the configuration's level text.
    virtual TLevelJSON ReadLevel(const BasePlaceConfigSO& placeConfig) {
        return ReadLevel(placeConfig.levelJSON);
    }
    // The record read from the text resource at path; FallbackLevel() when it cannot be read.
    virtual TLevelJSON ReadLevel(const std::string& path) {
        std::optional<std::string> text = engine::Resources::LoadText(path);
        TLevelJSON record;
        if (!text) {
            engine::Log::Error(engine::Format("[Quendle] AbstractLevelLoader : No level text at {0}", path));
            return FallbackLevel();
        }
        if (!ReadLevelText(*text, path, record)) return FallbackLevel();
        return record;
    }
    // What a level that cannot be read becomes.
    virtual TLevelJSON FallbackLevel() { return TLevelJSON{}; }

    const TLevelJSON& LevelJSON() const { return _levelJSON; }
    TLevelJSON& LevelJSON() { return _levelJSON; }
    void SetLevelJSON(TLevelJSON level) { _levelJSON = std::move(level); }
    const std::string& LevelFolder() const { return _levelFolder; }
    void SetLevelFolder(std::string folder) { _levelFolder = std::move(folder); }
    int AmountOfPlaces() const { return _amountOfPlaces; }
    void SetAmountOfPlaces(int amount) { _amountOfPlaces = amount; }
    const std::shared_ptr<const BasePlaceConfigSO>& placeConfig() const { return _placeConfigSo; }

protected:
    TLevelJSON _levelJSON;
    std::string _levelFolder;
    int _amountOfPlaces = 0;
    std::shared_ptr<const BasePlaceConfigSO> _placeConfigSo;
};

// Base of the kinds' fluent data builders: each setter stores a value and returns the builder.
//
//   class StoneBuilder : public AbstractModelBuilder<StoneData, StoneBuilder> {
//   public:
//       StoneBuilder& Weight(int w) { _weight = w; return Self(); }
//       std::shared_ptr<StoneData> Build() override;
//   };
template <class TData, class TBuilder>
class AbstractModelBuilder {
public:
    virtual ~AbstractModelBuilder() = default;
    virtual std::shared_ptr<TData> Build() = 0;

protected:
    AbstractModelBuilder() { static_assert(std::is_base_of_v<AbstractModelBuilder, TBuilder>); }
    // The builder itself, as the object the setters return. Taken when a setter runs: during the
    // base's construction the builder is not yet a TBuilder.
    TBuilder& Self() { return static_cast<TBuilder&>(*this); }
};

// Base of the piece factories: CreateItems makes the pieces into PanelItems, PlaceItems puts them
// on their places. Construct, then call Build() (virtual calls do not reach a kind from a
// constructor).
class AbstractItemSpawner {
public:
    AbstractItemSpawner(engine::Template itemPrefab, std::vector<engine::InterfaceRef<IItemPlace>> itemPlaces,
                        const ILevelJSON* lvl, std::string lvlFolder);
    AbstractItemSpawner(engine::Template itemPrefab, std::vector<engine::InterfaceRef<IItemPlace>> itemPlaces,
                        const ILevelJSON* lvl, std::string lvlFolder, std::shared_ptr<const GridConfigSO> placeConfigSo);
    virtual ~AbstractItemSpawner() = default;

    // CreateItems, then PlaceItems.
    void Build();

    const std::vector<engine::InterfaceRef<IItem>>& PanelItems() const { return _panelItems; }
    void SetPanelItems(std::vector<engine::InterfaceRef<IItem>> items) { _panelItems = std::move(items); }

    virtual void PlaceItems() {}
    // The sprite resource folder + "/" + name; null when there is none.
    virtual engine::SpritePtr GetSprite(const std::string& folder, const std::string& name);
    virtual void CreateItems() = 0;

protected:
    // A root object for the pieces in the scene of the spawner's places, which is the kind's;
    // null when no place is left, so nothing needs holding.
    engine::GameObject* CreateHolder(const std::string& name) const;

    std::vector<engine::InterfaceRef<IItem>> _panelItems;
    const ILevelJSON* _lvl = nullptr;
    std::string _lvlFolder;
    std::vector<engine::InterfaceRef<IItemPlace>> _itemPlaces;
    engine::Template _itemPrefab;
    std::shared_ptr<const GridConfigSO> _placeConfigSo;
};

template <LevelRecord T>
std::optional<T> DecodeLevelText(const std::string& text, const std::string& context, std::string* error) {
    nlohmann::json json;
    if (!ParseLevelText(text, context, json)) {
        if (error) *error = "the level text is no JSON";
        return std::nullopt;
    }
    LevelJsonReader reader(json, context);
    T level;
    level.ReadFrom(reader);
    if (!reader.ok()) {
        if (error) {
            error->clear();
            for (const std::string& e : reader.errors()) *error += e + "; ";
        }
        return std::nullopt;
    }
    return level;
}

template <LevelRecord T>
bool ReadLevelText(const std::string& text, const std::string& context, T& record) {
    nlohmann::json json;
    if (!ParseLevelText(text, context, json)) return false;
    LevelJsonReader reader(json, context);
    T read;
    read.ReadFrom(reader);
    if (!reader.ok()) {
        engine::Log::Error(engine::Format("[Quendle] AbstractLevelLoader : {0} has {1} shape error(s); the kind's "
                                          "fallback level is used",
                                          context, static_cast<int>(reader.errors().size())));
        return false;
    }
    record = std::move(read);
    return true;
}

}  // namespace GameScripts
