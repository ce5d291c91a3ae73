// The dialog through the loaded module, as a host meets it: the module loaded by the platform's
// loader, reached only through the factory table, its dialog living in a window that this process
// created (the shared headless windows on Linux, user32 under wine). What the directly linked suite
// covers in depth is checked here only where the module boundary could break it: the handles, the
// doubles and ValueInfo records that cross it, and messages between the host's window and the
// module's dialog.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLib/Win32Api.h"
#include "Host/HostKit/ByteStream.h"
#include "Host/HostKit/ModuleLoader.h"
#include "Host/HostKit/ObjectServicesRecorder.h"
#include "Host/HostKit/PluginHost.h"
#include "PluginSDK/tavixnew/res/resource.h"

namespace {

uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

struct HostMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const HostMessage& o) const { return message == o.message && wParam == o.wParam && lParam == o.lParam; }
};
std::vector<HostMessage> g_hostMouse;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
    g_hostMouse.push_back({message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

HINSTANCE HostInstance() {
#ifdef _WIN32
  return GetModuleHandleA(nullptr);
#else
  return nullptr;
#endif
}

// The seven parameters as the module stores them: a byte, then points, platonic, division, scaleX,
// scaleY, scaleZ and rand as little-endian doubles.
enum Field { kPoints, kPlatonic, kDivision, kScaleX, kScaleY, kScaleZ, kRand };

class LoadedDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool registered = [] {
      WNDCLASSA host = {};
      host.lpfnWndProc = HostProc;
      host.hInstance = HostInstance();
      host.lpszClassName = "TavixLoadedTestHost";
      return RegisterClassA(&host) != 0;
    }();
    ASSERT_TRUE(registered);
    std::string error;
    module = PluginHost::Open(DefaultModulePath(), &error);
    ASSERT_TRUE(module) << error;
    factory = &module->Factory();
    first = NewHost();
    second = NewHost();
    ASSERT_TRUE(first && second);
    dome = factory->createObject(services.Table());
    ASSERT_NE(dome, nullptr);
    factory->initObject(dome);
    g_hostMouse.clear();
  }

  void TearDown() override {
    if (factory) {
      if (dialog) {
        EXPECT_EQ(factory->destroyDialog(dialog), 0);
      }
      if (dome) factory->deleteObject(dome);
    }
    for (HWND w : {first, second}) {
      if (w) DestroyWindow(w);
    }
    module.reset();  // unloads the module: the next test starts without a dialog
  }

  static HWND NewHost() {
    return CreateWindowExA(0, "TavixLoadedTestHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 320, 400, nullptr, nullptr,
                           HostInstance(), nullptr);
  }

  // The host holds the dialog by its handle only; its window is the one child of the parent.
  static HWND DialogWindowIn(HWND parent) { return GetWindow(parent, GW_CHILD); }

  std::vector<uint8_t> Record() {
    ByteStream saved;
    factory->saveObject(dome, ByteStream::Write, &saved);
    EXPECT_EQ(saved.m_bytes.size(), 57u);
    return saved.m_bytes;
  }
  double Value(Field f) {
    const std::vector<uint8_t> record = Record();
    double v = 0;
    if (record.size() == 57) std::memcpy(&v, record.data() + 1 + 8 * f, 8);
    return v;
  }
  std::string Text(int id) {
    char text[64] = {};
    GetDlgItemTextA(DialogWindowIn(first), id, text, sizeof text);
    return text;
  }

  ObjectServicesRecorder services;
  std::unique_ptr<PluginHost> module;
  FactoryTable* factory = nullptr;
  HWND first = nullptr, second = nullptr;
  ObjectHandle dome = nullptr;
  DialogHandle dialog = nullptr;
};

