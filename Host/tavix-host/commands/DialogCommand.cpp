// tavix-host dialog: the module's parameter dialog inside a window of this host, with a dome bound,
// as a modelling program shows it. On Windows it is the real dialog on the screen (and, on request,
// a picture of it); on Linux the headless windows show it as text.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "ClassLib/Win32Api.h"
#include "Host/tavix-host/commands/CommandSupport.h"
#include "Host/tavix-host/commands/Commands.h"
#include "Host/tavix-host/writers/DialogText.h"
#include "Host/tavix-host/options/DomeOptions.h"
#include "Host/tavix-host/dome/HostSession.h"
#include "Host/tavix-host/writers/PngWriter.h"
#include "Host/tavix-host/writers/WindowCapture.h"

namespace {

struct DialogArgs {
  DomeOptions module;  // --module only
  std::optional<std::string> screenshot;
  std::optional<int> seconds;
};

const CommandSyntax& DialogSyntax() {
  static const CommandSyntax syntax = {
      "dialog",
      "[--module PATH] [--screenshot FILE.png] [--seconds N]",
      "Opens a host window, has the module create its parameter dialog inside it, makes a dome with\n"
      "the module's defaults, binds it to the dialog and shows the dialog.\n"
      "\n"
      "On Windows the dialog is on the screen until the window is closed (or N seconds have passed);\n"
      "with --screenshot it takes a picture of the host window into FILE.png and closes.\n"
      "On Linux, where the module's windows are headless, it prints each control of the dialog in\n"
      "template order: its number, window class and text; for a picture the module's bitmap it shows,\n"
      "for the combo box its items and the selection.\n",
      {},
      {{"options",
        {PathOption("--screenshot", "FILE", "Windows only: write a PNG picture of the host window: {range}")
             .Extensions({".png"})
             .Into(&DialogArgs::screenshot),
         IntOption("--seconds", "N", 0, 3600, "Windows only: close the window after N seconds: {range}")
             .Into(&DialogArgs::seconds)}},
       ModuleOptionGroup()},
      ""};
  return syntax;
}

const char kHostClass[] = "TavixHostWindow";
const char kHostTitle[] = "Tavix host: dome dialog";

// The options need real windows on Linux.
HostStatus CheckArgs([[maybe_unused]] const DialogArgs& parsed) {
#ifndef _WIN32
  if (parsed.screenshot || parsed.seconds)
    return HostStatus::Fail(std::string(parsed.screenshot ? "--screenshot" : "--seconds") +
                            " needs real windows: run the Windows build (tavix-host.exe, under wine with a display)");
#endif
  return HostStatus::Ok();
}

#ifdef _WIN32
constexpr UINT_PTR kCloseTimer = 1;

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kCloseTimer) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Lets the window system deliver what is waiting (painting above all) for about the given time.
void Pump(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  } while (GetTickCount() - start < milliseconds);
}

