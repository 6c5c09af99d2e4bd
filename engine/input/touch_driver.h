#pragma once
// Plays touches into a TestHost: each call injects its events and steps the frames they need,
// so the event system has seen them when it returns. Pressing adds the event system if absent.

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/testing/test_host.h"

namespace engine {
class RectTransform;
}

namespace engine::testing {

// Touch down at `screen` (pixels, origin bottom-left), one frame.
void Press(TestHost& host, Vector2 screen, int finger = 0);
// Moves a pressed finger, one frame.
void MoveTo(TestHost& host, Vector2 screen, int finger = 0);
// Lifts a pressed finger where it is, one frame.
void Release(TestHost& host, int finger = 0);
// The system takes the touch away (no click, no drop), one frame.
void Cancel(TestHost& host, int finger = 0);

// Press, then release: two frames.
void Tap(TestHost& host, Vector2 screen, int finger = 0);
// Press at `from`, `steps` evenly spaced moves ending at `to` (a frame each), release.
void Drag(TestHost& host, Vector2 from, Vector2 to, int steps = 10, int finger = 0);

// Screen pixels of a world point seen by `cam`.
Vector2 WorldToScreen(Vector3 world, Camera* cam = Camera::main());
// Screen pixels of a UI element's centre (after laying out the canvases).
Vector2 CenterOf(RectTransform* rect);

}  // namespace engine::testing
