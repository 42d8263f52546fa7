// Any sequence of characters, keys, pastes, clicks and moves on a text edit:
// the caret, the window and the text must stay consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/KeyCodes.h"
#include "controls/GTextEdit.h"

// The first four bytes are a settings header, so an input of fewer has nothing to set up and does
// nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // An action byte picks one of these ten key codes by arg % 10.
  static const uint32_t kKeys[] = {vk::Left, vk::Right, vk::Space, vk::Return, vk::Back,
                                   vk::Delete, vk::Home, vk::End, 'A', 0x8001};
  GStBMPTextEditAnimator::Settings s;
  // Header bytes give a width of 0..63, a height of 0..31 and a signed tab offset; the low bit of
  // byte 3 turns the password character on.
  s.width = data[0] % 64;
  s.height = data[1] % 32;
  s.tabLeft = static_cast<int8_t>(data[2]);
  s.passwordChar = data[3] & 1 ? u'*' : 0;
  GTextEdit edit;
  auto* look = new GStBMPTextEditAnimator;
  look->InitFromSettings(nullptr, s);
  edit.SetAnimator(look);
  // The high nibble of byte 3 sets the maximum text length to 0..15.
  edit.SetMaxTextLength(data[3] >> 4);
  edit.SetFocus(1);
  // Each later pair of bytes is one action, an opcode taken mod 7 and its argument; a trailing odd
  // byte is never read.
  for (size_t i = 4; i + 1 < size; i += 2) {
    const uint8_t arg = data[i + 1];
    switch (data[i] % 7) {
      case 0:
        edit.OnChar(arg);
        break;
      case 1:
        edit.OnKeyDown(static_cast<int>(kKeys[arg % 10]));
        break;
      case 2:
        // The paste starts at the argument byte and takes (size - i - 1) % 40 bytes, which never
        // passes the input's end because exactly size - i - 1 bytes remain there.
        edit.OnPaste(reinterpret_cast<const char*>(data + i + 1), static_cast<uint16_t>((size - i - 1) % 40));
        break;
      case 3:
        edit.OnLButtonDown(arg - 64, static_cast<int8_t>(arg));
        break;
      case 4:
        look->SetPos(arg, arg / 2);
        break;
      case 5:
        look->SetCursor(static_cast<int8_t>(arg));
        break;
      default:
        edit.SetFocus(arg & 1);
        break;
    }
    const int cursor = look->GetCursor();
    const int length = edit.GetText().GetLength();
    // After every action the cursor must lie in -1..length-1 (or -1..0 on empty text), and the
    // visible window must fit inside the text; abort reports any breach.
    if (cursor < -1 || cursor >= (length > 0 ? length : 1)) abort();
    if (look->GetFirstVisible() < 0 || look->GetFirstVisible() + look->GetVisibleCount() > length) abort();
  }
  return 0;
}
