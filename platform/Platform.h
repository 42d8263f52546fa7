#pragma once
// The narrow layer in place of the operating system's window, input, time and
// dialog services. Everything above it runs unchanged on the SDL back end and
// on the headless back end used by tests (see platform/Headless.h).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- Back end -------------------------------------------------------------

enum class BackendKind { Sdl, Headless };

// Chooses the back end. Without a call, the first use picks the headless one
// when the environment has LD_HEADLESS=1, and SDL otherwise. Switching tears
// down the window of the previous back end.
void SelectBackend(BackendKind kind);
BackendKind CurrentBackend();

// ---- Message boxes ----------------------------------------------------------

enum class MessageBoxKind { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// Modal message box. The headless back end logs it and returns its preset
// answer without blocking. A box that cannot be shown answers Ok or No.
MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind);

// The text with each of its lines cut into lines of at most `columns`
// characters: at the last blank within the width (which goes), else after the
// last "/" of a folder name, else at the width. Nothing else changes; a UTF-8
// character is never split.
constexpr size_t kMessageColumns = 60;
std::string WrapMessageText(const std::string& text, size_t columns = kMessageColumns);

// ---- Time -------------------------------------------------------------------

// Millisecond tick counter (wraps at 2^32) and high-resolution counter. The
// headless back end runs both on its virtual clock.
uint32_t TickCountMs();
uint64_t HighResCounter();
uint64_t HighResFrequency();

// ---- System facts for the log -------------------------------------------------

// One line describing the display (driver, desktop size, refresh) for the log.
std::string DisplayDescription();
std::string KernelDescription();  // e.g. "Linux 6.1.0 x86_64"
std::string CpuDescription();     // model name and logical core count
uint64_t PhysicalMemoryBytes();   // 0 when unknown

// ---- Window -------------------------------------------------------------------

enum class CreateResult { Ok, NoVideo, NoWindow };

// One top-level window of a fixed client size, created hidden and centred.
CreateResult CreateWindow(const std::string& caption, int width, int height);
void DestroyWindow();
bool HasWindow();
void SetCaption(const std::string& caption);
void ShowWindow();
void MinimizeWindow();
void RestoreWindow();
// Moves the window's outer corner; ignored in full screen.
void MoveWindow(int left, int top);
// Gives the window a new client size; false without a window or when the
// size cannot be had (nothing changes then).
bool ResizeWindow(int width, int height);
// Desktop full screen: the picture is scaled to fit, letterboxed, and mouse
// positions are mapped back to picture coordinates. Returns whether full
// screen is in force afterwards.
bool SetFullScreen(bool on);
bool IsFullScreen();
void GetScreenSize(int& width, int& height);
// Bits per pixel of the desktop's display mode; 0 when unknown.
int ScreenBitsPerPixel();

// Copies the inclusive rectangle of a 24-bit BGR top-down picture of the
// window's size onto the window. The rectangle is clipped to the window.
void Present(const uint8_t* bits, int stride, int left, int top, int right, int bottom);
// Asks for a repaint of the whole client area (arrives as an Expose event).
void InvalidateWindow();

// ---- Events -------------------------------------------------------------------

enum class EventType : uint8_t {
  CloseRequest,      // the user or the system asks the window to close
  Quit,              // posted by PostQuit; code holds the exit code
  Activate,
  Deactivate,
  Minimize,
  Restore,
  Expose,            // x, y, x2, y2: the area to repaint, right and bottom exclusive
  MouseMove,
  MouseDown,
  MouseUp,
  MouseDoubleClick,  // replaces the second press of a double click, as on Windows
  MouseWheel,        // wheel: 120 per notch, positive away from the user
  KeyDown,           // key: Windows virtual-key code; repeat for auto-repeat
  KeyUp,
  Char,              // character: one UTF-16 code unit
};

enum class MouseButton : uint8_t { Left, Right, Middle, X1, X2 };

struct Event {
  EventType type = EventType::MouseMove;
  int x = 0, y = 0;    // client coordinates
  int x2 = 0, y2 = 0;  // Expose only
  MouseButton button = MouseButton::Left;
  int wheel = 0;
  uint32_t key = 0;
  uint32_t scanCode = 0;
  bool repeat = false;
  char16_t character = 0;
  int code = 0;
};

// Removes the next event; false when none is waiting.
bool PollEvent(Event& out);
// Waits until an event is waiting or the time-out passes.
void WaitEvent(int timeoutMs);
// Queues a Quit event behind the events already waiting.
void PostQuit(int code);

// Windows' double-click rule: a second press of the same button within this
// time and this box around the first becomes a double click.
constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickHalfBox = 2;

// ---- Keyboard -------------------------------------------------------------------

bool IsNumLockOn();
bool IsCapsLockOn();
bool IsShiftDown();
// The character a key gives under the current layout with the given shift and
// Caps Lock state; 0 for a key that gives none (or a dead key).
char16_t KeyToChar(uint32_t virtualKey, uint32_t scanCode, bool shift, bool capsLock);

// ---- Mouse and cursor ---------------------------------------------------------------

// The pointer in client coordinates; negative above or left of the client area.
void GetMousePos(int& x, int& y);
void SetMousePos(int x, int y);
// One step of the cursor's display counter, as on Windows: the system cursor
// is visible while the counter is at least 0. Returns the new counter.
int ShowCursor(bool show);
// Keeps the pointer inside the client area while on.
void ConfineCursor(bool on);

// The platform's own cursors, numbered as the program numbers its cursors.
enum class CursorShape : int {
  Default = -1,  // the arrow
  Arrow, IBeam, Wait, Crosshair, WaitArrow, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No, Hand,
};
constexpr int kCursorShapeCount = 12;
// Shows the cursor of that number over the window: -1 the default arrow,
// 0 to kCursorShapeCount - 1 the shapes above. False for any other number or
// when the cursor cannot be made; the cursor stays as it was then.
bool SetCursorShape(int shape);
int GetCursorShape();

// ---- Clipboard -------------------------------------------------------------------------

// 8-bit text in the Windows-1252 code page; characters it lacks become '?'.
bool GetClipboardText(std::string& out);
bool SetClipboardText(const std::string& text);

// ---- Desktop programs -------------------------------------------------------------------

// The full path of a program found on PATH, or empty.
std::string FindProgram(const std::string& name);
// Starts a program with the argument vector (argv[0] names it; looked up on
// PATH) without a shell and without waiting for it. False when it cannot start.
bool StartDetached(const std::vector<std::string>& argv);
// Runs a program the same way and waits for it, collecting its standard
// output. Its exit status (0 to 255), or -1 when it could not run.
int RunAndCapture(const std::vector<std::string>& argv, std::string& output);
// Whether the back end may put something before the user that waits for an
// answer; the headless back end never does.
bool CanAskUser();

}  // namespace platform
