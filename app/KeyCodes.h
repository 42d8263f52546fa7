#pragma once
// Windows virtual-key codes (the game's key tables use them), the window's
// own copy/paste/cut codes, and the engine's key ids that controls compare
// against.
#include <cstdint>

namespace vk {
constexpr uint32_t Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D, Shift = 0x10, Control = 0x11,
                   Menu = 0x12, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23,
                   Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D,
                   Delete = 0x2E, Numpad0 = 0x60, Numpad1 = 0x61, Numpad2 = 0x62, Numpad3 = 0x63,
                   Numpad4 = 0x64, Numpad5 = 0x65, Numpad6 = 0x66, Numpad7 = 0x67, Numpad8 = 0x68,
                   Numpad9 = 0x69, F1 = 0x70, CapsLock = 0x14;
// Letters and digits are their ASCII capitals: 'A' = 0x41, '0' = 0x30.
}  // namespace vk

// Codes the window passes to OnKeyDown for the clipboard shortcuts
// (Ctrl+C or Ctrl+Insert, Ctrl+V or Shift+Insert, Ctrl+X or Shift+Delete).
constexpr uint32_t kKeyCopy = 0x8000;
constexpr uint32_t kKeyPaste = 0x8001;
constexpr uint32_t kKeyCut = 0x8002;

// Engine key ids, 1 to 29; 0 means no engine key. The window delivers virtual
// keys; whoever acts on a key by its id translates it with TranslateKeyCode.
int TranslateKeyCode(uint32_t virtualKey);

// The engine key ids the dialogs and controls act on by name.
namespace keyid {
constexpr int Left = 4, Right = 5, Space = 9, Enter = 10, Escape = 11, Backspace = 12, Delete = 13, Home = 24,
              End = 25, Copy = 26, Paste = 27, Cut = 28;
}  // namespace keyid
uint32_t KeyIdToVirtualKey(int id);

// The code page of 8-bit text typed or pasted: always Windows-1252 here.
int GetKeyboardCodePage();

// The character a key gives with the given keyboard state (256 bytes, high bit
// = down, low bit of Caps Lock = on): the count of wide characters written
// (0 or 1), never more than room.
int KeyToWideChar(uint32_t virtualKey, uint32_t scanCode, const uint8_t* keyState, char16_t* out, int room);
