#pragma once
// Registration of every scene and template of the game.

#include <string>

namespace app {

void RegisterAll();
// The scene the game opens first.
std::string FirstScene();

}  // namespace app
