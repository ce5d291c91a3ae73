/*
 * Debug-only output: a failed assertion's message, cut to 511 characters, goes to the debug output
 * and stderr before the process aborts.
 */
#include "ClassLib/Trace.h"

#ifdef _DEBUG
#include <cstdio>
#include <cstdlib>

#include "ClassLib/Win32Api.h"

void AfxTraceText(const char* text) { OutputDebugStringA(text); }

void AfxAssertFailed(const char* expression, const char* file, int line) {
  char message[512];
  std::snprintf(message, sizeof message, "%s(%d): assertion failed: %s\n", file, line, expression);
  OutputDebugStringA(message);
  std::fputs(message, stderr);
  std::abort();
}
#endif