TEST_F(LoadedDialog, OneDialogHiddenInTheFirstParentAndANewOneAfterItIsDestroyed) {
  // Before any dialog, every dialog request answers 0 and touches nothing.
  const std::vector<uint8_t> defaults = Record();
  uint8_t buffer[64];
  std::memset(buffer, 0xA5, sizeof buffer);
  ValueInfo* info = reinterpret_cast<ValueInfo*>(buffer);
  EXPECT_EQ(factory->dialogValueInfo(dome, IDC_POINTS, info), 0);
  EXPECT_EQ(factory->dialogValueChanged(dome, IDC_POINTS, 42.0), 0);
  EXPECT_EQ(factory->initDialog(dome), 0);
  for (uint8_t b : buffer) ASSERT_EQ(b, 0xA5);
  EXPECT_EQ(Record(), defaults);

  dialog = factory->createDialog(first);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(factory->createDialog(second), dialog);
  HWND window = DialogWindowIn(first);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), first);
  EXPECT_EQ(GetWindow(window, GW_HWNDNEXT), nullptr) << "one dialog window";
  EXPECT_EQ(DialogWindowIn(second), nullptr);
  EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), LONG(WS_CHILD));
  char text[32] = {};
  GetDlgItemTextA(window, IDC_CHOICE, text, sizeof text);
  EXPECT_STREQ(text, "Tetrahedron");

  EXPECT_EQ(factory->destroyDialog(dialog), 0);
  dialog = nullptr;
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(DialogWindowIn(first), nullptr);
  // The destroyed dialog is forgotten: the requests answer 0 again ...
  EXPECT_EQ(factory->dialogValueChanged(dome, IDC_POINTS, 42.0), 0);
  EXPECT_EQ(factory->dialogValueInfo(dome, IDC_POINTS, info), 0);
  EXPECT_EQ(factory->initDialog(dome), 0);
  for (uint8_t b : buffer) ASSERT_EQ(b, 0xA5);
  EXPECT_EQ(Record(), defaults);
  // ... and the next request makes a new dialog, inside the parent it names.
  dialog = factory->createDialog(second);
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(DialogWindowIn(second), nullptr);
  EXPECT_EQ(DialogWindowIn(first), nullptr);
  EXPECT_EQ(factory->dialogValueChanged(dome, IDC_POINTS, 42.0), 17);
  EXPECT_EQ(Value(kPoints), 42.0);
}

