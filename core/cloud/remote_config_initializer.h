#pragma once
// A start-up step that enables remote configuration and waits for it for at most loadTimeout
// seconds of frames. As a configuration asset: {"_loadTimeout": 3}.

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "core/events/initializers.h"

namespace Rezuvoro::Managers::ZubFirebase {

class RemoteConfigInitializer : public Kestrova::ScriptableInitializer {
  public:
    float loadTimeout = 3;

    // Meant to run once per app start: what it waited so far is kept.
    engine::Routine Initialize() override;

  private:
    struct Progress {
        bool finishedLoading = false;
        float timeoutCount = 0;
    };
    static bool IsDeveloperMode() { return false; }
    static engine::Routine Run(std::shared_ptr<Progress> progress, float loadTimeout);

    std::shared_ptr<Progress> progress_ = std::make_shared<Progress>();
};

void from_json(const nlohmann::json& j, RemoteConfigInitializer& initializer);

}  // namespace Rezuvoro::Managers::ZubFirebase
