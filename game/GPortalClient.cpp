/*
 * Keeps a table of 27 entries, built on first use, that starts with each ordinal pointing at a
 * do-nothing default, and forwards calls through it. GetEntry and GetWordCount map a 1-based
 * ordinal to index ordinal − 1. The four typed forwarders cast ordinals 5 to 8 back to their own
 * signatures. Call serves every other ordinal with an array of 32-bit words. Load opens the
 * library, then answers with ordinal 1's result through Call.
 */
#include "game/GPortalClient.h"

#include <dlfcn.h>

namespace portal {
namespace {

void NoGameStart(double, const char16_t*) {}
void NoGameEnd(double, const char16_t*, double, const char16_t*) {}
void NoLevelStart(double, const char*, const char16_t*) {}
void NoLevelEnd(double, const char*, const char16_t*, double, const char16_t*) {}
int NoWords(const uint32_t*) { return 0; }  // nothing, or false for the questions

constexpr int kWords[kEntryCount] = {1, 0, 2, 1, 3, 6, 4, 7, 3, 5, 8, 6, 6, 6, 6, 6, 7, 9, 7, 1, 1, 3, 0, 0, 0, 0, 0};

struct Filled {
  Filled() {
    // Each slot first gets its own ordinal and the word-taking default; the typed defaults then
    // overwrite slots 4 to 7, which GetEntry(5) to GetEntry(8) return.
    for (int i = 0; i < kEntryCount; ++i) entries[i] = {static_cast<uint32_t>(i + 1), reinterpret_cast<void*>(&NoWords)};
    entries[4].function = reinterpret_cast<void*>(&NoGameStart);
    entries[5].function = reinterpret_cast<void*>(&NoGameEnd);
    entries[6].function = reinterpret_cast<void*>(&NoLevelStart);
    entries[7].function = reinterpret_cast<void*>(&NoLevelEnd);
  }
  Entry entries[kEntryCount];
};

Entry* Table() {
  // Built on the first call, so the defaults are in place before any forwarder runs, whatever the
  // order of static initialisation.
  static Filled table;
  return table.entries;
}

}  // namespace

Entry* GetEntry(int ordinal) {
  if (ordinal < 1 || ordinal > kEntryCount) return nullptr;
  return &Table()[ordinal - 1];
}

int GetWordCount(int ordinal) { return ordinal < 1 || ordinal > kEntryCount ? -1 : kWords[ordinal - 1]; }

bool Load(uint32_t argument) {
  void* library = dlopen("KetraClientD.dll", RTLD_NOW);
  if (library == nullptr) library = dlopen("KetraClient.dll", RTLD_NOW);
  if (library == nullptr) return false;
  // Shared objects here export names, not ordinals: nothing can be bound, so
  // every entry keeps its default. The library stays loaded.
  const uint32_t words[1] = {argument};
  return Call(1, words) != 0;
}

void GameStart(double first, const char16_t* mode) {
  reinterpret_cast<GameStartFn>(GetEntry(5)->function)(first, mode);
}

void GameEnd(double first, const char16_t* mode, double score, const char16_t* reason) {
  reinterpret_cast<GameEndFn>(GetEntry(6)->function)(first, mode, score, reason);
}

void LevelStart(double first, const char* level, const char16_t* mode) {
  reinterpret_cast<LevelStartFn>(GetEntry(7)->function)(first, level, mode);
}

void LevelEnd(double first, const char* level, const char16_t* mode, double score, const char16_t* reason) {
  reinterpret_cast<LevelEndFn>(GetEntry(8)->function)(first, level, mode, score, reason);
}

int Call(int ordinal, const uint32_t* words) {
  // Ordinals 5 to 8 hold functions of other signatures, so here they answer 0 instead of being
  // called as word functions.
  if (ordinal < 1 || ordinal > kEntryCount || (ordinal >= 5 && ordinal <= 8)) return 0;
  return reinterpret_cast<WordsFn>(GetEntry(ordinal)->function)(words);
}

}  // namespace portal
