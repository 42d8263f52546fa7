#pragma once
// Controls of the headless back end, for tests and scripted runs: no window,
// events from a script, a virtual clock, presented frames kept in memory and
// message boxes answered from presets without blocking.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform::headless {

// Selects the headless back end and brings it to its starting state: clock at
// 0, no window, no events, no boxes, empty clipboard, Num Lock off.
void Reset();

// Virtual clock, in microseconds underneath; TickCountMs is its millisecond part.
uint32_t NowMs();
void AdvanceClockMs(uint32_t ms);
void AdvanceClockUs(uint64_t us);

// Queues an event due at the given virtual time (now when omitted). Events
// come out in time order, then in the order they were pushed. Waiting moves
// the clock forward to the next due event at most by the time-out.
void PushEvent(const Event& event);
void PushEventAt(const Event& event, uint32_t atMs);
size_t PendingEvents();

Event MouseEvent(EventType type, int x, int y, MouseButton button = MouseButton::Left);
Event KeyEvent(EventType type, uint32_t virtualKey, bool repeat = false);
Event CharEvent(char16_t character);
Event SimpleEvent(EventType type);

void SetNumLock(bool on);
void SetCapsLock(bool on);
void SetShift(bool down);
// What GetMousePos answers until the next mouse event is taken, which moves it.
void SetMousePosition(int x, int y);
void SetScreenSize(int width, int height);
// Makes the next CreateWindow fail with this result (Ok to stop failing).
void FailNextCreate(CreateResult result);

// Message boxes: answers are taken from the queue first, else the default
// (Ok for OK boxes; No for Yes/No boxes until set otherwise).
void QueueAnswer(MessageBoxAnswer answer);
void SetDefaultAnswer(MessageBoxAnswer answer);
struct ShownBox {
  std::string text;
  std::string caption;
  MessageBoxKind kind;
  MessageBoxAnswer answer;
};
std::vector<ShownBox> ShownBoxes();
// The queued answers and the default as a short text, for a helper process
// that must answer as this one would: "y" Yes, "n" No, "o" Ok for each queued
// answer, then ":" and the default ("yn:n"). Null unless the headless back end
// is in use. Kept in a fixed buffer, so a crash handler reads it without
// allocating.
const char* AnswerScript();
// Queues the answers of such a text and takes its default.
void UseAnswerScript(const char* script);
// Runs on the showing thread while each box is "open", before its answer is
// given (empty to remove); the box is already listed in ShownBoxes.
void WhileBoxShown(std::function<void(const ShownBox&)> hook);

// The window as the back end holds it.
struct Presented {
  int left, top, right, bottom;  // inclusive, after clipping
};
// Minimising queues a Minimize event now and a Restore event this much later.
constexpr uint32_t kRestoreAfterMs = 1000;
bool WindowExists();
bool WindowShown();
bool WindowMinimized();
std::string Caption();
int WindowWidth();
// The cursor shape last set over the window (-1 the default arrow).
int CursorShape();
int WindowHeight();
int WindowLeft();
int WindowTop();
bool Confined();
int CursorCounter();
// The picture on the window: width*3 bytes a row, BGR.
std::vector<uint8_t> Screen();
std::vector<Presented> PresentedRects();
void ClearPresented();

std::string Clipboard();
void SetClipboard(const std::string& text);

}  // namespace platform::headless
