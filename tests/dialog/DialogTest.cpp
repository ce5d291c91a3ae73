// The dome's parameter dialog inside a window of a stand-in host, driven as the host and the user
// drive it: through the factory table's dialog entries, by typing, choosing, moving the focus and the
// mouse. The same cases run on the headless windows and on real user32 under wine; the messages that
// reach the dialog, the host and the edit fields are checked in order against tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ClassLib/DataExchange.h"
#include "ClassLib/ModuleState.h"
#include "ClassLib/WinApp.h"
#include "ClassLib/Win32Api.h"
#include "PluginSDK/tavixnew/TavixFactory.h"
#include "PluginSDK/tavixnew/TavixObj.h"
#include "PluginSDK/tavixnew/TavixObjDialog.h"
#include "PluginSDK/tavixnew/res/resource.h"
#include "tests/dialog/TestBackend.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// Message recording. A command is kept as {where, WM_COMMAND, notification, control}; a mouse message
// as {where, message, key flags, lParam}.

enum Where { kHost, kDialog, kControl };

struct Msg {
  Where where;
  UINT message;
  // Holds the notification for a command and the key flags for a mouse message, so the meaning
  // depends on message. Record and the builders Command and Mouse have to fill it the same way,
  // since both sides of a comparison pass through Describe.
  UINT code;
  // For a mouse message this is the packed lParam, with x in the low word and y in the high word;
  // Describe takes it apart again.
  long control;
};

std::vector<Msg> g_log;
// Off while windows are made and destroyed, so that messages of set-up and tear-down stay out of
// g_log. HostProc runs for the host's whole life and relies on this flag.
bool g_recording = false;
// Tells Spy whether it sits on the dialog or on a control. It stays null in DialogLifeTest, which
// makes its dialogs inside the tests.
HWND g_dialogWindow = nullptr;
// The procedure a window had before SpyOn replaced it. Spy forwards every message through this
// map, those of destruction included, so an entry must outlive its window.
std::map<HWND, WNDPROC> g_originals;

// Keeps commands and three mouse messages and drops the rest, so painting, activation and the like
// cannot disturb the expected sequences.
void Record(Where where, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_recording) return;
  if (message == WM_COMMAND) {
    // The high word of wParam is the notification and the low word the control's number:
    // MAKEWPARAM(4711, EN_KILLFOCUS) is logged as code EN_KILLFOCUS, control 4711.
    g_log.push_back({where, message, HIWORD(wParam), long(LOWORD(wParam))});
  } else if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
    g_log.push_back({where, message, UINT(wParam), long(lParam)});
  }
}

// Records before the default processing, so the log keeps the order of arrival. The host needs no
// Spy because this is its class procedure.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Record(kHost, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Installed on the dialog and on controls, as another party may install one. A control records only
// the commands that name itself (a reflection), not those of its own children.
LRESULT CALLBACK Spy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool isDialog = window == g_dialogWindow;
  // The lParam of a control's WM_COMMAND is that control's own window, so a match means that its
  // parent has sent the notification back.
  if (isDialog || (message == WM_COMMAND && HWND(lParam) == window)) {
    Record(isDialog ? kDialog : kControl, message, wParam, lParam);
  }
  // The earlier procedure has to be called through CallWindowProcA, because the value
  // SetWindowLongPtrA returned may be a special handle instead of a plain function address.
  return CallWindowProcA(g_originals[window], window, message, wParam, lParam);
}

void SpyOn(HWND window) {
  // A second installation would read Spy itself as the original, and Spy would then call itself
  // without end.
  if (g_originals.count(window)) return;
  g_originals[window] = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(Spy))));
}

// Notification numbers belong to the kind of control, so the control's number picks the table
// first. Whatever is not the combo box is read as an edit field.
std::string NotificationName(long control, UINT code) {
  if (control == IDC_CHOICE) {
    switch (code) {
      case CBN_SELCHANGE: return "CBN_SELCHANGE";
      case CBN_SETFOCUS: return "CBN_SETFOCUS";
      case CBN_KILLFOCUS: return "CBN_KILLFOCUS";
      case CBN_EDITCHANGE: return "CBN_EDITCHANGE";
      case CBN_EDITUPDATE: return "CBN_EDITUPDATE";
      case CBN_SELENDOK: return "CBN_SELENDOK";
      case CBN_SELENDCANCEL: return "CBN_SELENDCANCEL";
      default: break;
    }
  } else {
    switch (code) {
      case EN_SETFOCUS: return "EN_SETFOCUS";
      case EN_KILLFOCUS: return "EN_KILLFOCUS";
      case EN_CHANGE: return "EN_CHANGE";
      case EN_UPDATE: return "EN_UPDATE";
      default: break;
    }
  }
  // An unlisted notification still gets a line, for example "code 7", so an unexpected message
  // shows up as a readable difference.
  return "code " + std::to_string(code);
}

// Turns a message list into text, one line per message, so that a failed comparison prints names
// and not numbers. An empty list gives an empty string, which is how EXPECT_MESSAGES() checks for
// silence.
std::string Describe(const std::vector<Msg>& messages) {
  // Indexed by Where, so the order must stay that of the enum.
  static const char* const places[] = {"host", "dialog", "control"};
  std::string text;
  for (const Msg& m : messages) {
    text += places[m.where];
    if (m.message == WM_COMMAND) {
      text += " WM_COMMAND " + NotificationName(m.control, m.code) + " " + std::to_string(m.control);
    } else {
      // The last name is the fallback for whatever is neither a move nor a press. That holds
      // because Record lets just three mouse messages in; a fourth would need its own name here.
      const char* name = m.message == WM_MOUSEMOVE ? "WM_MOUSEMOVE" : m.message == WM_LBUTTONDOWN ? "WM_LBUTTONDOWN" : "WM_LBUTTONUP";
      // The cast to short brings back the sign of a coordinate: x = -5 is packed as 65531 in the
      // low word and reads as -5 again.
      text += std::string(" ") + name + " keys " + std::to_string(m.code) + " at (" +
              std::to_string(short(LOWORD(m.control))) + "," + std::to_string(short(HIWORD(m.control))) + ")";
    }
    text += "\n";
  }
  return text;
}

