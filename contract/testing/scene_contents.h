#pragma once
// What a scene holds, to compare before and after a kind was loaded beside it and unloaded:
// every object under its roots, its renderers, and the frame's draw commands.
//
//   const SceneContents before = ContentsOf(shellScene);
//   ...load and unload a kind...
//   EXPECT_EQ(ContentsOf(shellScene), before) << RootNames(shellScene);

#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"

namespace Kestrova::testing {

struct SceneContents {
    size_t objects = 0;
    size_t renderers = 0;
    size_t drawCommands = 0;
    bool operator==(const SceneContents&) const = default;
    friend void PrintTo(const SceneContents& c, std::ostream* os) {
        *os << c.objects << " objects, " << c.renderers << " renderers, " << c.drawCommands << " draw commands";
    }
};

inline void CountContents(engine::Transform* t, SceneContents& out) {
    ++out.objects;
    out.renderers += t->gameObject()->GetComponents<engine::Renderer>().size();
    for (int i = 0; i < t->childCount(); ++i) CountContents(t->GetChild(i), out);
}

inline SceneContents ContentsOf(engine::Scene* scene) {
    SceneContents out;
    for (engine::GameObject* root : scene->GetRootGameObjects()) CountContents(root->transform(), out);
    out.drawCommands = engine::RenderSystem::Get().drawList().commands.size();
    return out;
}

// The names of the scene's roots, for a failure message.
inline std::string RootNames(engine::Scene* scene) {
    std::string names;
    for (engine::GameObject* root : scene->GetRootGameObjects()) names += (names.empty() ? "" : ", ") + root->name();
    return names;
}

}  // namespace Kestrova::testing
