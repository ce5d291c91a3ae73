/*
 * Converts names between UTF-8 and UTF-16, asking the system for the length first and then filling
 * a string of exactly that size.
 */
#include "Host/tavix-host/system/WideNames.h"

#ifdef _WIN32
#include <windows.h>

std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  // The explicit length leaves the terminator uncounted; a result of 0 means failure and gives an
  // empty string.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], n);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &narrow[0], n, nullptr, nullptr);
  return narrow;
}
#endif
