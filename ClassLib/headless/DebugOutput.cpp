// Debug output. On Windows a debugger collects it; here the most recent output is kept for tests
// to read (at most kKeep bytes, so a long-running debug process does not grow without end), and
// echoed to stderr when TAVIX_TRACE is set in the environment.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ClassLib/headless/Headless.h"

namespace {

constexpr std::size_t kKeep = 1 << 20;

std::string& Output() {
  static std::string output;
  return output;
}

}  // namespace

extern "C" {

void WINAPI OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  std::string& output = Output();
  output += text;
  if (output.size() > kKeep) output.erase(0, output.size() - kKeep / 2);
  static const bool echo = std::getenv("TAVIX_TRACE") != nullptr;
  if (echo) std::fputs(text, stderr);
}

const char* HeadlessDebugOutput() { return Output().c_str(); }

void HeadlessClearDebugOutput() { Output().clear(); }

}  // extern "C"
