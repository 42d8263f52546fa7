/*
 * Checks that every virtual key in the engine's table translates to its id, that each id
 * translates back to a key, and how a key press turns into a character given the keyboard state.
 */
#include <gtest/gtest.h>

#include "app/KeyCodes.h"

namespace {

// Lists every key that translates to the id. KeyIdToVirtualKey does not always give the first one:
// ids 1 and 6 give Home and End, and id 9 gives Space rather than Clear.
struct Row {
  int id;
  std::vector<uint32_t> keys;
};

// The engine's key table as controls and screens expect it.
const std::vector<Row> kTable = {
    {1, {vk::Numpad7}},
    {2, {vk::Up, vk::Numpad8}},
    {3, {vk::Prior, vk::Numpad9}},
    {4, {vk::Left, vk::Numpad4}},
    {5, {vk::Right, vk::Numpad6}},
    {6, {vk::Numpad1}},
    {7, {vk::Down, vk::Numpad2}},
    {8, {vk::Next, vk::Numpad3}},
    {9, {vk::Clear, vk::Space, vk::Numpad5}},
    {10, {vk::Return}},
    {11, {vk::Escape}},
    {12, {vk::Back}},
    {13, {vk::Delete}},
    {14, {'W'}},
    {15, {'A'}},
    {16, {'D'}},
    {17, {'S'}},
    {18, {'X'}},
    {19, {'C'}},
    {20, {'B'}},
    {21, {'O'}},
    {22, {'P'}},
    {23, {vk::Control}},
    {24, {vk::Home}},
    {25, {vk::End}},
    {26, {kKeyCopy}},
    {27, {kKeyPaste}},
    {28, {kKeyCut}},
    {29, {vk::Tab}},
};

TEST(TranslateKeyCode, EveryKeyOfTheTableGivesItsId) {
  for (const Row& row : kTable) {
    for (uint32_t key : row.keys) EXPECT_EQ(TranslateKeyCode(key), row.id) << std::hex << key;
  }
}

TEST(TranslateKeyCode, OtherKeysGiveZero) {
  for (uint32_t key : {0u, uint32_t{vk::F1}, uint32_t{'V'}, uint32_t{'Z'}, uint32_t{vk::Shift}, 0x8003u, 0xFFFFu}) {
    EXPECT_EQ(TranslateKeyCode(key), 0) << std::hex << key;
  }
}

TEST(KeyIdToVirtualKey, GivesTheFirstKeyOfEachRowAndNavigationForTheKeypad) {
  EXPECT_EQ(KeyIdToVirtualKey(1), vk::Home);
  EXPECT_EQ(KeyIdToVirtualKey(6), vk::End);
  EXPECT_EQ(KeyIdToVirtualKey(9), vk::Space);
  EXPECT_EQ(KeyIdToVirtualKey(24), vk::Home);
  EXPECT_EQ(KeyIdToVirtualKey(25), vk::End);
  EXPECT_EQ(KeyIdToVirtualKey(27), kKeyPaste);
  // Ids outside 1 to 29 give 0.
  for (int id : {0, -1, 30, 1000}) EXPECT_EQ(KeyIdToVirtualKey(id), 0u) << id;
}

TEST(KeyIdToVirtualKey, RoundTripsThroughTranslateKeyCode) {
  for (int id = 1; id <= 29; ++id) {
    const int back = TranslateKeyCode(KeyIdToVirtualKey(id));
    // Ids 1 and 6 come back as Home and End, which translate to 24 and 25.
    const int expected = id == 1 ? 24 : id == 6 ? 25 : id;  // the keypad's ids come back as Home and End
    EXPECT_EQ(back, expected) << id;
  }
}

TEST(KeyToWideChar, ReadsShiftAndCapsLockFromTheKeyboardState) {
  uint8_t state[256] = {};
  char16_t out[2] = {};
  EXPECT_EQ(KeyToWideChar('A', 0, state, out, 2), 1);
  EXPECT_EQ(out[0], u'a');
  // A high bit of 0x80 marks a key held down, and a low bit of 0x01 marks a lock that is on.
  state[vk::Shift] = 0x80;
  EXPECT_EQ(KeyToWideChar('1', 0, state, out, 2), 1);
  EXPECT_EQ(out[0], u'!');
  state[vk::CapsLock] = 0x01;
  // With Shift held and Caps Lock on, 'A' gives a lowercase 'a'.
  EXPECT_EQ(KeyToWideChar('A', 0, state, out, 2), 1);
  EXPECT_EQ(out[0], u'a');
  EXPECT_EQ(KeyToWideChar(vk::F1, 0, state, out, 2), 0);
  // A key with no character, or an output buffer of size 0, writes nothing and gives 0.
  EXPECT_EQ(KeyToWideChar('A', 0, state, out, 0), 0);
  EXPECT_EQ(GetKeyboardCodePage(), 1252);
}

}  // namespace
