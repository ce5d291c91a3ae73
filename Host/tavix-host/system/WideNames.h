#pragma once
// Names inside the host are UTF-8 on every system. Windows takes them as UTF-16 at its boundary:
// every file and process call there goes through the wide-character API with these, so a name
// outside the code page is the name the user typed, not a look-alike.
#include <string>

#ifdef _WIN32
// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD, which no file name holds.
std::wstring Widen(const std::string& text);
// UTF-16 to UTF-8.
std::string Narrow(const std::wstring& text);
#endif
