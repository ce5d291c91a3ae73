/*
 * Moves values between a dialog's members and its controls, one DDX call per control. Each call
 * first checks whether the exchange has failed, then looks its control up through the
 * CDataExchange, which remembers the id so that Fail can put the focus back there. The failed flag
 * is never cleared, so one refusal turns the later calls into no-ops.
 */
#include "ClassLib/DataExchange.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ClassLib/MessageBox.h"
#include "ClassLib/Wnd.h"

namespace {

constexpr int kDoubleDigits = 15;
constexpr const char* kNotANumber = "Please enter a number.";

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits with an optional decimal point (at least one digit), an optional exponent,
// blanks before and after. Nothing else: no hexadecimal, no infinity or NaN by name.
bool ParseDouble(const std::string& text, double* value) {
  std::size_t i = 0, n = text.size();
  while (i < n && Blank(text[i])) ++i;
  const std::size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && Digit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && Digit(text[i])) ++i, ++digits;
  }
  // A sign or a point alone stops here: "-." has no digit.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent counts only when a digit follows: "1e5" is taken whole, but for "1e" i stays on
    // the e and the check for trailing text refuses it.
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && Digit(text[j])) {
      while (j < n && Digit(text[j])) ++j;
      i = j;
    }
  }
  const std::size_t end = i;
  while (i < n && Blank(text[i])) ++i;
  if (i != n) return false;
  *value = std::strtod(text.substr(start, end - start).c_str(), nullptr);
  return true;
}

std::string TextOf(HWND control) {
  const int length = ::GetWindowTextLengthA(control);
  // One more than the length, because GetWindowTextA counts the terminating zero in the size it is
  // given; the resize below drops it again.
  std::string text(std::size_t(length > 0 ? length : 0) + 1, '\0');
  const int got = ::GetWindowTextA(control, &text[0], int(text.size()));
  text.resize(std::size_t(got > 0 ? got : 0));
  return text;
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  m_bEditLastControl = false;
  return m_pDlgWnd->GetDlgItem(id);
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  m_bEditLastControl = true;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl != 0) {
    if (HWND control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
      ::SetFocus(control);
      if (m_bEditLastControl) ::SendMessageA(control, EM_SETSEL, 0, -1);
    }
  }
  m_bFailed = true;
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  if (dx->Failed()) return;
  HWND control = dx->PrepareEditCtrl(id);
  if (!control) {
    dx->Fail();
    return;
  }
  if (!dx->m_bSaveAndValidate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", kDoubleDigits, value);
    ::SetWindowTextA(control, text);
    return;
  }
  double parsed;
  if (!ParseDouble(TextOf(control), &parsed)) {
    AfxMessageBox(kNotANumber);
    dx->Fail();
    return;
  }
  // Reached only with a valid number, so a refused text leaves the member as it was.
  value = parsed;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A dialog may exchange its data many times; finding the control already bound is normal, not a
  // failure.
  if (dx->Failed() || control.m_hWnd) return;
  HWND window = dx->PrepareCtrl(id);
  if (!window || !control.AttachControl(window)) dx->Fail();
}
