// The back end for tests: everything in memory, time only moves when told.
#include <algorithm>
#include <deque>
#include <vector>
#include <cstdio>
#include <mutex>

#include "platform/Backend.h"
#include "platform/Headless.h"

namespace platform {
namespace detail {
namespace {

// An event waiting in the queue, with the simulated time at which it becomes due. order is the
// push sequence number; it breaks ties so that events due at the same microsecond come out in the
// order they were scheduled.
struct Scheduled {
  uint64_t dueUs;
  uint64_t order;
  Event event;
};

class HeadlessBackend;
// Lets the headless:: helpers and AnswerScript reach the live instance. The destructor clears it
// only when it still points at that instance, so destroying an older back end after a newer one
// exists leaves the newer pointer in place.
HeadlessBackend* g_headless = nullptr;

class HeadlessBackend final : public Backend {
 public:
  // The script is filled before the pointer is published. With no queued answers and the default
  // No, it starts as ":n".
  HeadlessBackend() {
    UpdateAnswerScript();
    g_headless = this;
  }
  ~HeadlessBackend() override {
    if (g_headless == this) g_headless = nullptr;
  }

  // Message boxes may come from a worker thread; the rest is main-thread only.
  std::mutex boxLock;
  std::deque<MessageBoxAnswer> answers;
  MessageBoxAnswer defaultYesNo = MessageBoxAnswer::No;
  std::vector<headless::ShownBox> boxes;
  std::function<void(const headless::ShownBox&)> boxHook;
  // The answers and default as headless::AnswerScript gives them; rewritten
  // under boxLock whenever they change.
  char answerScript[72] = {};

  // 'o' stands for Ok and for any other answer; UseAnswerScript reads every letter other than y
  // and n back as Ok.
  static char AnswerLetter(MessageBoxAnswer a) {
    return a == MessageBoxAnswer::Yes ? 'y' : a == MessageBoxAnswer::No ? 'n' : 'o';
  }
  // Writes the queued answers as letters, then ':', then the default's letter. For example, queued
  // Yes and Ok with default No give "yo:n". The loop keeps three bytes free for ':', the default
  // and the terminator, so at most 69 answer letters fit.
  void UpdateAnswerScript() {
    size_t n = 0;
    // Answers beyond the buffer are left out; a helper needs only the first few.
    for (size_t i = 0; i < answers.size() && n + 3 < sizeof answerScript; ++i)
      answerScript[n++] = AnswerLetter(answers[i]);
    answerScript[n++] = ':';
    answerScript[n++] = AnswerLetter(defaultYesNo);
    answerScript[n] = 0;
  }

  // The simulated clock in microseconds. It starts at zero and moves only through WaitEvent and
  // the AdvanceClock helpers.
  uint64_t nowUs = 0;
  uint64_t pushOrder = 0;
  std::vector<Scheduled> events;  // kept sorted by (due, order)

  bool numLock = false, capsLock = false, shift = false;
  int mouseX = 0, mouseY = 0;
  int screenW = 1024, screenH = 768;
  // A one-shot result: the next CreateWindow returns it instead of creating a window, and resets
  // it to Ok.
  CreateResult failNext = CreateResult::Ok;

  bool window = false, shown = false, minimized = false, fullScreen = false, confined = false;
  std::string caption;
  int width = 0, height = 0, left = 0, top = 0;
  int cursorShape = -1;
  // The window picture at three bytes per pixel, width times height times 3 bytes, zero-filled
  // (black) on create.
  std::vector<uint8_t> screen;
  // A log of every presented rectangle, capped at 100000 entries so that long runs stay bounded.
  std::vector<headless::Presented> presented;
  std::string clipboard;

  // The answer starts as Ok for Ok boxes and as defaultYesNo otherwise. A queued answer replaces
  // it and is used up even by an Ok box. An Ok box then always answers Ok, and a YesNo box given
  // Ok answers Yes: queuing Ok and then showing a YesNo box yields Yes. Other kinds keep the
  // answer as found.
  MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& cap, MessageBoxKind kind) override {
    headless::ShownBox box{text, cap, kind, MessageBoxAnswer::Ok};
    std::function<void(const headless::ShownBox&)> hook;
    {
      std::lock_guard<std::mutex> hold(boxLock);
      MessageBoxAnswer& a = box.answer;
      a = kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : defaultYesNo;
      if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
        UpdateAnswerScript();
      }
      if (kind == MessageBoxKind::Ok) a = MessageBoxAnswer::Ok;
      if (kind == MessageBoxKind::YesNo && a == MessageBoxAnswer::Ok) a = MessageBoxAnswer::Yes;
      boxes.push_back(box);
      hook = boxHook;
    }
    std::fprintf(stderr, "[message box \"%s\"] %s\n", cap.c_str(), text.c_str());
    // Outside the box list's lock: the hook may look at the list.
    if (hook) hook(box);
    return box.answer;
  }