// What was expected (left) against what came (right), one message a line.
#define EXPECT_MESSAGES(...) EXPECT_EQ(Describe(std::vector<Msg>{__VA_ARGS__}), Describe(g_log))

Msg Command(Where where, UINT code, long control) { return {where, WM_COMMAND, code, control}; }
// Packs the point as a real mouse message carries it, so (-5, 7) becomes 0x0007FFFB and matches
// what Record stores from lParam.
Msg Mouse(Where where, UINT message, UINT keys, int x, int y) { return {where, message, keys, long(MAKELPARAM(x, y))}; }

// Lets doubles be compared exactly: == would take -0.0 for 0.0, while their bits differ.
uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// Two bitmap handles hold the same picture.
bool SameBitmap(HBITMAP a, HBITMAP b) {
  BITMAP ia = {}, ib = {};
  // A null handle or a failed query counts as different, so a picture control without an image
  // cannot pass for a match.
  if (!a || !b || !GetObjectA(a, sizeof ia, &ia) || !GetObjectA(b, sizeof ib, &ib)) return false;
  if (ia.bmWidth != ib.bmWidth || ia.bmHeight != ib.bmHeight || ia.bmBitsPixel != ib.bmBitsPixel) return false;
  // bmWidthBytes includes the padding of a row: 5 pixels at 24 bits take 15 bytes, padded to 16,
  // so 3 rows make 48 bytes.
  const LONG size = ia.bmWidthBytes * ia.bmHeight;
  std::vector<uint8_t> pa(static_cast<std::size_t>(size)), pb(static_cast<std::size_t>(size));
  // Both reads must deliver the full size; after a short read the zero-filled rest of the buffers
  // could otherwise compare equal.
  return GetBitmapBits(a, size, pa.data()) == size && GetBitmapBits(b, size, pb.data()) == size && pa == pb;
}

// For loops over the fields. This is not the order of the data exchange, which runs Division,
// Rand, the three scales and then Points.
constexpr int kEditFields[] = {IDC_POINTS, IDC_DIVISION, IDC_SCALE_X, IDC_SCALE_Y, IDC_SCALE_Z, IDC_RAND};

// ---------------------------------------------------------------------------------------------------

class DialogTest : public ::testing::Test {
 protected:
  // Runs once for DialogTest and, by inheritance, once more for DialogLifeTest, so each step has
  // to bear repetition in the same process.
  static void SetUpTestSuite() {
    s_instance = UseModuleResources();
    WNDCLASSA host = {};
    host.lpfnWndProc = HostProc;
    host.hInstance = s_instance;
    host.lpszClassName = "TavixTestHost";
    // On the second run the class is already registered and the call fails, which does no harm:
    // the first registration still serves, so the result is not checked.
    RegisterClassA(&host);
    // The module's one factory, as InitInstance makes it; it lives as long as the process.
    if (!theFactory) new CTavixFactory;
    theFactory->FillFunctionTable(&s_table);
  }

  // Leaves each test with a hidden host, a dialog made through the factory table and an
  // initialised dome that is not yet bound. A test binds it with initDialog when it needs to.
  void SetUp() override {
    dome.Init();
    host = NewHost();
    ASSERT_NE(host, nullptr);
    handle = s_table.createDialog(host);
    ASSERT_NE(handle, nullptr);
    // The handle is read as the base class first and then cast down, so that the compiler makes
    // whatever pointer adjustment lies between base and derived class.
    dialog = static_cast<CTavixObjDialog*>(static_cast<CPluginDialog*>(handle));
    ASSERT_TRUE(IsWindow(dialog->m_hWnd));
    g_dialogWindow = dialog->m_hWnd;
  }

  // Runs after a failed SetUp too, so it copes with a missing dialog. Recording stops first; the
  // dialog goes before its host, since destroying the host would take the dialog's window along.
  void TearDown() override {
    g_recording = false;
    // A test that has destroyed its dialog sets handle to null, so that the dialog is not
    // destroyed a second time here.
    if (handle) s_table.destroyDialog(handle);
    DestroyWindow(host);
    // Comes after both windows are gone, because Spy looks up the original procedure for their
    // last messages as well.
    g_originals.clear();
    g_log.clear();
    g_dialogWindow = nullptr;
    ClearMessageBoxes();
  }

  // Made without WS_VISIBLE, so the window stays hidden until Show is called.
  static HWND NewHost() {
    return CreateWindowExA(0, "TavixTestHost", "Tavix test host", WS_OVERLAPPEDWINDOW, 0, 0, 320, 400,
                           nullptr, nullptr, s_instance, nullptr);
  }

  HWND Item(int id) const { return GetDlgItem(dialog->m_hWnd, id); }
  std::string Text(int id) const {
    char text[256] = {};
    GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  // The host shows its window and the dialog before anyone works in them. (Hidden otherwise: under
  // wine, showing a top-level window waits for the display.)
  void Show() {
    ShowWindow(host, SW_SHOW);
    ShowWindow(dialog->m_hWnd, SW_SHOW);
  }
  // Call it once the preparations are done: what happened before is not in the log. It spies on
  // the dialog alone; a test that wants messages sent back to controls calls SpyOn for these
  // itself.
  void StartRecording() {
    SpyOn(dialog->m_hWnd);
    g_log.clear();
    g_recording = true;
  }
  // The user chooses item k with the keyboard, from its neighbour.
  void Choose(int k) {
    HWND combo = Item(IDC_CHOICE);
    // CB_SETCURSEL sends no notification, so this step is silent, and the arrow key that follows
    // causes the messages and runs the handlers. Item 4 is reached from 3 with the down key, item
    // 0 from 1 with the up key.
    SendMessageA(combo, CB_SETCURSEL, WPARAM(k == 0 ? 1 : k - 1), 0);
    SendMessageA(combo, WM_KEYDOWN, k == 0 ? VK_UP : VK_DOWN, 1);
  }
  // The user selects the field's text and types over it.
  void Type(int id, const char* text) {
    HWND edit = Item(id);
    // The range 0 to -1 selects the whole text, so the first character typed replaces it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // Each character changes the text and brings its own EN_UPDATE and EN_CHANGE, which is why
    // tests that check messages type a single one. The cast to uint8_t keeps characters above 127
    // from being sign-extended.
    for (const char* c = text; *c; ++c) SendMessageA(edit, WM_CHAR, WPARAM(uint8_t(*c)), 1);
  }
  // Compares pixels, because a freshly loaded bitmap has another handle than the one shown. The
  // control's own image is just borrowed; the loaded copy is deleted after the comparison.
  bool Shows(int picture, UINT bitmapId) const {
    HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(Item(picture), STM_GETIMAGE, IMAGE_BITMAP, 0));
    HBITMAP expected = LoadBitmapA(s_instance, MAKEINTRESOURCEA(bitmapId));
    const bool same = SameBitmap(shown, expected);
    DeleteObject(expected);
    return same;
  }

