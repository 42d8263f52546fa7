// Clipboard text from other programs: UTF-8 of any shape, turned into the
// game's 8-bit text and copied into fixed buffers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/OWindow.h"
#include "platform/Headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (platform::headless::Reset(), true);
  (void)ready;
  platform::headless::SetClipboard(std::string(reinterpret_cast<const char*>(data), size));
  OWindow window;
  char small[8];
  window.GetClipboardText(small, sizeof small);
  char large[2048];
  window.GetClipboardText(large, sizeof large);
  std::string text;
  if (platform::GetClipboardText(text)) SetClipboardText(text.c_str(), static_cast<int>(text.size()));
  return 0;
}