// The host's window fits around the dialog with a margin; the dialog sits inside the margin.
void FitAround(HWND host, HWND dialog) {
  constexpr int kMargin = 8;
  RECT d;
  GetWindowRect(dialog, &d);
  RECT outer = {0, 0, d.right - d.left + 2 * kMargin, d.bottom - d.top + 2 * kMargin};
  AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(host, GWL_STYLE)), FALSE, DWORD(GetWindowLongA(host, GWL_EXSTYLE)));
  SetWindowPos(host, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(dialog, nullptr, kMargin, kMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
#else
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
#endif

HINSTANCE HostInstance() {
#ifdef _WIN32
  return GetModuleHandleA(nullptr);
#else
  return nullptr;  // the headless windows keep no instance for the host's own classes
#endif
}

// The host's window, its class registered for as long as the window lives.
class HostWindow {
 public:
  HostWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = HostInstance();
    windowClass.lpszClassName = kHostClass;
#ifdef _WIN32
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
#endif
    m_registered = RegisterClassA(&windowClass) != 0;
    if (m_registered)
      m_window = CreateWindowExA(0, kHostClass, kHostTitle, WS_OVERLAPPEDWINDOW, 40, 40, 320, 400, nullptr, nullptr,
                                 HostInstance(), nullptr);
  }
  ~HostWindow() {
    if (IsWindow(m_window)) DestroyWindow(m_window);
    if (m_registered) UnregisterClassA(kHostClass, HostInstance());
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND Handle() const { return m_window; }

 private:
  bool m_registered = false;
  HWND m_window = nullptr;
};

// The module's dialog, given back to the module through its destroy request when it goes.
class ModuleDialog {
 public:
  ModuleDialog(FactoryTable& factory, HWND parent) : m_factory(factory), m_handle(factory.createDialog(parent)) {}
  ~ModuleDialog() {
    if (m_handle) m_factory.destroyDialog(m_handle);
  }
  ModuleDialog(const ModuleDialog&) = delete;
  ModuleDialog& operator=(const ModuleDialog&) = delete;
  DialogHandle Handle() const { return m_handle; }

 private:
  FactoryTable& m_factory;
  DialogHandle m_handle;
};

int Run(const DialogArgs& args) {
  if (args.screenshot) {
    const HostStatus writable = CheckOutputWritable(*args.screenshot);
    if (!writable.ok()) return CommandFailed("dialog", writable.message());
  }
  std::unique_ptr<HostSession> session;
  const HostStatus opened = HostSession::Open(args.module.modulePath, &session);
  if (!opened.ok()) return CommandFailed("dialog", opened.message());
  FactoryTable& factory = session->Host().Factory();

  // Declared in the order they must go in reverse: the dialog before the dome bound to it, both
  // before the host's window.
  HostWindow host;
  std::unique_ptr<ModuleDome> dome;
  if (!host.Handle()) return CommandFailed("dialog", "the host window could not be created");
  ModuleDialog dialog(factory, host.Handle());
  if (!dialog.Handle()) return CommandFailed("dialog", "the module made no dialog in the host window");
  // The host holds the dialog only by its handle: its window is the one child of the host's window.
  HWND dialogWindow = GetWindow(host.Handle(), GW_CHILD);
  if (!dialogWindow) return CommandFailed("dialog", "the module's dialog has no window in the host window");
  const bool createdHidden = (DWORD(GetWindowLongA(dialogWindow, GWL_STYLE)) & WS_VISIBLE) == 0;

  DomeRecord values;
  const HostStatus made = session->MakeDome(DomeOptions{}, &dome, &values);
  if (!made.ok()) return CommandFailed("dialog", made.message());
  factory.initDialog(dome->Handle());

#ifdef _WIN32
  FitAround(host.Handle(), dialogWindow);
#endif
  ShowWindow(host.Handle(), SW_SHOW);
  ShowWindow(dialogWindow, SW_SHOW);

  std::printf("module   %s\n", session->ModulePath().c_str());
  std::printf("dialog   in the host window, created %s, shown by the host\n", createdHidden ? "hidden" : "visible");
  std::printf("dome     %s, %g points (the module's defaults), bound to the dialog\n", DescribeDome(values).c_str(),
              values.points);
#ifdef _WIN32
  UpdateWindow(host.Handle());
  if (args.screenshot) {
    // Painting arrives through the message queue; the picture is taken once it has been delivered.
    Pump(300);
    RedrawWindow(host.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(200);
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    HostStatus status = CaptureClientArea(host.Handle(), &width, &height, &rgb);
    if (status.ok()) status = WritePng(*args.screenshot, width, height, rgb);
    if (!status.ok()) return CommandFailed("dialog", status.message());
    RECT d;
    GetWindowRect(dialogWindow, &d);
    std::printf("wrote    %s (%d x %d pixels: the host window's inside, the %ld x %ld dialog in it)\n",
                args.screenshot->c_str(), width, height, long(d.right - d.left), long(d.bottom - d.top));
  } else {
    if (args.seconds) SetTimer(host.Handle(), kCloseTimer, UINT(*args.seconds) * 1000u, nullptr);
    std::printf("shown    until the window is closed%s\n",
                args.seconds ? (" (at most " + std::to_string(*args.seconds) + " s)").c_str() : "");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      // The dialog's keyboard interface (Tab between the fields) is the host's to run.
      if (IsDialogMessageA(dialogWindow, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
#else
  RECT size = {};
  GetClientRect(dialogWindow, &size);
  std::printf("controls in template order (number, class, state); the dialog is %ld x %ld pixels:\n",
              long(size.right), long(size.bottom));
  std::fputs(DescribeDialogControls(dialogWindow).c_str(), stdout);
#endif
  return 0;
}

}  // namespace

int DialogCommand(const std::vector<std::string>& args) {
  DialogArgs parsed;
  int exitStatus = 0;
  if (!ParseCommandLine(DialogSyntax(), args, OptionTargets().Add(&parsed).Add(&parsed.module), &exitStatus))
    return exitStatus;
  const HostStatus status = CheckArgs(parsed);
  if (!status.ok()) return UsageFailed("dialog", status.message());
  return Run(parsed);
}