  // The tick count is the clock cut to 32 bits of milliseconds, so it wraps after about 49.7
  // simulated days. The high-resolution counter runs at 1 MHz, so it equals nowUs.
  uint32_t TickCountMs() override { return static_cast<uint32_t>(nowUs / 1000); }
  uint64_t HighResCounter() override { return nowUs; }
  uint64_t HighResFrequency() override { return 1000000; }
  std::string DisplayDescription() override {
    return "headless " + std::to_string(screenW) + "x" + std::to_string(screenH);
  }

  // A 640x480 window on the default 1024x768 screen lands at left 192, top 144. Recreating a
  // window clears its picture and the presented log.
  CreateResult CreateWindow(const std::string& cap, int w, int h) override {
    if (failNext != CreateResult::Ok) {
      const CreateResult r = failNext;
      failNext = CreateResult::Ok;
      return r;
    }
    window = true;
    shown = minimized = fullScreen = confined = false;
    caption = cap;
    width = w;
    height = h;
    left = (screenW - w) / 2;
    top = (screenH - h) / 2;
    screen.assign(static_cast<size_t>(w) * h * 3, 0);
    presented.clear();
    return CreateResult::Ok;
  }
  // Caption, size, position and minimized are left as they were, so the headless queries still
  // report the last window's values.
  void DestroyWindow() override {
    window = shown = fullScreen = confined = false;
  }
  bool HasWindow() override { return window; }
  void SetCaption(const std::string& cap) override {
    if (window) caption = cap;
  }
  void ShowWindow() override {
    if (window) {
      shown = true;
      minimized = false;
    }
  }
  // As a window manager does: the minimise is announced, and some time later
  // the player brings the window back, so a scripted run never stalls paused.
  void MinimizeWindow() override {
    // While already minimized, a second call schedules no second Minimize/Restore pair. minimized
    // clears through ShowWindow, RestoreWindow or delivery of the Restore event.
    if (!window || minimized) return;
    minimized = true;
    Schedule(headless::SimpleEvent(EventType::Minimize), nowUs);
    Schedule(headless::SimpleEvent(EventType::Restore), nowUs + headless::kRestoreAfterMs * 1000ull);
  }
  void RestoreWindow() override {
    if (window) minimized = false;
  }
  bool ResizeWindow(int w, int h) override {
    if (!window) return false;
    // The picture keeps what it showed where the two sizes overlap.
    std::vector<uint8_t> resized(static_cast<size_t>(w) * h * 3, 0);
    // Only the overlap is copied. Going from 4x2 to 2x3 copies two rows of 6 bytes each, and the
    // third row stays black.
    for (int y = 0; y < std::min(h, height); ++y)
      std::copy_n(screen.begin() + static_cast<size_t>(y) * width * 3, static_cast<size_t>(std::min(w, width)) * 3,
                  resized.begin() + static_cast<size_t>(y) * w * 3);
    screen.swap(resized);
    width = w;
    height = h;
    return true;
  }
  int ScreenBitsPerPixel() override { return 32; }
  bool SetCursorShape(int shape) override {
    cursorShape = shape;
    return true;
  }
  void MoveWindow(int l, int t) override {
    if (window && !fullScreen) {
      left = l;
      top = t;
    }
  }
  // Returns the resulting state. Without a window, the earlier value is reported unchanged.
  bool SetFullScreen(bool on) override {
    if (window) fullScreen = on;
    return fullScreen;
  }
  bool IsFullScreen() override { return fullScreen; }
  void GetScreenSize(int& w, int& h) override {
    w = screenW;
    h = screenH;
  }
  void GetWindowSize(int& w, int& h) override {
    w = window ? width : 0;
    h = window ? height : 0;
  }
  // Rows t..b and columns l..r are copied from bits, using stride bytes per row, to the same
  // coordinates in the window picture. Platform::Present clamps the rectangle to the window before
  // this is called.
  void Present(const uint8_t* bits, int stride, int l, int t, int r, int b) override {
    const size_t rowBytes = static_cast<size_t>(r - l + 1) * 3;
    for (int y = t; y <= b; ++y) {
      std::copy_n(bits + static_cast<size_t>(y) * stride + static_cast<size_t>(l) * 3, rowBytes,
                  screen.begin() + (static_cast<size_t>(y) * width + l) * 3);
    }
    if (presented.size() < 100000) presented.push_back({l, t, r, b});
  }

