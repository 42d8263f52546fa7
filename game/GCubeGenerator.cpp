/*
 * Draws the kind and colour of each new cube from a subtractive random generator seeded from the
 * tick clock. PickColour weights each colour in the mask, shifting the weight when that colour is
 * already among the cubes or the targets. PickKind uses four relative weights or, when optionsWide
 * is 1, a per-mille chance of a non-generic cube followed by three relative weights; any kind the
 * rule does not offer falls back to Generic. SetRule gives it the rule and record it reads, and
 * without a record every cube is Generic. GenerateCube combines the two picks and turns a ball
 * into a Generic cube when two or fewer targets remain.
 */
#include "game/GCubeGenerator.h"

#include <algorithm>

#include "game/GLevelRecord.h"
#include "game/GRule.h"
#include "platform/Platform.h"

namespace {
constexpr int64_t kSeedConstant = 161803398;

// One draw covers fewer values than the modulus: weights whose sum passes
// that are halved together until it fits, so that their ratios stay.
int FitShift(int64_t total) {
  int shift = 0;
  while ((total >> shift) >= GSubtractiveRandom::kModulus) ++shift;
  return shift;
}

// A total of zero still draws from a range of 1, which always gives 0.
int32_t DrawRange(int64_t total) { return static_cast<int32_t>(std::max<int64_t>(total, 1)); }
}  // namespace

void GSubtractiveRandom::Seed(uint32_t seed) {
  int64_t mj = (static_cast<int64_t>(seed) + kSeedConstant) % kModulus;
  if (mj < 0) mj = -mj;
  table_[55] = static_cast<int32_t>(mj);
  int64_t mk = 1;
  // Because 21 and 55 share no factor, (21 * i) % 55 visits each of the indices 1..54 exactly
  // once, and index 55 is already set above.
  for (int i = 1; i <= 54; ++i) {
    int ii = (21 * i) % 55;
    table_[ii] = static_cast<int32_t>(mk);
    mk = mj - mk;
    if (mk < 0) mk += kModulus;
    mj = table_[ii];
  }
  // Four passes mix each entry with the one 31 places ahead (entry 1 with entry 32), keeping every
  // value in [0, kModulus).
  for (int round = 0; round < 4; ++round) {
    for (int i = 1; i <= 55; ++i) {
      int64_t v = static_cast<int64_t>(table_[i]) - table_[1 + (i + 30) % 55];
      if (v < 0) v += kModulus;
      table_[i] = static_cast<int32_t>(v);
    }
  }
  // The first Next then pairs entries 1 and 32, so the two indices always stay 31 apart as they
  // cycle through 1..55.
  next_ = 0;
  nextP_ = 31;
}

int32_t GSubtractiveRandom::Next() {
  if (++next_ == 56) next_ = 1;
  if (++nextP_ == 56) nextP_ = 1;
  int64_t v = static_cast<int64_t>(table_[next_]) - table_[nextP_];
  if (v < 0) v += kModulus;
  table_[next_] = static_cast<int32_t>(v);
  return table_[next_];
}

int32_t GSubtractiveRandom::Draw(int32_t n) {
  if (n < 1) return 0;
  // Values at or above the largest multiple of n below kModulus are drawn again so that every
  // remainder is equally likely; after 55 redraws the last value is used as it is.
  const int32_t limit = (kModulus / n) * n;
  int32_t value = Next();
  for (int redraw = 0; redraw < 55 && value >= limit; ++redraw) value = Next();
  return value % n;
}

GCubeGenerator::GCubeGenerator() : random_(platform::TickCountMs()) { random_.Seed(platform::TickCountMs()); }

void GCubeGenerator::SetRule(const GRule* rule, const GLevelRecord* record) {
  rule_ = rule;
  record_ = record;
}

void GCubeGenerator::SetColours(uint32_t mask) {
  supply_ = 1;
  colourMask_ = mask;
}

