// Message boxes. Nobody is at the screen of a headless process: each box is answered at once with
// IDOK, and its text is kept, so that a test can read what the user would have been told.
#include <string>
#include <vector>

#include "ClassLib/headless/Headless.h"
#include "ClassLib/headless/WindowTable.h"

namespace {

std::vector<std::string>& Texts() {
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

extern "C" {

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR, UINT) {
  Texts().push_back(text ? text : "");
  return IDOK;
}

int HeadlessMessageBoxCount() { return int(Texts().size()); }

const char* HeadlessLastMessageBoxText() { return Texts().empty() ? "" : Texts().back().c_str(); }

void HeadlessClearMessageBoxes() { Texts().clear(); }

}  // extern "C"
