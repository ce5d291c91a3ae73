// Debug output. On Windows a debugger collects it; here it is kept for tests to read, and echoed to
// stderr when TAVIX_TRACE is set in the environment.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ClassLib/headless/Headless.h"

namespace {

std::string& Output() {
  static std::string output;
  return output;
}

}  // namespace

extern "C" {

void WINAPI OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  Output() += text;
  static const bool echo = std::getenv("TAVIX_TRACE") != nullptr;
  if (echo) std::fputs(text, stderr);
}

const char* HeadlessDebugOutput() { return Output().c_str(); }

void HeadlessClearDebugOutput() { Output().clear(); }

}  // extern "C"
