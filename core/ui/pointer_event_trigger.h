#pragma once
// Hands pointer clicks on its object to a listener list, for code that reacts to taps on a
// graphic that is no button (a popup's background).

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace Kestrova {

class PointerEventTrigger : public engine::Component, public engine::IPointerClickHandler {
  public:
    engine::UIEvent<engine::PointerEventData&> onPointerClick;

    void OnPointerClick(engine::PointerEventData& data) override { onPointerClick.Invoke(data); }
};

}  // namespace Kestrova
