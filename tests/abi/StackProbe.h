// Calls a function with raw 32-bit argument words and measures what the call did to the stack
// pointer: 0 when the function removed its arguments itself (callee-cleans), minus the argument
// bytes when it left them for the caller (C convention).
#pragma once

#include <cstdint>

extern "C" int32_t CallWithStackProbe(const void* function, const uint32_t* words, int32_t count,
                                      int32_t* stackDelta);
