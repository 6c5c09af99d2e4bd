/*
 * Builds a rank badge out of layered pictures, a label, a tick sound and a particle burst, and
 * links them to the RankVC it returns. The burst refers to its particle system by template name,
 * so RegisterRankBadgeParts has to run before a burst is played.
 */
#include "app/rank_badge.h"

#include <memory>

#include "app/ui_parts.h"
#include "engine/assets/resources.h"
#include "engine/render/particle_system.h"
#include "shell/ui/rank_vc.h"

namespace app {

using namespace engine;
using namespace app::ui;

void RegisterRankBadgeParts() {
    Templates::Register(kRankBurstParticlesTemplate, [](Transform* parent) {
        GameObject* go = GameObject::Create("RankBurstParticles", parent);
        auto* system = go->AddComponent<ParticleSystem>();
        // Neither looping nor starting by itself, the system plays once for each start it is
        // given.
        system->main().loop = false;
        system->main().playOnAwake = false;
        system->main().startLifetime = 0.8f;
        system->main().startSpeed = 2;
        system->main().gravityModifier = 0.3f;
        return go;
    });
}

Shell::RankVC* MakeRankBadge(Transform* parent, const std::string& name, Vector2 min, Vector2 max) {
    RectTransform* area = Area(name, parent, min, max);
    auto* rank = area->gameObject()->AddComponent<Shell::RankVC>();
    RectTransform* pictures = Area("Pictures", area, {0, 0.28f}, {1, 1});
    // Both pictures are stretched over the same area, so the full one lies exactly on the empty
    // one. They ignore raycasts and let taps through to what is behind.
    auto picture = [&](const char* pictureName) {
        auto* image = Area(pictureName, pictures, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>();
        image->SetPreserveAspect(true);
        image->SetRaycastTarget(false);
        return image;
    };
    // Created before the full picture, since later siblings are drawn on top.
    rank->_emptyImg = picture("EmptyImg");
    Image* full = picture("FullImg");
    // Filling upwards from the bottom, an amount of 0.4 shows the lowest 40 percent of the picture
    // and leaves the empty one visible above.
    full->SetType(Image::Type::Filled);
    full->SetFillMethod(Image::FillMethod::Vertical);
    full->SetFillOrigin(Image::Bottom);
    rank->_fullImg = full;
    rank->_nameLabel = Label(area, "NameLabel", "", 44, {0, 0}, {1, 0.26f});

    auto* tick = area->gameObject()->AddComponent<Rezuvoro::Managers::Sounds::SoundEffectPlayer>();
    tick->soundEffectConfig =
        Resources::LoadConfig<Rezuvoro::Managers::Sounds::SoundConfig>("Sounds/Configs/percent_tick");
    tick->isImportantSound = false;
    rank->_percentTickSoundEffectPlayer = tick;

    GameObject* burstObject = GameObject::Create("Burst", pictures);
    auto* burst = burstObject->AddComponent<Shell::RandomSpritesFillObjectAC>();
    burst->_fillObjectParticlesPrefab = Template{kRankBurstParticlesTemplate};
    burst->_duration = 1;
    burst->_particleCount = 24;
    burst->_particleSizeModifier = 0.6f;
    burst->notDestroyOnEnd = true;
    burst->delayBeforeDestroy = 0;
    // A picture that fails to load is skipped, so the list can hold fewer than two textures or
    // none.
    for (const char* texture : {"UI/star", "UI/sparkle"})
        if (SpritePtr sprite = LoadSprite(texture)) burst->_textures.push_back(sprite->texture);
    // Switched off once its fields are set; it has to be activated to show.
    burstObject->SetActive(false);
    rank->_randomSpritesFillObjectAC = burst;
    return rank;
}

}  // namespace app
