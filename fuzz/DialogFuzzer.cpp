// The host's dialog requests in any order with any control number and any double, mixed with what
// a person does in the headless dialog (typing, choosing, moving the focus) and with the dialog's
// destruction and re-creation. The module is linked in whole, entry included, and reached through
// its factory table as a host reaches it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLib/Win32Api.h"
#include "PluginSDK/HostLayouts.h"
#include "PluginSDK/tavixnew/TavixObjDialog.h"
#include "PluginSDK/tavixnew/res/resource.h"

extern "C" int32_t GetInterfaceFunctions(int32_t index, void* table);

namespace {

FactoryTable* g_factory = nullptr;
HWND g_parent = nullptr;
ObjectServices g_services;

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_at < m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  template <typename T>
  T Take() {
    T value{};
    const size_t n = m_size - m_at < sizeof value ? m_size - m_at : sizeof value;
    std::memcpy(&value, m_data + m_at, n);
    m_at += n;
    return value;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

const int kControls[] = {IDC_POINTS,  IDC_DIVISION, IDC_SCALE_X,       IDC_SCALE_Y,        IDC_SCALE_Z,
                         IDC_RAND,    IDC_CHOICE,   IDC_SOLID_PICTURE, IDC_RANDOME_PICTURE};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static uint8_t table[512];
  const uint32_t size = sizeof table;
  const int32_t version = kFactoryVersion;
  std::memcpy(table, &size, 4);
  std::memcpy(table + 4, &version, 4);
  if (GetInterfaceFunctions(0, table) != 0) std::abort();
  g_factory = reinterpret_cast<FactoryTable*>(table);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = HostWindowProc;
  windowClass.lpszClassName = "TavixFuzzHost";
  RegisterClassA(&windowClass);
  g_parent = CreateWindowExA(0, "TavixFuzzHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr, nullptr,
                             nullptr, nullptr);
  if (!g_parent) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  FactoryTable& f = *g_factory;
  void* domes[2] = {f.createObject(&g_services), f.createObject(&g_services)};
  f.initObject(domes[0]);
  f.initObject(domes[1]);
  CPluginDialog* dialog = static_cast<CPluginDialog*>(f.createDialog(g_parent));
  if (!dialog) std::abort();

  for (int step = 0; step < 64 && in.More(); ++step) {
    const uint8_t op = in.Byte();
    void* dome = domes[op & 1];
    const int32_t control = (op & 2) ? kControls[in.Byte() % (sizeof kControls / sizeof *kControls)] : in.Take<int32_t>();
    switch ((op >> 2) % 8) {
      case 0: {  // the host asks for a value description; nothing beyond the 48 bytes is written
        uint8_t info[64];
        std::memset(info, 0xCC, sizeof info);
        const int32_t answer = f.dialogValueInfo(dome, control, reinterpret_cast<ValueInfo*>(info));
        if (answer != 0 && answer != 1 && !(dialog == nullptr && answer == 0)) std::abort();
        for (size_t i = 48; i < sizeof info; ++i) {
          if (info[i] != 0xCC) std::abort();
        }
        break;
      }
      case 1: {  // the host reports a value
        const int32_t answer = f.dialogValueChanged(dome, control, in.Take<double>());
        if (answer != (dialog ? 17 : 0)) std::abort();
        break;
      }
      case 2:
        f.initDialog(dome);
        break;
      case 3:
        if (dialog) {  // a person types into a field
          char text[12];
          for (char& c : text) c = char(in.Byte() % 96 + 32);
          text[sizeof text - 1] = 0;
          text[in.Byte() % sizeof text] = 0;
          SetWindowTextA(GetDlgItem(static_cast<CTavixObjDialog*>(dialog)->m_hWnd, control), text);
        }
        break;
      case 4:
        if (dialog) {  // a person picks a solid with the keyboard
          HWND combo = GetDlgItem(static_cast<CTavixObjDialog*>(dialog)->m_hWnd, IDC_CHOICE);
          SendMessageA(combo, CB_SETCURSEL, WPARAM(int8_t(in.Byte()) % 8), 0);
          SendMessageA(combo, WM_KEYDOWN, (in.Byte() & 1) ? VK_DOWN : VK_UP, 1);
        }
        break;
      case 5:
        if (dialog) SetFocus(GetDlgItem(static_cast<CTavixObjDialog*>(dialog)->m_hWnd, control));
        break;
      case 6:  // the host destroys the dialog, and perhaps makes it again
        if (dialog) {
          if (f.destroyDialog(dialog) != 0) std::abort();
          dialog = nullptr;
        } else {
          dialog = static_cast<CPluginDialog*>(f.createDialog(g_parent));
          if (!dialog) std::abort();
        }
        break;
      case 7: {  // a mouse message over the dialog's surface
        if (dialog) {
          SendMessageA(static_cast<CTavixObjDialog*>(dialog)->m_hWnd, WM_MOUSEMOVE + (in.Byte() % 3),
                       in.Take<uint16_t>(), in.Take<int32_t>());
        }
        break;
      }
    }
  }
  if (dialog) f.destroyDialog(dialog);
  // The domes must still be domes: each saves its 57 bytes.
  for (void* dome : domes) {
    if (f.getSaveSize(dome) != int32_t(kDomeRecordSize)) std::abort();
    f.deleteObject(dome);
  }
  return 0;
}