  static HINSTANCE s_instance;
  // The tests reach the dialog through these entries, as a host does. Static, because it is filled
  // once per suite.
  static FactoryTable s_table;
  HWND host = nullptr;
  // Null means that TearDown has no dialog to destroy.
  DialogHandle handle = nullptr;
  CTavixObjDialog* dialog = nullptr;
  // A member and not a local of the test, so that it still exists when TearDown destroys a dialog
  // bound to it.
  CTavixObj dome{nullptr};
};

HINSTANCE DialogTest::s_instance = nullptr;
FactoryTable DialogTest::s_table = {};

// ---------------------------------------------------------------------------------------------------
// Creation and binding

TEST_F(DialogTest, StartsHiddenInTheHostOnTetrahedronWithZerosAndTheDomePicture) {
  EXPECT_EQ(GetParent(dialog->m_hWnd), host);
  // Of the two style bits just WS_CHILD may be set: the dialog is a child window and not yet
  // visible.
  EXPECT_EQ(GetWindowLongA(dialog->m_hWnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), LONG(WS_CHILD));
  // The order matters beyond the display: the index of the chosen item is what ends up in
  // dome.platonic.
  const char* const solids[] = {"Tetrahedron", "Octahedron", "Icosahedron", "Dodecahedron", "Cube", "Octahexacube"};
  HWND combo = Item(IDC_CHOICE);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 6);
  for (int i = 0; i < 6; ++i) {
    char item[32] = {};
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, solids[i]) << "item " << i;
  }
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  char shown[32] = {};
  GetWindowTextA(combo, shown, sizeof shown);
  EXPECT_STREQ(shown, "Tetrahedron");
  for (int id : kEditFields) EXPECT_EQ(Text(id), "0") << "field " << id;
  // The dome picture is shown although Tetrahedron is already selected; a solid's picture appears
  // after the user has chosen one.
  EXPECT_TRUE(Shows(IDC_SOLID_PICTURE, IDB_DOME));
  EXPECT_TRUE(Shows(IDC_RANDOME_PICTURE, IDB_RANDOME));
  EXPECT_EQ(dialog->m_pObject, nullptr);
}

// The dialog-initialisation data are the class library's to apply: the window system alone leaves
// the combo box empty, on both backends.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(DialogTest, TheWindowSystemAloneLeavesTheComboBoxEmpty) {
  HWND plain = CreateDialogParamA(s_instance, MAKEINTRESOURCEA(IDD_TAVIX_DIALOG), host, PlainDialogProc, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(SendDlgItemMessageA(plain, IDC_CHOICE, CB_GETCOUNT, 0, 0), 0);
  // Starts as "x", so the empty string below proves that the call wrote to the buffer.
  char text[8] = "x";
  GetDlgItemTextA(plain, IDC_POINTS, text, sizeof text);
  EXPECT_STREQ(text, "");
  DestroyWindow(plain);
}

TEST_F(DialogTest, BindingShowsPointsAndDivisionOnlyAndRunsNoHandler) {
  // Values other than zero, so that a field that still shows "0" after binding was plainly not
  // filled from the dome.
  dome.points = 15;
  dome.division = 2;
  dome.scaleX = 3;
  dome.rand = 5;
  dome.platonic = 2;
  StartRecording();
  EXPECT_EQ(s_table.initDialog(&dome), 0);
  EXPECT_EQ(Text(IDC_POINTS), "15");
  EXPECT_EQ(Text(IDC_DIVISION), "2");
  for (int id : {IDC_SCALE_X, IDC_SCALE_Y, IDC_SCALE_Z, IDC_RAND}) EXPECT_EQ(Text(id), "0") << "field " << id;
  // The controls tell of every change, in the order of the exchange; the dialog ignores them.
  EXPECT_MESSAGES(Command(kDialog, EN_UPDATE, IDC_DIVISION), Command(kDialog, EN_CHANGE, IDC_DIVISION),
                  Command(kDialog, EN_UPDATE, IDC_RAND), Command(kDialog, EN_CHANGE, IDC_RAND),
                  Command(kDialog, EN_UPDATE, IDC_SCALE_X), Command(kDialog, EN_CHANGE, IDC_SCALE_X),
                  Command(kDialog, EN_UPDATE, IDC_SCALE_Y), Command(kDialog, EN_CHANGE, IDC_SCALE_Y),
                  Command(kDialog, EN_UPDATE, IDC_SCALE_Z), Command(kDialog, EN_CHANGE, IDC_SCALE_Z),
                  Command(kDialog, EN_UPDATE, IDC_POINTS), Command(kDialog, EN_CHANGE, IDC_POINTS));
  // Typing in Points or Division would have changed this value, so it shows that the EN_CHANGE
  // notifications above ran no handler.
  EXPECT_EQ(dome.platonic, 2.0);
  EXPECT_EQ(dialog->m_pObject, &dome);
  EXPECT_EQ(dialog->m_pTavixObj, &dome);
  // The dome's platonic is 2, yet the combo box stays on item 0: binding does not carry the solid
  // over to the selection.
  EXPECT_EQ(SendMessageA(Item(IDC_CHOICE), CB_GETCURSEL, 0, 0), 0);

  // The next dome replaces the first; its values are written with up to 15 significant digits.
  CTavixObj other(nullptr);
  other.Init();
  other.points = 7.25;
  other.division = 1.0 / 3;
  s_table.initDialog(&other);
  EXPECT_EQ(Text(IDC_POINTS), "7.25");
  EXPECT_EQ(Text(IDC_DIVISION), "0.333333333333333");
  EXPECT_EQ(dialog->m_pTavixObj, &other);
}

