// Debug trace output and debug assertions. Both exist only in debug builds (_DEBUG); in a release
// build they compile to nothing.
#pragma once

#ifdef _DEBUG
// Writes the text to the debug output (OutputDebugString).
void AfxTraceText(const char* text);
// Reports a failed assertion on the debug output, then stops the process, as a debugger would.
[[noreturn]] void AfxAssertFailed(const char* expression, const char* file, int line);

// Every method of a plug-in class opens with its qualified name, for example
// TRACE_METHOD("CTavixFactory::CreateObject").
#define TRACE_METHOD(name) AfxTraceText(name "\n")
#define ASSERT(expression) \
  ((expression) ? (void)0 : AfxAssertFailed(#expression, __FILE__, __LINE__))
#else
#define TRACE_METHOD(name) ((void)0)
#define ASSERT(expression) ((void)0)
#endif
