#pragma once
// Registration of every scene and template of the game.

#include <string>
#include <vector>

namespace app {

void RegisterAll();
// The scene the game opens first.
std::string FirstScene();
// The scenes the command line may name.
std::vector<std::string> SceneNames();

}  // namespace app
