#pragma once
// The narrow layer in place of the operating system's window, input, time and
// dialog services. Everything above it runs unchanged on the SDL back end and
// on the headless back end used by tests.
#include <cstdint>
#include <string>

namespace platform {

enum class MessageBoxKind { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// Modal message box. The headless back end logs it and returns its preset
// answer without blocking.
MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind);

// Millisecond tick counter (wraps at 2^32) and high-resolution counter.
uint32_t TickCountMs();
uint64_t HighResCounter();
uint64_t HighResFrequency();

// One line describing the display (driver, desktop size, refresh) for the log.
std::string DisplayDescription();

}  // namespace platform
