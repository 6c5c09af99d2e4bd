#pragma once
// Pointer state as the family reads it each frame.

#include "engine/core/math.h"

namespace GameScripts::Pointer {

// A finger touches or the left mouse button is held.
bool IsDown();
// Any key, any mouse button or any finger is held.
bool AnyPressHeld();
// The mouse position, or the first touch's when two or more fingers touch, raised by yOffset
// pixels, at depth z, through the main camera; (0, 0, 0) without a camera.
engine::Vector3 WorldPosition(float yOffset, float z);

}  // namespace GameScripts::Pointer
