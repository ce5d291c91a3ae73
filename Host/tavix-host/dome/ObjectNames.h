#pragma once
// The names a host gives new objects: the object type's name mask (a printf pattern such as
// "Tavix%03d") filled with a running number. The mask is the module's text, so it is used as a
// pattern only when it holds exactly one integer conversion and nothing else that printf would read.
#include <string>

// True when mask holds exactly one conversion of the form %[-+ 0#]*[width][.precision](d|i), with
// width and precision of at most two digits, and otherwise only text and "%%".
bool IsSafeNameMask(const std::string& mask);

// mask filled with number when it is safe, else typeName followed by the number ("Tavix7").
// Control characters of the module's text come out as '?'.
std::string ObjectName(const std::string& mask, const std::string& typeName, int number);

// text as it may be printed to a terminal: printable ASCII as it is, a backslash doubled, every other
// byte (control characters, DEL and every byte of a non-ASCII character) as \xNN. For names read
// from files, which may hold anything.
std::string EscapedText(const std::string& text);