TEST_F(DialogTest, BindingNoDomeLeavesTheControlsAndUnbinds) {
  dome.points = 15;
  s_table.initDialog(&dome);
  StartRecording();
  EXPECT_EQ(s_table.initDialog(nullptr), 0);
  // An empty list: unbinding does not rewrite a single field, or EN_UPDATE and EN_CHANGE would be
  // in the log.
  EXPECT_MESSAGES();
  EXPECT_EQ(Text(IDC_POINTS), "15");
  EXPECT_EQ(dialog->m_pObject, nullptr);
  EXPECT_EQ(dialog->m_pTavixObj, nullptr);
  // Typing now changes no dome.
  Type(IDC_POINTS, "3");
  // With the dome still bound, typing in Points would have set this to 99.
  EXPECT_EQ(dome.platonic, 0.0);
}

// ---------------------------------------------------------------------------------------------------
// The user at the controls

TEST_F(DialogTest, ChoosingASolidShowsItAndMakesTheDomeGeodesicOnIt) {
  struct Case {
    int index;
    const char* name;
    UINT bitmap;
  };
  const Case cases[] = {{0, "Tetrahedron", IDB_TETRAHEDRON},   {1, "Octahedron", IDB_OCTAHEDRON},
                        {2, "Icosahedron", IDB_ICOSAHEDRON},   {3, "Dodecahedron", IDB_DODECAHEDRON},
                        {4, "Cube", IDB_CUBE},                 {5, "Octahexacube", IDB_OCTAHEXACUBE}};
  s_table.initDialog(&dome);
  StartRecording();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case so that the choice has to overwrite it; otherwise index 0 would pass
    // on an initial 0 without any handler having run.
    dome.platonic = 99;
    g_log.clear();
    Choose(c.index);
    // One pair of messages per choice. The silent move to the neighbouring item in Choose adds
    // nothing.
    EXPECT_MESSAGES(Command(kDialog, CBN_SELENDOK, IDC_CHOICE), Command(kDialog, CBN_SELCHANGE, IDC_CHOICE));
    EXPECT_TRUE(Shows(IDC_SOLID_PICTURE, c.bitmap));
    EXPECT_EQ(dome.platonic, double(c.index));
    char shown[32] = {};
    GetWindowTextA(Item(IDC_CHOICE), shown, sizeof shown);
    EXPECT_STREQ(shown, c.name);
  }
  EXPECT_TRUE(Shows(IDC_RANDOME_PICTURE, IDB_RANDOME));
}

TEST_F(DialogTest, ChoosingWithoutADomeStillChangesThePicture) {
  // No initDialog came before, so m_pTavixObj is null and the handler must cope with that.
  Choose(4);
  EXPECT_TRUE(Shows(IDC_SOLID_PICTURE, IDB_CUBE));
  EXPECT_EQ(dialog->m_pTavixObj, nullptr);
}

TEST_F(DialogTest, FocusLeavingTheComboBoxBringsBackTheDomePictureAndKeepsTheSolid) {
  s_table.initDialog(&dome);
  Show();
  Choose(4);
  // Gives the focus a known starting place before recording, so that the next move brings exactly
  // one EN_KILLFOCUS, from Points.
  SetFocus(Item(IDC_POINTS));
  StartRecording();
  SetFocus(Item(IDC_CHOICE));
  EXPECT_MESSAGES(Command(kDialog, EN_KILLFOCUS, IDC_POINTS), Command(kDialog, CBN_SETFOCUS, IDC_CHOICE));
  EXPECT_TRUE(Shows(IDC_SOLID_PICTURE, IDB_CUBE));
  g_log.clear();
  SetFocus(Item(IDC_DIVISION));
  EXPECT_MESSAGES(Command(kDialog, CBN_SELENDCANCEL, IDC_CHOICE), Command(kDialog, CBN_KILLFOCUS, IDC_CHOICE),
                  Command(kDialog, EN_SETFOCUS, IDC_DIVISION));
  EXPECT_TRUE(Shows(IDC_SOLID_PICTURE, IDB_DOME));
  // Losing the focus resets the picture alone; the cube, index 4, stays chosen in the dome.
  EXPECT_EQ(dome.platonic, 4.0);
}

TEST_F(DialogTest, TypingInPointsMakesARandomDomeAndInDivisionAGeodesicOneAgain) {
  s_table.initDialog(&dome);
  Choose(4);
  StartRecording();
  Type(IDC_POINTS, "2");
  EXPECT_MESSAGES(Command(kDialog, EN_UPDATE, IDC_POINTS), Command(kDialog, EN_CHANGE, IDC_POINTS));
  EXPECT_EQ(Text(IDC_POINTS), "2");
  // 99 stands for the random dome, a value outside the combo box's indexes 0 to 5.
  EXPECT_EQ(dome.platonic, 99.0);
  g_log.clear();
  Type(IDC_DIVISION, "3");
  EXPECT_MESSAGES(Command(kDialog, EN_UPDATE, IDC_DIVISION), Command(kDialog, EN_CHANGE, IDC_DIVISION));
  // The 4 comes from the combo box, where the cube is still selected, and not from the "3" just
  // typed.
  EXPECT_EQ(dome.platonic, 4.0);
  // With nothing chosen in the combo box, the division makes the dome geodesic on "no solid".
  SendMessageA(Item(IDC_CHOICE), CB_SETCURSEL, WPARAM(-1), 0);
  Type(IDC_DIVISION, "1");
  // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected, and that number goes into
  // the dome as it is.
  EXPECT_EQ(dome.platonic, -1.0);
  // Typing changes only the dome's mode: the values come from the host.
  EXPECT_EQ(dome.points, 15.0);
  EXPECT_EQ(dome.division, 2.0);
}

