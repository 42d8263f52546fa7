#pragma once
// The binding to an outside portal client that hears of game and level starts
// and ends. Every operation starts as a default that does nothing (or answers
// false), so the game runs the same when no client is there.
#include <cstdint>

namespace portal {

constexpr int kEntryCount = 27;

// Operations with a known use; the others take only 32-bit words.
using GameStartFn = void (*)(double, const char16_t* mode);
using GameEndFn = void (*)(double, const char16_t* mode, double score, const char16_t* reason);
using LevelStartFn = void (*)(double, const char* level, const char16_t* mode);
using LevelEndFn = void (*)(double, const char* level, const char16_t* mode, double score, const char16_t* reason);
using WordsFn = int (*)(const uint32_t* words);

struct Entry {
  uint32_t ordinal;
  void* function;
};

// The entry of an ordinal (1..27), or null.
Entry* GetEntry(int ordinal);
// How many 32-bit argument words the ordinal takes; -1 outside 1..27.
int GetWordCount(int ordinal);

// Loads the client library and binds what it has; false when none loads.
bool Load(uint32_t argument);

// Forwarders through the table.
void GameStart(double first, const char16_t* mode);
void GameEnd(double first, const char16_t* mode, double score, const char16_t* reason);
void LevelStart(double first, const char* level, const char16_t* mode);
void LevelEnd(double first, const char* level, const char16_t* mode, double score, const char16_t* reason);
// Any other ordinal, with its words; false answers and do-nothing defaults give 0.
int Call(int ordinal, const uint32_t* words);

}  // namespace portal
