/*
 * Waits for the manager, then sets the editor's picture and, when asked, one found by name on top
 * of it. A picture loaded by address keeps its handle until OnDestroy, because the image goes on
 * showing it.
 */
#include "core/localization/localized_image.h"

#include "core/localization/localization_manager.h"
#include "engine/ui/image.h"

namespace Kestrova::Runtime::Localization {

void LocalizedImage::Start() {
    StartRoutine(Localize());
}

engine::Routine LocalizedImage::Localize() {
    co_await engine::WaitUntil([] {
        LocalizationManager* manager = LocalizationManager::Instance();
        return manager && manager->IsReady();
    });
    engine::Ref<engine::Image> image = GetComponent<engine::Image>();
    if (!image) co_return;
    SystemLanguage language = LocalizationManager::Instance()->CurrentLanguage();
    // No return after this: a picture found by name below replaces this one.
    if (auto it = localizedImages.find(language); it != localizedImages.end())
        image->SetSprite(it->second);
    // A base name of "Logo_" with Russian gives "Logo_ru".
    std::string name = imageBaseName + LanguageIdStringForType(language);
    if (useAddressables) {
        engine::RegisterSpriteLoader();
        // Kept before the wait, so a destruction meanwhile still releases it.
        localizedSprite_ = engine::Addressables::LoadAssetAsync<engine::Sprite>(name);
        co_await localizedSprite_.operation();
        if (!localizedSprite_.succeeded()) {
            localizedSprite_ = {};
            co_return;
        }
        // The image may have gone during the wait; the handle stays set, so OnDestroy still
        // releases the picture.
        if (!image) co_return;
        image->SetEnabled(true);
        image->SetSprite(localizedSprite_.result());
    } else if (useResources) {
        image->SetEnabled(true);
        image->SetSprite(engine::LoadSprite(name));
    }
}

void LocalizedImage::OnDestroy() {
    if (localizedSprite_.valid()) engine::Addressables::Release(localizedSprite_);
    localizedSprite_ = {};
}

}  // namespace Kestrova::Runtime::Localization
