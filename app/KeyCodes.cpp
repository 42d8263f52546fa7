/*
 * Translates Windows virtual keys to engine key ids 1 to 29 by a linear search of a pair table,
 * and ids back to one virtual key through an array indexed by id. Several keys share an id, so the
 * reverse lookup picks one of them. Typed characters come from the platform's key mapping, with
 * Shift and Caps Lock read from a 256-byte state array.
 */
#include "app/KeyCodes.h"

#include "platform/Platform.h"

namespace {

struct KeyToId {
  uint32_t key;
  int id;
};

// Up and Numpad8 both give 2, and so on; the bare hex codes are letter keys, coded as their ASCII
// capitals (0x41 is A).
constexpr KeyToId kKeys[] = {
    {vk::Numpad7, 1}, {vk::Up, 2},      {vk::Numpad8, 2}, {vk::Prior, 3},  {vk::Numpad9, 3},
    {vk::Left, 4},    {vk::Numpad4, 4}, {vk::Right, 5},   {vk::Numpad6, 5}, {vk::Numpad1, 6},
    {vk::Down, 7},    {vk::Numpad2, 7}, {vk::Next, 8},    {vk::Numpad3, 8}, {vk::Clear, 9},
    {vk::Space, 9},   {vk::Numpad5, 9}, {vk::Return, 10}, {vk::Escape, 11}, {vk::Back, 12},
    {vk::Delete, 13}, {0x57, 14},       {0x41, 15},       {0x44, 16},       {0x53, 17},
    {0x58, 18},       {0x43, 19},       {0x42, 20},       {0x4F, 21},       {0x50, 22},
    {vk::Control, 23}, {vk::Home, 24},  {vk::End, 25},    {kKeyCopy, 26},   {kKeyPaste, 27},
    {kKeyCut, 28},    {vk::Tab, 29},
};

// Keypad digits only arrive with Num Lock off, where they are the navigation
// keys proper; so ids 1 and 6 give Home and End, as 24 and 25 do.
constexpr uint32_t kIdToKey[30] = {
    0,          vk::Home, vk::Up,     vk::Prior,  vk::Left,   vk::Right,  vk::End,   vk::Down,
    vk::Next,   vk::Space, vk::Return, vk::Escape, vk::Back, vk::Delete, 0x57,      0x41,
    0x44,       0x53,     0x58,       0x43,       0x42,       0x4F,       0x50,      vk::Control,
    vk::Home,   vk::End,  kKeyCopy,   kKeyPaste,  kKeyCut,    vk::Tab};

}  // namespace

int TranslateKeyCode(uint32_t virtualKey) {
  for (const KeyToId& k : kKeys) {
    if (k.key == virtualKey) return k.id;
  }
  return 0;
}

// Ids outside 1 to 29 give 0; id 9 gives Space.
uint32_t KeyIdToVirtualKey(int id) { return id >= 1 && id <= 29 ? kIdToKey[id] : 0; }

int GetKeyboardCodePage() { return 1252; }

int KeyToWideChar(uint32_t virtualKey, uint32_t scanCode, const uint8_t* keyState, char16_t* out, int room) {
  if (!out || room < 1) return 0;
  const bool shift = keyState && (keyState[vk::Shift] & 0x80) != 0;
  const bool caps = keyState && (keyState[vk::CapsLock] & 0x01) != 0;
  const char16_t c = platform::KeyToChar(virtualKey, scanCode, shift, caps);
  if (c == 0) return 0;
  out[0] = c;
  return 1;
}
