/*
 * Uses the text already on the object as the key and writes the translation over it. OnEnable and
 * the routine from Start both lead to Localize, and a shared flag lets just the first of them act.
 */
#include "core/localization/localized_text.h"

#include "core/localization/localization_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

namespace Kestrova::Runtime::Localization {

namespace {
bool ManagerReady() {
    LocalizationManager* manager = LocalizationManager::Instance();
    return manager && manager->IsReady();
}

LocalizationManager* ManagerOrReport() {
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager)
        engine::Log::Error(
            "LocalizedText : No LocalizationManager is running; add one to the first scene");
    return manager;
}
}  // namespace

void LocalizedText::OnEnable() {
    // With a table already in, the text changes at once instead of waiting for the routine.
    if (ManagerReady()) Localize();
}

void LocalizedText::Start() {
    StartRoutine(LocalizeWhenReady());
}

engine::Routine LocalizedText::LocalizeWhenReady() {
    co_await engine::WaitUntil([] { return ManagerReady(); });
    Localize();
}

void LocalizedText::Localize() {
    // The first pass overwrites the key, so a second would look up the translation itself. A later
    // language switch therefore leaves this text as it is.
    if (localized_) return;
    localized_ = true;
    LocalizationManager* manager = LocalizationManager::Instance();
    if (auto* text = GetComponent<engine::Text>())
        text->SetText(manager->GetLocalizedValue(text->text()).value_or(""));
    if (auto* label = GetComponent<engine::WorldText>()) {
        label->SetText(manager->GetLocalizedValue(label->text()).value_or(""));
    }
}

std::string LocalizedText::T(std::string_view key) {
    LocalizationManager* manager = ManagerOrReport();
    // Readiness is not checked: before a table is in, the manager answers with the key.
    return manager ? manager->GetLocalizedValue(key).value_or("") : std::string(key);
}

std::string LocalizedText::T_Q(std::string_view key, int qty) {
    LocalizationManager* manager = ManagerOrReport();
    return manager ? manager->GetLocalizedStringWithQtyEnding(key, qty) : std::string(key);
}

}  // namespace Kestrova::Runtime::Localization