  // Only events whose time has come are delivered. The front is the earliest because Schedule
  // keeps the queue sorted. Delivering the Restore that MinimizeWindow scheduled clears minimized.
  bool PollEvent(Event& out) override {
    if (events.empty() || events.front().dueUs > nowUs) return false;
    out = events.front().event;
    events.erase(events.begin());
    if (out.type == EventType::Restore) minimized = false;
    // As on a real desktop, the pointer is where the last mouse event put it.
    if (out.type == EventType::MouseMove || out.type == EventType::MouseDown || out.type == EventType::MouseUp ||
        out.type == EventType::MouseDoubleClick) {
      mouseX = out.x;
      mouseY = out.y;
    }
    return true;
  }
  // Instead of sleeping, the clock jumps to the timeout or to the earliest pending event,
  // whichever is sooner, and never moves backwards. At 1000 us with a 5 ms timeout and an event
  // due at 3000 us, the clock becomes 3000. If an event is already due, the clock stays put.
  void WaitEvent(int timeoutMs) override {
    if (timeoutMs < 0) timeoutMs = 0;
    uint64_t until = nowUs + static_cast<uint64_t>(timeoutMs) * 1000;
    if (!events.empty()) until = std::min(until, std::max(events.front().dueUs, nowUs));
    nowUs = until;
  }

  bool IsNumLockOn() override { return numLock; }
  bool IsCapsLockOn() override { return capsLock; }
  bool IsShiftDown() override { return shift; }
  // The scan code is ignored; keys always map through the US layout.
  char16_t KeyToChar(uint32_t vk, uint32_t, bool sh, bool caps) override { return UsLayoutChar(vk, sh, caps); }

  void GetMousePos(int& x, int& y) override {
    x = mouseX;
    y = mouseY;
  }
  void SetMousePos(int x, int y) override {
    mouseX = x;
    mouseY = y;
  }
  void SetCursorVisible(bool) override {}
  void ConfineCursor(bool on) override { confined = window && on; }

  bool GetClipboardText(std::string& out) override {
    out = clipboard;
    return true;
  }
  bool SetClipboardText(const std::string& text) override {
    clipboard = text;
    return true;
  }

  // upper_bound with the (due, order) ordering places the new event after every event with the
  // same due time, because its order is the largest so far. Events given a time already past are
  // deliverable at once.
  void Schedule(const Event& e, uint64_t dueUs) {
    Scheduled s{dueUs, pushOrder++, e};
    auto at = std::upper_bound(events.begin(), events.end(), s, [](const Scheduled& a, const Scheduled& b) {
      return a.dueUs != b.dueUs ? a.dueUs < b.dueUs : a.order < b.order;
    });
    events.insert(at, s);
  }
};

// Calling any headless helper while another back end is active replaces that back end;
// SelectBackend reinstalls it, which also resets the shared state. Current() then guarantees an
// instance exists, so g_headless is set.
HeadlessBackend& H() {
  if (CurrentBackend() != BackendKind::Headless) SelectBackend(BackendKind::Headless);
  Current();
  return *g_headless;
}

}  // namespace

// Called by Current and Reinstall when the headless kind is chosen.
std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace detail