TEST_F(DialogTest, MouseMessagesGoOnToTheHostWithDialogPoints) {
  StartRecording();
  SendMessageA(dialog->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 34));
  // A negative x occurs when the mouse is left of the window; the sign has to survive the way to
  // the host.
  SendMessageA(dialog->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7));
  SendMessageA(dialog->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 290));
  // The dialog's entry comes before the host's because Spy records before the dialog handles the
  // message. The point is the same in both: it is not converted to the host's coordinates.
  EXPECT_MESSAGES(Mouse(kDialog, WM_MOUSEMOVE, MK_LBUTTON, 12, 34), Mouse(kHost, WM_MOUSEMOVE, MK_LBUTTON, 12, 34),
                  Mouse(kDialog, WM_LBUTTONDOWN, MK_LBUTTON, -5, 7), Mouse(kHost, WM_LBUTTONDOWN, MK_LBUTTON, -5, 7),
                  Mouse(kDialog, WM_LBUTTONUP, 0, 150, 290), Mouse(kHost, WM_LBUTTONUP, 0, 150, 290));
}

// A dialog that notes which mouse messages reach its default processing.
class ProbeDialog : public CTavixObjDialog {
 public:
  // Notes the three mouse messages that the dialog hands on to default processing, then lets them
  // take their normal course.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) defaults.push_back(message);
    return CTavixObjDialog::DefWindowProc(message, wParam, lParam);
  }
  std::vector<UINT> defaults;
};

TEST_F(DialogTest, AMoveIsNotProcessedFurtherButButtonsAre) {
  CWnd parent;
  // Create wants a CWnd as parent, so the host's handle is lent to one and taken back right after.
  // The window remains the fixture's to destroy.
  parent.Attach(host);
  ProbeDialog probe;
  ASSERT_TRUE(probe.Create(IDD_TAVIX_DIALOG, &parent));
  parent.Detach();
  SendMessageA(probe.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(1, 2));
  EXPECT_EQ(probe.defaults, std::vector<UINT>{});
  SendMessageA(probe.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2));
  SendMessageA(probe.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 2));
  EXPECT_EQ(probe.defaults, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(DialogTest, AnEditFieldLosingTheFocusGetsItsNotificationBackButTheComboBoxDoesNot) {
  Show();
  // The controls need their own spies here, since a notification sent back goes to the control's
  // window and does not pass the dialog again.
  for (int id : kEditFields) SpyOn(Item(id));
  SpyOn(Item(IDC_CHOICE));
  SetFocus(Item(IDC_POINTS));
  StartRecording();
  SetFocus(Item(IDC_DIVISION));
  EXPECT_MESSAGES(Command(kDialog, EN_KILLFOCUS, IDC_POINTS), Command(kControl, EN_KILLFOCUS, IDC_POINTS),
                  Command(kDialog, EN_SETFOCUS, IDC_DIVISION));
  SetFocus(Item(IDC_CHOICE));
  g_log.clear();
  SetFocus(Item(IDC_RAND));
  // The combo box is spied on too, so a CBN_KILLFOCUS sent back to it would appear here as a
  // "control" line.
  EXPECT_MESSAGES(Command(kDialog, CBN_SELENDCANCEL, IDC_CHOICE), Command(kDialog, CBN_KILLFOCUS, IDC_CHOICE),
                  Command(kDialog, EN_SETFOCUS, IDC_RAND));
  // A kill-focus notification naming a number that is no control of the dialog is not sent back.
  g_log.clear();
  // The number is 4711 but lParam is the window of Rand, which is spied on. If the dialog sent the
  // message back to the window in lParam, Rand would log it.
  SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(4711, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(IDC_RAND)));
  EXPECT_MESSAGES(Command(kDialog, EN_KILLFOCUS, 4711));
}

// ---------------------------------------------------------------------------------------------------
// Data exchange

TEST_F(DialogTest, DoublesAreWrittenWithFifteenSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // The texts are those of the format %.15g: trailing zeros are dropped, the sign of -0 is kept
  // and large or small values get an exponent. 123456789012345678 is rounded to 15 digits,
  // 1.23456789012346e+17.
  const Case cases[] = {{0.0, "0"},
                        {-0.0, "-0"},
                        {15.0, "15"},
                        {0.1, "0.1"},
                        {1.0 / 3, "0.333333333333333"},
                        {-99.5, "-99.5"},
                        {1e20, "1e+20"},
                        {1.5e-7, "1.5e-07"},
                        {123456789012345678.0, "1.23456789012346e+17"}};
  for (const Case& c : cases) {
    // The value is put into the dialog's member and UpdateData(FALSE) carries the members to the
    // controls; no dome is involved.
    dialog->m_division = c.value;
    EXPECT_TRUE(dialog->UpdateData(FALSE));
    EXPECT_EQ(Text(IDC_DIVISION), c.text);
  }
}

TEST_F(DialogTest, ReadingTakesDecimalNumbersAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    bool accepted;
    double value;
  };
  const Case cases[] = {{"42", true, 42.0},     {" 12.5 ", true, 12.5}, {"-0.25", true, -0.25},
                        {"+3", true, 3.0},      {"1e3", true, 1000.0},  {".5", true, 0.5},
                        {"7.", true, 7.0},      {"", false, 0},         {"abc", false, 0},
                        {"12abc", false, 0},    {"1.2.3", false, 0},    {"0x10", false, 0},
                        {"inf", false, 0},      {"-", false, 0},        {"1 2", false, 0}};
  // The refusals below are checked by where the focus lands, so the windows are shown first.
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // No case has -1 as its value, so a member that still holds it was not written. The other
    // fields keep their "0" and are accepted, so Points alone can be refused.
    dialog->m_points = -1.0;
    SetWindowTextA(Item(IDC_POINTS), c.text);
    ClearMessageBoxes();
    EXPECT_EQ(dialog->UpdateData(TRUE), c.accepted ? TRUE : FALSE);
    if (c.accepted) {
      EXPECT_EQ(Bits(dialog->m_points), Bits(c.value));
      EXPECT_EQ(MessageBoxCount(), 0);
    } else {
      EXPECT_EQ(dialog->m_points, -1.0);
      EXPECT_EQ(MessageBoxCount(), 1);
      EXPECT_EQ(LastMessageBoxText(), "Please enter a number.");
      // The user is put back into the field, its text selected.
      EXPECT_EQ(GetFocus(), Item(IDC_POINTS));
      // start is expected to be 0 and so begins at 1, which reveals a call that does not fill it.
      DWORD start = 1, end = 0;
      SendMessageA(Item(IDC_POINTS), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u);
      // The end is the position after the last selected character: 5 for "12abc", 0 for the empty
      // text.
      EXPECT_EQ(end, DWORD(std::strlen(c.text)));
    }
  }
}

