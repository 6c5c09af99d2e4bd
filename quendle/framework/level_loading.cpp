/*
 * Finds a level's folder and panel configuration, parses level text and holds the shared part of
 * the piece factories. A loader's Load takes the folder from CurrentLevelFolder, hands it to
 * LoadPlaceConfig, and its default ReadLevel sends the level text through ParseLevelText before a
 * LevelJsonReader binds the record. The folder comes from LevelTracker's state, so a level must be
 * routed before it is loaded.
 */
#include "quendle/framework/level_loading.h"

#include "engine/platform/json.h"
#include "quendle/framework/level_routing.h"
#include "quendle/framework/scene_search.h"

namespace GameScripts {

void LevelJSONBase::ReadFrom(LevelJsonReader& reader) {
    // An absent key keeps the current value and is no error. A key of the wrong kind is one, and
    // ReadLevelText then rejects the whole record.
    reader.Optional("LevelType", _levelType);
    reader.Optional("AmountOfPlaces", _amountOfPlaces);
}

std::string CurrentLevelFolder() {
    // Type "Weights" with difficulty 3 gives "Levels/Weights/3".
    return engine::Format("Levels/{0}/{1}", LevelTracker::CurrentType(), LevelTracker::Difficulty());
}

std::shared_ptr<const BasePlaceConfigSO> LoadPlaceConfig(const std::string& levelFolder) {
    const std::string own = levelFolder + "/BasePlaceConfigSO";
    if (engine::Resources::Exists(own))
        if (auto config = engine::Resources::LoadConfig<BasePlaceConfigSO>(own)) return config;
    // Also reached when the folder's own asset exists but loads as null.
    const char* fallback = "Default/BasePlaceConfigSO";
    if (engine::Resources::Exists(fallback))
        if (auto config = engine::Resources::LoadConfig<BasePlaceConfigSO>(fallback)) return config;
    engine::Log::Error(engine::Format("[Quendle] AbstractLevelLoader : Neither {0} nor {1} exists; the level has no "
                                      "panel",
                                      own, fallback));
    return nullptr;
}

bool ParseLevelText(const std::string& text, const std::string& context, nlohmann::json& out) {
    std::string error;
    std::optional<nlohmann::json> parsed = engine::json::Parse(text, &error);
    if (!parsed) {
        engine::Log::Error(engine::Format("[Quendle] AbstractLevelLoader : {0} is not JSON ({1}); the kind's fallback "
                                          "level is used",
                                          context, error));
        return false;
    }
    // Assigned only after a successful parse, so a false answer leaves `out` as the caller passed
    // it.
    out = std::move(*parsed);
    return true;
}

AbstractItemSpawner::AbstractItemSpawner(engine::Template itemPrefab,
                                         std::vector<engine::InterfaceRef<IItemPlace>> itemPlaces, const ILevelJSON* lvl,
                                         std::string lvlFolder)
    : _lvl(lvl), _lvlFolder(std::move(lvlFolder)), _itemPlaces(std::move(itemPlaces)), _itemPrefab(std::move(itemPrefab)) {}

AbstractItemSpawner::AbstractItemSpawner(engine::Template itemPrefab,
                                         std::vector<engine::InterfaceRef<IItemPlace>> itemPlaces, const ILevelJSON* lvl,
                                         std::string lvlFolder, std::shared_ptr<const GridConfigSO> placeConfigSo)
    : AbstractItemSpawner(std::move(itemPrefab), std::move(itemPlaces), lvl, std::move(lvlFolder)) {
    // Set in the body because a delegating constructor cannot initialize members in its list.
    _placeConfigSo = std::move(placeConfigSo);
}

void AbstractItemSpawner::Build() {
    CreateItems();
    PlaceItems();
}

engine::GameObject* AbstractItemSpawner::CreateHolder(const std::string& name) const {
    // The first place that still has an object decides the scene; emptied references are skipped.
    for (const auto& place : _itemPlaces)
        if (IItemPlace* p = place.get())
            if (engine::GameObject* go = p->GetGameObject()) return CreateInSceneOf(go, name);
    return nullptr;
}

engine::SpritePtr AbstractItemSpawner::GetSprite(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    if (!engine::Resources::Exists(path)) return nullptr;
    return engine::LoadSprite(path);
}

}  // namespace GameScripts
