#include "Host/tavix-host/dome/ObjectNames.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return text;
}

}  // namespace

bool IsSafeNameMask(const std::string& mask) {
  int conversions = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '%') continue;
    if (++i < mask.size() && mask[i] == '%') continue;
    while (i < mask.size() && std::strchr("-+ 0#", mask[i]) && mask[i] != '\0') ++i;
    size_t digits = 0;
    while (i < mask.size() && IsDigit(mask[i])) ++i, ++digits;
    if (digits > 2) return false;
    if (i < mask.size() && mask[i] == '.') {
      ++i;
      digits = 0;
      while (i < mask.size() && IsDigit(mask[i])) ++i, ++digits;
      if (digits > 2) return false;
    }
    if (i >= mask.size() || (mask[i] != 'd' && mask[i] != 'i')) return false;
    ++conversions;
  }
  return conversions == 1;
}

std::string ObjectName(const std::string& mask, const std::string& typeName, int number) {
  // A zero inside the mask would end printf's pattern early; such a mask is not used.
  if (mask.find('\0') == std::string::npos && IsSafeNameMask(mask)) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, mask.c_str(), number);
    if (n > 0 && size_t(n) < sizeof buffer) return Printable(buffer);
  }
  return Printable((typeName.empty() ? std::string("Object") : typeName) + std::to_string(number));
}

std::string EscapedText(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}
