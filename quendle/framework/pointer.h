#pragma once
// Pointer state as the family reads it each frame.

#include "engine/core/math.h"

namespace GameScripts::Pointer {

// Any pointer: none named; a finger id (0 and up) or -1 for the mouse name one.
inline constexpr int kAnyPointer = -1000;

// A finger touches or the left mouse button is held.
bool IsDown();
// That pointer is down: the finger touches (not ending), or for -1 the left mouse button is held;
// kAnyPointer asks IsDown().
bool IsDown(int pointerId);
// Any key, any mouse button or any finger is held.
bool AnyPressHeld();
// The mouse position, or the first touch's when two or more fingers touch, raised by yOffset
// pixels, at depth z, through the main camera; (0, 0, 0) without a camera.
engine::Vector3 WorldPosition(float yOffset, float z);
// The same at the named finger while it touches; otherwise as above.
engine::Vector3 WorldPosition(float yOffset, float z, int pointerId);

}  // namespace GameScripts::Pointer