int32_t GCubeGenerator::PickColour(const uint8_t* cubeColours, const uint8_t* targetColours) {
  if (colourMask_ == 0) return kColourBlue;
  int32_t colours[kColourCount];
  int64_t weights[kColourCount];
  int count = 0;
  int64_t total = 0;
  for (int c = 0; c < kColourCount; ++c) {
    if (!(colourMask_ & (1u << c))) continue;
    int64_t weight = 100;
    if (cubeColours && targetColours && record_) {
      // A colour already among the cubes takes HandGiveProbIfSomeColorGem in place of 100, and a
      // colour among the targets adds HandGiveProbIfSomeColorTarget - 100; for example, 50 and 150
      // give 50 + 50 = 100.
      if (cubeColours[c]) weight = record_->HandGiveProbIfSomeColorGem;
      if (targetColours[c]) weight += static_cast<int64_t>(record_->HandGiveProbIfSomeColorTarget) - 100;
    }
    // A colour whose weight is below 1 is left out, and if every colour is left out the result is
    // Blue.
    if (weight < 1) continue;
    colours[count] = c;
    weights[count] = weight;
    total += weight;
    ++count;
  }
  if (count == 0) return kColourBlue;
  if (count == 1) return colours[0];
  // Every weight is shifted by the same amount; a weight smaller than 1 << shift becomes 0, and
  // that colour can no longer be drawn.
  const int shift = FitShift(total);
  total = 0;
  for (int i = 0; i < count; ++i) {
    weights[i] >>= shift;
    total += weights[i];
  }
  int32_t r = random_.Draw(DrawRange(total));
  if (r < 0 || r >= total) r = 0;
  int64_t sum = 0;
  // With weights 100, 50 and 50 (total 200), r 0..99 gives the first colour, 100..149 the second
  // and 150..199 the third.
  for (int i = 0; i < count; ++i) {
    sum += weights[i];
    if (sum > r) return colours[i];
  }
  return colours[count - 1];
}

bool GCubeGenerator::Available(int32_t kind) const { return rule_ && rule_->IsKindAvailable(kind); }

int32_t GCubeGenerator::PickKind() {
  if (!record_) return kCubeGeneric;
  if (record_->optionsWide != 1) {
    int64_t g = record_->GenericCube, b = record_->BallCube, s = record_->StickyCube, p = record_->RepainterCube;
    const int shift = FitShift(g + b + s + p);
    g >>= shift, b >>= shift, s >>= shift, p >>= shift;
    const int64_t r = random_.Draw(DrawRange(g + b + s + p));
    // The weights run Generic, Ball, Sticky, Repainter: with 50, 20, 20 and 10, r 0..49 gives
    // Generic, 50..69 Spherical, 70..89 Sticky and 90..99 Repainter.
    if (r >= g + b + s) return Available(kCubeRepainter) ? kCubeRepainter : kCubeGeneric;
    if (r >= g + b) return Available(kCubeSticky) ? kCubeSticky : kCubeGeneric;
    if (r >= g) return Available(kCubeSpherical) ? kCubeSpherical : kCubeGeneric;
    return kCubeGeneric;
  }
  // The draw covers 0..999, so a NonGenericCubeProbability of 250 lets a quarter of the draws
  // reach the kind choice.
  if (random_.Draw(1000) >= record_->NonGenericCubeProbability) return kCubeGeneric;
  int64_t b = record_->BallCreateProbability, p = record_->RepainterCreateProbability,
          s = record_->StickyCreateProbability;
  const int shift = FitShift(b + p + s);
  b >>= shift, p >>= shift, s >>= shift;
  const int64_t r = random_.Draw(DrawRange(b + p + s));
  // With b = 10, p = 20 and s = 30, r 0..9 gives a ball, 11..29 a repainter and 31..59 a sticky
  // cube; an r of exactly 10 or 30 passes none of the tests and gives Generic.
  if (r < b) return Available(kCubeSpherical) ? kCubeSpherical : kCubeGeneric;
  if (b < r && r < b + p) return Available(kCubeRepainter) ? kCubeRepainter : kCubeGeneric;
  if (b + p < r && r < b + p + s) return Available(kCubeSticky) ? kCubeSticky : kCubeGeneric;
  return kCubeGeneric;
}

void GCubeGenerator::GenerateCube(GCubeDescriptor& descriptor, int32_t targetCount, const uint8_t* cubeColours,
                                  const uint8_t* targetColours) {
  int32_t colour = PickColour(cubeColours, targetColours);
  // Any colour outside 0..5 is replaced by Blue.
  if (colour < 0 || colour >= kColourCount) colour = kColourBlue;
  int32_t kind = PickKind();
  // A ball needs room to roll: none when only a couple of targets remain.
  if (kind == kCubeSpherical && targetCount <= 2) kind = kCubeGeneric;
  descriptor.kind = kind;
  descriptor.colour = static_cast<uint8_t>(colour);
}
