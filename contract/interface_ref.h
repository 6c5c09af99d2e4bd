#pragma once
// Weak handles to interfaces of components: the engine's InterfaceRef.

#include "engine/core/ref.h"

namespace Kestrova {

using engine::InterfaceRef;

}  // namespace Kestrova
