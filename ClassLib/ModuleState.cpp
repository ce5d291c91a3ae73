/*
 * Keeps the module handle in a file-local variable, null until set.
 */
#include "ClassLib/ModuleState.h"

namespace {
HINSTANCE g_instance = nullptr;
}

HINSTANCE AfxModuleInstance() { return g_instance; }

void AfxSetModuleInstance(HINSTANCE instance) { g_instance = instance; }
