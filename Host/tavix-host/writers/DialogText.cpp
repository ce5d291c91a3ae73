/*
 * Turns a dialog into text by walking its direct child windows and asking each for its state.
 * Bitmap pictures and combo boxes get their own descriptions; other controls give their quoted
 * window text. A picture is identified by comparing its pixels with the module's bitmap resources,
 * with a search record carried through the enumeration callback.
 */
#include "Host/tavix-host/writers/DialogText.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  // One byte more than the reported length, for the terminator; an empty text still gets a valid
  // buffer.
  std::vector<char> text(size_t(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(window, text.data(), int(text.size()));
  return text.data();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The pixels of a bitmap, or nothing when the handle is not one.
std::vector<uint8_t> Pixels(HBITMAP bitmap, BITMAP* info) {
  *info = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof *info, info) || info->bmWidthBytes <= 0 || info->bmHeight <= 0) return {};
  std::vector<uint8_t> pixels(size_t(info->bmWidthBytes) * size_t(info->bmHeight));
  // A short copy counts as unreadable, so callers see either all the pixels or none.
  if (GetBitmapBits(bitmap, LONG(pixels.size()), pixels.data()) != LONG(pixels.size())) return {};
  return pixels;
}

struct BitmapSearch {
  BITMAP shownInfo;
  std::vector<uint8_t> shown;
  int found = 0;
};

// The picture holds its own copy of the bitmap's handle; the module's bitmap resources are loaded
// one by one and compared with it pixel for pixel.
BOOL CALLBACK CompareBitmap(HMODULE module, LPCSTR, LPSTR name, LONG_PTR param) {
  auto* search = reinterpret_cast<BitmapSearch*>(param);
  HBITMAP candidate = LoadBitmapA(module, name);
  BITMAP info;
  const std::vector<uint8_t> pixels = Pixels(candidate, &info);
  // The pixels are already copied, so each candidate is freed before the next one loads.
  if (candidate) DeleteObject(candidate);
  // Equal bytes alone are not enough: at 32 bits a pixel, 4x2 and 2x4 bitmaps both hold 32 bytes.
  if (!pixels.empty() && info.bmWidth == search->shownInfo.bmWidth && info.bmHeight == search->shownInfo.bmHeight &&
      info.bmBitsPixel == search->shownInfo.bmBitsPixel && pixels == search->shown) {
    search->found = int(ULONG_PTR(name));
    // FALSE ends the enumeration, so the first match is the one reported.
    return FALSE;
  }
  return TRUE;
}

std::string PictureOf(HWND dialog, HWND picture) {
  HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
  if (!shown) return "no bitmap";
  BitmapSearch search;
  search.shown = Pixels(shown, &search.shownInfo);
  if (search.shown.empty()) return "a bitmap that cannot be read";
  HMODULE module = reinterpret_cast<HMODULE>(LONG_PTR(GetWindowLongA(dialog, GWL_HINSTANCE)));
  EnumResourceNamesA(module, RT_BITMAP, CompareBitmap, reinterpret_cast<LONG_PTR>(&search));
  // found stays 0 unless a resource matched.
  return search.found ? "bitmap " + std::to_string(search.found) : "a bitmap that is none of the module's";
}

std::string ComboBoxOf(HWND combo) {
  std::string text = Quoted(WindowText(combo)) + ", items";
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
    // A failed length query is negative and leaves just the terminator, so the item reads as
    // empty.
    std::vector<char> item(size_t(length > 0 ? length : 0) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
    text += std::string(i ? ", " : " ") + Quoted(item.data());
  }
  if (count <= 0) text += " none";
  // The index counts from 0, so "selected 1" is the second item; a negative value means no
  // selection.
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  return text + (selected < 0 ? ", none selected" : ", selected " + std::to_string(selected));
}

}  // namespace

std::string DescribeDialogControls(HWND dialog) {
  std::string out;
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    char className[64] = {};
    GetClassNameA(control, className, sizeof className);
    const DWORD style = DWORD(GetWindowLongA(control, GWL_STYLE));
    std::string state;
    // The low style bits hold one kind of static control, so they are masked and compared whole,
    // not tested as a flag.
    if (strcmp(className, "Static") == 0 && (style & SS_TYPEMASK) == SS_BITMAP) {
      state = PictureOf(dialog, control);
    } else if (strcmp(className, "ComboBox") == 0) {
      state = ComboBoxOf(control);
    } else {
      state = Quoted(WindowText(control));
    }
    // A control without a number of its own has -1 in the template, seen as 0xFFFF or -1.
    char line[96];
    // The cast to short turns 65535 into -1. The longest line takes 72 characters (6 + 2 + 63 +
    // 1), within the buffer.
    std::snprintf(line, sizeof line, "%5d  %-9s ", int(short(GetDlgCtrlID(control))), className);
    out += line + state + (IsWindowVisible(control) ? "" : " (hidden)") + "\n";
  }
  return out;
}
