#pragma once
// Scenes of the contract's stand-in game.

namespace app {

// "DummyLogicGameScene": a camera, a canvas with the "complete" and "fail" buttons, and a
// listener on the toolbar-button channel.
void RegisterContractScenes();

}  // namespace app