TEST_F(DialogTest, ARefusedFieldEndsTheExchangeWhereItStands) {
  Show();
  // Listed in the order of the exchange, with the bad text third: two fields come before it and
  // three after it.
  const std::pair<int, const char*> texts[] = {{IDC_DIVISION, "3"}, {IDC_RAND, "4"},   {IDC_SCALE_X, "x"},
                                               {IDC_SCALE_Y, "5"},  {IDC_SCALE_Z, "6"}, {IDC_POINTS, "7"}};
  for (const auto& t : texts) SetWindowTextA(Item(t.first), t.second);
  EXPECT_FALSE(dialog->UpdateData(TRUE));
  // One box although the exchange has more fields to go: the first refusal ends it.
  EXPECT_EQ(MessageBoxCount(), 1);
  // Division and Rand come before Scale X in the exchange; the rest after it.
  EXPECT_EQ(dialog->m_division, 3.0);
  EXPECT_EQ(dialog->m_rand, 4.0);
  EXPECT_EQ(dialog->m_scaleX, 0.0);
  // Scale Y, Scale Z and Points hold the valid texts 5, 6 and 7, but these are not read any more,
  // so the members keep their zeros.
  EXPECT_EQ(dialog->m_scaleY, 0.0);
  EXPECT_EQ(dialog->m_scaleZ, 0.0);
  EXPECT_EQ(dialog->m_points, 0.0);
  EXPECT_EQ(GetFocus(), Item(IDC_SCALE_X));
}

// ---------------------------------------------------------------------------------------------------
// The host's value requests

