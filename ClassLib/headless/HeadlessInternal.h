// What the parts of the headless layer share among themselves; not for its users.
#pragma once

#include <cstdint>

#include "ClassLib/headless/ResFile.h"
#include "ClassLib/headless/Win32Types.h"

namespace headless {

// A numbered resource of a registered module, or null.
const ResEntry* FindModuleResource(HINSTANCE module, uint16_t type, uint16_t name);

}  // namespace headless
