#pragma once
// Replaces the text of the UI text and the world text label on its object (each where present)
// by its translation, once, as soon as the core LocalizationManager is ready.

#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace Kestrova::Runtime::Localization {

class LocalizedText : public engine::Component {
  public:
    void OnEnable() override;
    void Start() override;

    bool localized() const { return localized_; }

    // The manager's GetLocalizedValue ("" for a value that is not a text); without a manager an
    // error and the key.
    static std::string T(std::string_view key);
    // The manager's GetLocalizedStringWithQtyEnding; without a manager an error and the key.
    static std::string T_Q(std::string_view key, int qty);

  private:
    engine::Routine LocalizeWhenReady();
    void Localize();

    bool localized_ = false;
};

}  // namespace Kestrova::Runtime::Localization
