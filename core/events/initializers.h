#pragma once
// Start-up steps: each returns the routine that performs it.

#include "engine/core/routine.h"

namespace Kestrova {

class IInitializer {
public:
    virtual ~IInitializer() = default;
    virtual engine::Routine Initialize() = 0;
};

// Base of start-up step assets. A step that does not override Initialize logs an error when its
// routine runs and ends at once.
class ScriptableInitializer {
public:
    virtual ~ScriptableInitializer() = default;
    virtual engine::Routine Initialize();

protected:
    ScriptableInitializer() = default;
};

}  // namespace Kestrova
