#include "core/events/singleton_stagelet.h"

namespace Kestrova::Runtime::Singletons::detail {

namespace {
engine::Routine DestroyNextFrame(engine::Ref<engine::GameObject> object) {
    co_await engine::NextFrame{};
    if (object) engine::Destroy(object.get());
}
}  // namespace

void DestroyDuplicate(engine::GameObject* object) {
    object->SetActive(false);
    engine::Engine& e = engine::Engine::Current();
    if (e.InFrame()) {
        engine::Destroy(object);
    } else {
        // Outside a frame Destroy is immediate, which would free the caller while it runs.
        engine::Routines::Start(DestroyNextFrame(object));
    }
}

}  // namespace Kestrova::Runtime::Singletons::detail
