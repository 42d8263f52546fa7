#pragma once
// The data-file scrambler: each byte is combined by exclusive or with a key
// byte that grows by one per byte (wrapping at 256), so one call both
// scrambles and unscrambles.
#include <cstddef>

// destination[i] = source[i] ^ key, key = (key + 1) % 256, starting from the low
// byte of startKey. Without a destination the source changes in place. 0 for a
// null source, else 1 (also for count 0).
int ScrambleBytes(void* source, void* destination, size_t count, int startKey);
int UnscrambleBytes(void* source, void* destination, size_t count, int startKey);