TEST_F(LoadedDialog, ValueRequestsAndChangesReachTheBoundDome) {
  dialog = factory->createDialog(first);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(factory->initDialog(dome), 0);
  // The dome made through createObject and reset by initObject shows its points and division.
  EXPECT_EQ(Text(IDC_POINTS), "15");
  EXPECT_EQ(Text(IDC_DIVISION), "2");

  struct Row {
    int32_t control;
    Field field;
    double reported;  // stored as given: out of range, not rounded
    double minimum, maximum;
    int32_t decimals;
  };
  const Row rows[] = {{IDC_POINTS, kPoints, 150.0, 4.0, 99.0, 0},
                      {IDC_DIVISION, kDivision, 2.75, 0.0, 4.0, 0},
                      {IDC_SCALE_X, kScaleX, -1.0 / 3, -99.0, 99.0, 2},
                      {IDC_SCALE_Y, kScaleY, -0.0, -99.0, 99.0, 2},
                      {IDC_SCALE_Z, kScaleZ, 1e-300, -99.0, 99.0, 2},
                      {IDC_RAND, kRand, 21.5, 0.0, 20.0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE("control " + std::to_string(r.control));
    EXPECT_EQ(factory->dialogValueChanged(dome, r.control, r.reported), 17);
    EXPECT_EQ(Bits(Value(r.field)), Bits(r.reported));
    uint8_t buffer[64];
    std::memset(buffer, 0xA5, sizeof buffer);
    ValueInfo* info = reinterpret_cast<ValueInfo*>(buffer);
    EXPECT_EQ(factory->dialogValueInfo(dome, r.control, info), 1);
    EXPECT_EQ(info->tag, 100);
    EXPECT_EQ(info->version, 1);
    EXPECT_EQ(Bits(info->value), Bits(r.reported));
    EXPECT_EQ(Bits(info->minimum), Bits(r.minimum));
    EXPECT_EQ(Bits(info->maximum), Bits(r.maximum));
    EXPECT_EQ(info->decimals, r.decimals);
    EXPECT_EQ(Bits(info->step), Bits(1.0));
    EXPECT_EQ(info->reserved, 0);
    for (size_t i = sizeof(ValueInfo); i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xA5) << "byte " << i;
  }
  // The dialog's fields keep what the binding showed: the values go to the dome only.
  EXPECT_EQ(Text(IDC_POINTS), "15");

  // Typing in Points, in the module's window from this process, makes the bound dome random; the
  // request about the combo box makes it geodesic on the selected solid again.
  HWND points = GetDlgItem(DialogWindowIn(first), IDC_POINTS);
  SendMessageA(points, EM_SETSEL, 0, -1);
  SendMessageA(points, WM_CHAR, '7', 1);
  EXPECT_EQ(Value(kPlatonic), 99.0);
  SendDlgItemMessageA(DialogWindowIn(first), IDC_CHOICE, CB_SETCURSEL, 3, 0);
  const std::vector<uint8_t> random = Record();
  ValueInfo info;
  std::memset(&info, 0xA5, sizeof info);
  EXPECT_EQ(factory->dialogValueInfo(dome, IDC_CHOICE, &info), 0);
  EXPECT_EQ(Bits(info.value), 0xA5A5A5A5A5A5A5A5ull) << "no value for the combo box";
  EXPECT_EQ(Bits(info.minimum), Bits(4.0));
  EXPECT_EQ(Bits(info.maximum), Bits(50.0));
  EXPECT_EQ(Value(kPlatonic), 3.0);
  std::vector<uint8_t> expected = random;
  const double three = 3.0;
  std::memcpy(expected.data() + 1 + 8 * kPlatonic, &three, 8);
  EXPECT_EQ(Record(), expected) << "only platonic changes";

  // A change reported for the combo box, or for no control of the dialog, changes nothing.
  const std::vector<uint8_t> before = Record();
  EXPECT_EQ(factory->dialogValueChanged(dome, IDC_CHOICE, 5.0), 17);
  EXPECT_EQ(factory->dialogValueChanged(dome, 4711, 5.0), 17);
  EXPECT_EQ(Record(), before);
  std::memset(&info, 0xA5, sizeof info);
  EXPECT_EQ(factory->dialogValueInfo(dome, 4711, &info), 0);
  EXPECT_EQ(Bits(info.value), 0xA5A5A5A5A5A5A5A5ull);
  EXPECT_EQ(info.decimals, 0);
  EXPECT_EQ(Record(), before);
}

TEST_F(LoadedDialog, MouseMessagesOnTheDialogReachTheHostsWindow) {
  dialog = factory->createDialog(first);
  ASSERT_NE(dialog, nullptr);
  HWND window = DialogWindowIn(first);
  SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 34));
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(150, 290));
  const std::vector<HostMessage> expected = {{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 34)},
                                             {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7)},
                                             {WM_LBUTTONUP, 0, MAKELPARAM(150, 290)}};
  EXPECT_EQ(g_hostMouse, expected);
}

// The host deletes the dome the dialog shows and the person goes on typing: the dialog has let go
// of the dome, so the edit reaches no freed memory (the sanitizer build would stop here), and the
// next dome bound is the one the edits reach.
TEST_F(LoadedDialog, DeletingTheShownDomeUnbindsIt) {
  dialog = factory->createDialog(first);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(factory->initDialog(dome), 0);
  factory->deleteObject(dome);
  dome = nullptr;
  HWND points = GetDlgItem(DialogWindowIn(first), IDC_POINTS);
  SendMessageA(points, EM_SETSEL, 0, -1);
  SendMessageA(points, WM_CHAR, '9', 1);
  EXPECT_EQ(factory->dialogValueInfo(nullptr, IDC_CHOICE, nullptr), 0);

  dome = factory->createObject(services.Table());
  factory->initObject(dome);
  EXPECT_EQ(factory->initDialog(dome), 0);
  EXPECT_EQ(Value(kPlatonic), 0.0);
  SendMessageA(points, EM_SETSEL, 0, -1);
  SendMessageA(points, WM_CHAR, '8', 1);
  EXPECT_EQ(Value(kPlatonic), 99.0);
}

}  // namespace
