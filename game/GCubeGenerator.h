#pragma once
// Decides the colour and kind of every cube the launcher receives: from the
// colours still in play, the level's probabilities and what the player has
// already been shown. Draws come from a subtractive generator of its own.
#include <cstdint>

#include "game/GBoard.h"

class GRule;
struct GLevelRecord;

// Knuth's subtractive generator (55 entries, lag 24), values below 0x7FFFFFFD.
class GSubtractiveRandom {
 public:
  static constexpr int32_t kModulus = 0x7FFFFFFD;
  explicit GSubtractiveRandom(uint32_t seed) { Seed(seed); }
  void Seed(uint32_t seed);
  int32_t Next();
  // A value below n without modulo bias (at most 55 redraws); 0 when n < 1.
  int32_t Draw(int32_t n);

 private:
  int32_t table_[56] = {};
  int next_ = 0;
  int nextP_ = 31;
};

class GCubeGenerator {
 public:
  GCubeGenerator();

  void SetRule(const GRule* rule, const GLevelRecord* record);
  void SetColours(uint32_t mask);
  uint32_t GetColours() const { return colourMask_; }
  int32_t HasSupply() const { return supply_; }
  void Seed(uint32_t seed) { random_.Seed(seed); }
  // Writes the kind and colour of the descriptor. The flag arrays (six entries
  // each, or none) tell which colours stand among the cubes and on target cells.
  void GenerateCube(GCubeDescriptor& descriptor, int32_t targetCount, const uint8_t* cubeColours,
                    const uint8_t* targetColours);

 private:
  int32_t PickColour(const uint8_t* cubeColours, const uint8_t* targetColours);
  int32_t PickKind();
  bool Available(int32_t kind) const;

  int32_t supply_ = 1;
  const GRule* rule_ = nullptr;
  const GLevelRecord* record_ = nullptr;
  uint32_t colourMask_ = 0;
  GSubtractiveRandom random_;
};