namespace headless {
using detail::H;

void Reset() {
  // Gives a fresh back end and fresh shared state: clock at zero, no events, no window, no queued
  // answers, default answer No.
  detail::Reinstall(BackendKind::Headless);
}

uint32_t NowMs() { return static_cast<uint32_t>(H().nowUs / 1000); }
// Advancing the clock delivers nothing by itself; events that are now due come out on the next
// PollEvent.
void AdvanceClockMs(uint32_t ms) { H().nowUs += static_cast<uint64_t>(ms) * 1000; }
void AdvanceClockUs(uint64_t us) { H().nowUs += us; }

// The event is due now, so it comes out after anything already queued for the current time or
// earlier.
void PushEvent(const Event& event) { H().Schedule(event, H().nowUs); }
// atMs is an absolute time from clock zero, not an offset from now.
void PushEventAt(const Event& event, uint32_t atMs) { H().Schedule(event, static_cast<uint64_t>(atMs) * 1000); }
size_t PendingEvents() { return H().events.size(); }

Event MouseEvent(EventType type, int x, int y, MouseButton button) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}
Event KeyEvent(EventType type, uint32_t virtualKey, bool repeat) {
  Event e;
  e.type = type;
  e.key = virtualKey;
  e.repeat = repeat;
  return e;
}
Event CharEvent(char16_t character) {
  Event e;
  e.type = EventType::Char;
  e.character = character;
  return e;
}
Event SimpleEvent(EventType type) {
  Event e;
  e.type = type;
  return e;
}

void SetNumLock(bool on) { H().numLock = on; }
void SetCapsLock(bool on) { H().capsLock = on; }
void SetShift(bool down) { H().shift = down; }
void SetMousePosition(int x, int y) { H().SetMousePos(x, y); }
void SetScreenSize(int width, int height) {
  H().screenW = width;
  H().screenH = height;
}
void FailNextCreate(CreateResult result) { H().failNext = result; }

// Taken under boxLock because a worker thread may be showing a box at the same moment.
void QueueAnswer(MessageBoxAnswer answer) {
  std::lock_guard<std::mutex> hold(H().boxLock);
  H().answers.push_back(answer);
  H().UpdateAnswerScript();
}
void SetDefaultAnswer(MessageBoxAnswer answer) {
  std::lock_guard<std::mutex> hold(H().boxLock);
  // The default applies only to YesNo boxes, so an Ok default is stored as Yes.
  H().defaultYesNo = answer == MessageBoxAnswer::Ok ? MessageBoxAnswer::Yes : answer;
  H().UpdateAnswerScript();
}
const char* AnswerScript() {
  // No H(): that would make a back end, and a crash handler must not allocate.
  const detail::HeadlessBackend* h = detail::g_headless;
  // The returned pointer is into the live back end. It stays valid only while that back end lives,
  // and its text changes with later answer updates.
  return h ? h->answerScript : nullptr;
}
// Reads the format AnswerScript writes. Letters before ':' are queued and the letter after it sets
// the default, so "yn:y" queues Yes and No with default Yes. Without ':' the default is left
// unchanged.
void UseAnswerScript(const char* script) {
  if (!script) return;
  const auto answer = [](char c) {
    return c == 'y' ? MessageBoxAnswer::Yes : c == 'n' ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
  };
  const char* p = script;
  for (; *p && *p != ':'; ++p) QueueAnswer(answer(*p));
  if (*p == ':' && p[1]) SetDefaultAnswer(answer(p[1]));
}
// Copied under the lock, since boxes may be appended from another thread.
std::vector<ShownBox> ShownBoxes() {
  std::lock_guard<std::mutex> hold(H().boxLock);
  return H().boxes;
}
void WhileBoxShown(std::function<void(const ShownBox&)> hook) {
  std::lock_guard<std::mutex> hold(H().boxLock);
  H().boxHook = std::move(hook);
}

bool WindowExists() { return H().window; }
bool WindowShown() { return H().shown; }
bool WindowMinimized() { return H().minimized; }
std::string Caption() { return H().caption; }
int WindowWidth() { return H().width; }
int CursorShape() { return H().cursorShape; }
int WindowHeight() { return H().height; }
int WindowLeft() { return H().left; }
int WindowTop() { return H().top; }
bool Confined() { return H().confined; }
// The counter comes from the shared state in Platform.cpp, not from this back end.
int CursorCounter() { return detail::CursorCounter(); }
std::vector<uint8_t> Screen() { return H().screen; }
std::vector<Presented> PresentedRects() { return H().presented; }
void ClearPresented() { H().presented.clear(); }
std::string Clipboard() { return H().clipboard; }
void SetClipboard(const std::string& text) { H().clipboard = text; }

}  // namespace headless
}  // namespace platform
