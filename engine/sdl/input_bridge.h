#pragma once
// Feeds window events to the engine's input: the left mouse button acts as one finger, the
// right one as mouse button 1, digit keys as themselves.

#include <SDL.h>

namespace engine::sdl {

// Event positions are Screen pixels with the origin at the top-left, as the window hands them.
void FeedInput(const SDL_Event& event);

}  // namespace engine::sdl