TEST_F(DialogTest, ValueDescriptionsFollowTheTable) {
  struct Case {
    int32_t control;
    int32_t answer;
    // False where the answer is 0: the record still gets its limits, decimals and step, while
    // value is left as the caller had it.
    bool writesValue;
    double value, minimum, maximum;
    int32_t decimals;
  };
  // A different number for each parameter, so that a control answered from the wrong field is
  // noticed.
  dome.points = 15.5;
  dome.division = 3;
  dome.scaleX = -2.25;
  dome.scaleY = 7;
  dome.scaleZ = 0.125;
  dome.rand = 11;
  dome.platonic = 1;
  s_table.initDialog(&dome);
  const Case cases[] = {
      {IDC_POINTS, 1, true, 15.5, 4.0, 99.0, 0},     {IDC_DIVISION, 1, true, 3.0, 0.0, 4.0, 0},
      {IDC_SCALE_X, 1, true, -2.25, -99.0, 99.0, 2}, {IDC_SCALE_Y, 1, true, 7.0, -99.0, 99.0, 2},
      {IDC_SCALE_Z, 1, true, 0.125, -99.0, 99.0, 2}, {IDC_RAND, 1, true, 11.0, 0.0, 20.0, 0},
      {IDC_CHOICE, 0, false, 0, 4.0, 50.0, 0},        {IDC_SOLID_PICTURE, 0, false, 0, 4.0, 50.0, 0},
      {0, 0, false, 0, 4.0, 50.0, 0},                 {-1, 0, false, 0, 4.0, 50.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("control " + std::to_string(c.control));
    // The host's buffer may be larger than the record: nothing past the 48 bytes is written.
    uint8_t buffer[64];
    // A known pattern makes unwritten bytes recognisable, both in the value field and behind the
    // record.
    std::memset(buffer, 0xA5, sizeof buffer);
    ValueInfo* info = reinterpret_cast<ValueInfo*>(buffer);
    EXPECT_EQ(s_table.dialogValueInfo(&dome, c.control, info), c.answer);
    EXPECT_EQ(info->tag, 100);
    EXPECT_EQ(info->version, 1);
    EXPECT_EQ(Bits(info->minimum), Bits(c.minimum));
    EXPECT_EQ(Bits(info->maximum), Bits(c.maximum));
    EXPECT_EQ(info->decimals, c.decimals);
    EXPECT_EQ(Bits(info->step), Bits(1.0));
    EXPECT_EQ(info->reserved, 0);
    if (c.writesValue) {
      EXPECT_EQ(Bits(info->value), Bits(c.value));
    } else {
      EXPECT_EQ(Bits(info->value), 0xA5A5A5A5A5A5A5A5ull) << "value written";
    }
    // The record takes 48 of the 64 bytes, so the last 16 must still hold the pattern.
    for (std::size_t i = sizeof(ValueInfo); i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xA5) << "byte " << i;
  }
}

TEST_F(DialogTest, AskingAboutTheComboBoxMakesTheBoundDomeGeodesicOnTheSelection) {
  CTavixObj other(nullptr);
  other.Init();
  other.platonic = 99;
  dome.platonic = 99;
  s_table.initDialog(&dome);
  // Sent directly, CB_SETCURSEL notifies nobody, so the dome still has 99 until the request below
  // reads the selection.
  SendMessageA(Item(IDC_CHOICE), CB_SETCURSEL, 3, 0);
  ValueInfo info;
  // The bound dome changes, not the one the request names.
  EXPECT_EQ(s_table.dialogValueInfo(&other, IDC_CHOICE, &info), 0);
  EXPECT_EQ(dome.platonic, 3.0);
  EXPECT_EQ(other.platonic, 99.0);
  SendMessageA(Item(IDC_CHOICE), CB_SETCURSEL, WPARAM(-1), 0);
  s_table.dialogValueInfo(&dome, IDC_CHOICE, &info);
  EXPECT_EQ(dome.platonic, -1.0);
  // Without a bound dome nothing changes.
  s_table.initDialog(nullptr);
  dome.platonic = 99;
  EXPECT_EQ(s_table.dialogValueInfo(&dome, IDC_CHOICE, &info), 0);
  EXPECT_EQ(dome.platonic, 99.0);
}

TEST_F(DialogTest, ReportedValuesAreStoredAsTheyCome) {
  struct Case {
    int32_t control;
    double value;
    // A pointer to a member names the one field that may change; the check below compares it with
    // each field in turn.
    double CTavixObj::*field;  // null: no parameter changes
  };
  const Case cases[] = {{IDC_POINTS, 150.0, &CTavixObj::points},       // above its maximum
                        {IDC_DIVISION, 2.75, &CTavixObj::division},    // not rounded to 0 decimals
                        {IDC_SCALE_X, -1e300, &CTavixObj::scaleX},    // far below its minimum
                        {IDC_SCALE_Y, -0.0, &CTavixObj::scaleY},
                        {IDC_SCALE_Z, 0.123456789, &CTavixObj::scaleZ},
                        {IDC_RAND, 21.0, &CTavixObj::rand},
                        {IDC_CHOICE, 3.0, nullptr},
                        {IDC_RANDOME_PICTURE, 8.0, nullptr},
                        {0, 1.0, nullptr}};
  s_table.initDialog(&dome);
  for (const Case& c : cases) {
    SCOPED_TRACE("control " + std::to_string(c.control));
    // A snapshot of the dome before the request. The dome carries its values from case to case, so
    // it is taken anew each round.
    CTavixObj before(nullptr);
    before.Init();
    before.platonic = dome.platonic = 1;
    before.points = dome.points, before.division = dome.division, before.scaleX = dome.scaleX;
    before.scaleY = dome.scaleY, before.scaleZ = dome.scaleZ, before.rand = dome.rand;
    // 17 comes back for every control in the table, also for those without a parameter, so the
    // answer does not tell whether something was stored.
    EXPECT_EQ(s_table.dialogValueChanged(&dome, c.control, c.value), 17);
    for (double CTavixObj::*f : {&CTavixObj::points, &CTavixObj::division, &CTavixObj::platonic, &CTavixObj::scaleX,
                                 &CTavixObj::scaleY, &CTavixObj::scaleZ, &CTavixObj::rand}) {
      // The reported field must hold the new value and the six others the old one. With a null
      // field no f matches, so the whole dome must be unchanged. Bits matters for Scale Y, where
      // -0.0 replaces a zero.
      EXPECT_EQ(Bits(dome.*f), Bits(f == c.field ? c.value : before.*f));
    }
  }
  // The dialog's own members and fields stay as they were.
  EXPECT_EQ(Text(IDC_POINTS), "15");
  // The dome holds 150 by now; 15 is what binding put here, because a reported value goes to the
  // dome and not back into the dialog.
  EXPECT_EQ(dialog->m_points, 15.0);
  EXPECT_EQ(dialog->m_scaleX, 0.0);
}

TEST_F(DialogTest, RequestsWithoutADomeAnswerWithoutTouchingAnything) {
  // The answer is 17 even without a dome, because the dialog exists. Without a dialog it is 0, as
  // DialogLifeTest checks.
  EXPECT_EQ(s_table.dialogValueChanged(nullptr, IDC_POINTS, 5.0), 17);
  ValueInfo info;
  std::memset(&info, 0xA5, sizeof info);
  EXPECT_EQ(s_table.dialogValueInfo(nullptr, IDC_POINTS, &info), 0);
  EXPECT_EQ(Bits(info.value), 0xA5A5A5A5A5A5A5A5ull);
  EXPECT_EQ(s_table.dialogValueInfo(&dome, IDC_POINTS, nullptr), 0);
  EXPECT_EQ(Text(IDC_POINTS), "0");
}

// ---------------------------------------------------------------------------------------------------
// The framework's defaults, in a dialog that overrides none of them

class BareDialog : public CPluginDialog {
 public:
  BareDialog() : CPluginDialog(IDD_TAVIX_DIALOG, nullptr) {}
  // Counts the calls, which tells whether SetObject ran it: once for an object, not for null.
  void InitFromObject() override { ++inits; }
  int inits = 0;
};

// An object that keeps every value request it receives and answers what the test sets.
class RecordingObject : public CTavixObj {
 public:
  struct Request {
    const char* kind;
    int32_t control;
    double value;
    // Kept for comparing addresses: the host's own record must be passed on, not a copy.
    ValueInfo* info;
  };
  RecordingObject() : CTavixObj(nullptr) {}
  int32_t OnValueChanged(int32_t control, double value) override {
    requests.push_back({"changed", control, value, nullptr});
    return changedAnswer;
  }
  bool DescribeValue(int32_t control, ValueInfo* info) override {
    requests.push_back({"describe", control, 0, info});
    return describeAnswer;
  }
  std::vector<Request> requests;
  int32_t changedAnswer = 0;
  bool describeAnswer = false;
};

TEST(PluginDialogBase, RoutesValueRequestsToTheObjectAndAnswersNothingWithout) {
  BareDialog bare;
  CTavixObj dome(nullptr);
  dome.Init();
  ValueInfo info;
  std::memset(&info, 0xA5, sizeof info);
  EXPECT_EQ(bare.OnValueChangedObject(nullptr, IDC_POINTS, 5.0), 0);
  EXPECT_FALSE(bare.GetValueInfo(nullptr, IDC_POINTS, &info));
  EXPECT_EQ(info.tag, int32_t(0xA5A5A5A5));

  // With an object, each request reaches it once with the host's arguments, and its answer comes back.
  RecordingObject object;
  // Unusual answers, 37 and later -4, so that a constant returned by the dialog could not pass for
  // the object's.
  object.changedAnswer = 37;
  EXPECT_EQ(bare.OnValueChangedObject(&object, IDC_DIVISION, 2.5), 37);
  object.changedAnswer = -4;
  EXPECT_EQ(bare.OnValueChangedObject(&object, IDC_POINTS, -7.25), -4);
  object.describeAnswer = true;
  EXPECT_TRUE(bare.GetValueInfo(&object, IDC_POINTS, &info));
  object.describeAnswer = false;
  EXPECT_FALSE(bare.GetValueInfo(&object, IDC_DIVISION, &info));
  const RecordingObject::Request expected[] = {
      {"changed", IDC_DIVISION, 2.5, nullptr},
      {"changed", IDC_POINTS, -7.25, nullptr},
      {"describe", IDC_POINTS, 0, &info},
      {"describe", IDC_DIVISION, 0, &info},
  };
  // Must stop the test on failure, since the loop indexes both lists up to the expected count.
  ASSERT_EQ(object.requests.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(object.requests[i].kind, expected[i].kind);
    EXPECT_EQ(object.requests[i].control, expected[i].control);
    EXPECT_EQ(object.requests[i].value, expected[i].value);
    EXPECT_EQ(object.requests[i].info, expected[i].info);
  }
  EXPECT_EQ(info.tag, int32_t(0xA5A5A5A5)) << "the base writes nothing into the record itself";

  // Binding without a window: the object is kept, InitFromObject runs, the exchange has nothing to do.
  bare.SetObject(&dome);
  EXPECT_EQ(bare.m_pObject, &dome);
  EXPECT_EQ(bare.inits, 1);
  bare.SetObject(nullptr);
  EXPECT_EQ(bare.m_pObject, nullptr);
  // Still 1: unbinding clears the object without running InitFromObject.
  EXPECT_EQ(bare.inits, 1);
}

// ---------------------------------------------------------------------------------------------------
// The dialog's life through the factory's entries

class DialogLifeTest : public DialogTest {
 protected:
  // Replaces the fixture's SetUp and makes the host alone, since these tests create the dialog
  // themselves. TearDown is inherited and destroys whatever dialog is left in handle.
  void SetUp() override {
    dome.Init();
    host = NewHost();
    ASSERT_NE(host, nullptr);
  }
};

TEST_F(DialogLifeTest, OneDialogInTheFirstParentUntilDestroyedThenANewOne) {
  HWND second = NewHost();
  ValueInfo info;
  std::memset(&info, 0xA5, sizeof info);
  // Before a dialog exists the entries answer 0, and neither the record nor the dome is changed:
  // points stays 15 although 5 is reported.
  EXPECT_EQ(s_table.dialogValueInfo(&dome, IDC_POINTS, &info), 0);
  EXPECT_EQ(s_table.dialogValueChanged(&dome, IDC_POINTS, 5.0), 0);
  EXPECT_EQ(s_table.initDialog(&dome), 0);
  EXPECT_EQ(dome.points, 15.0);

  DialogHandle first = s_table.createDialog(host);
  ASSERT_NE(first, nullptr);
  // A second request gets the existing dialog, which also stays in its first host; the new parent
  // is ignored.
  EXPECT_EQ(s_table.createDialog(second), first);
  HWND window = static_cast<CTavixObjDialog*>(static_cast<CPluginDialog*>(first))->m_hWnd;
  EXPECT_EQ(GetParent(window), host);
  EXPECT_EQ(s_table.dialogValueChanged(&dome, IDC_POINTS, 5.0), 17);

  EXPECT_EQ(s_table.destroyDialog(first), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(IsWindow(host));
  // Meanwhile the requests find no dialog.
  EXPECT_EQ(s_table.dialogValueChanged(&dome, IDC_POINTS, 6.0), 0);
  // 5 was stored while the dialog existed; the 6 reported after its destruction was not.
  EXPECT_EQ(dome.points, 5.0);
  EXPECT_EQ(s_table.dialogValueInfo(&dome, IDC_POINTS, &info), 0);
  EXPECT_EQ(info.tag, int32_t(0xA5A5A5A5));
  EXPECT_EQ(s_table.initDialog(&dome), 0);

  handle = s_table.createDialog(second);
  ASSERT_NE(handle, nullptr);
  dialog = static_cast<CTavixObjDialog*>(static_cast<CPluginDialog*>(handle));
  EXPECT_EQ(GetParent(dialog->m_hWnd), second);
  // The new dialog starts from zeros. The initDialog call made while there was no dialog is not
  // caught up on.
  EXPECT_EQ(Text(IDC_POINTS), "0");
  EXPECT_EQ(SendMessageA(Item(IDC_CHOICE), CB_GETCURSEL, 0, 0), 0);
  // A null handle destroys nothing, not even the one dialog that exists.
  EXPECT_EQ(s_table.destroyDialog(nullptr), 0);
  EXPECT_TRUE(IsWindow(dialog->m_hWnd));
  DestroyWindow(second);
  handle = nullptr;  // its window went with the second host; the object is destroyed by the entry
  EXPECT_EQ(s_table.destroyDialog(dialog), 0);
}

TEST_F(DialogLifeTest, DestroyingWithTheFocusInsideLeavesTheHostWell) {
  handle = s_table.createDialog(host);
  ASSERT_NE(handle, nullptr);
  dialog = static_cast<CTavixObjDialog*>(static_cast<CPluginDialog*>(handle));
  s_table.initDialog(&dome);
  Show();
  // Puts the focus on a child that goes away with the dialog, so destruction has to cope with a
  // focused combo box while a dome is bound.
  SetFocus(Item(IDC_CHOICE));
  EXPECT_EQ(s_table.destroyDialog(handle), 0);
  handle = nullptr;
  EXPECT_TRUE(IsWindow(host));
  EXPECT_EQ(dome.platonic, 0.0);
}

TEST_F(DialogLifeTest, NoDialogWithoutAParentWindowOrWithoutTheTemplate) {
  EXPECT_EQ(s_table.createDialog(nullptr), nullptr);
  // Kept so that the module's own resources can be set again below; later dialogs need them for
  // their template.
  HINSTANCE saved = AfxGetResourceHandle();
  AfxSetModuleInstance(ModuleWithoutDialog());
  // Makes sure that a module is set, so that the failure below comes from the absent template and
  // not from a null handle.
  ASSERT_NE(AfxGetResourceHandle(), nullptr);
  EXPECT_EQ(s_table.createDialog(host), nullptr);
  AfxSetModuleInstance(saved);
  // Neither failed attempt may leave a half-made dialog behind: the next call with a host and the
  // template succeeds. Stored in handle, so TearDown destroys it.
  handle = s_table.createDialog(host);
  EXPECT_NE(handle, nullptr);
}

}  // namespace
