#pragma once
// Builds the tables of an animator from the animation files: every frame listed in
// a data set, or linear interpolations between key frames.
#include <cstdint>

#include "gui/GAnimator.h"

class OBaseDataset;

enum GAnimChannel : int {
  kChannelNone = 0,
  kChannelNumBitmap = 1,
  kChannelNumAlpha = 2,
  kChannelNumX = 3,
  kChannelNumY = 4,
};

enum GInterpolationType : int {
  kInterpolationNone = 0,
  kInterpolationLinear = 1,
};

// A key frame whose MoveToKeyFrame target is known by label until every key
// frame has been read.
struct GAnimationRecord {
  char label[GKeyFrame::kLabelSize] = {};
  int32_t keyFrame = -1;
};

class GAnimationBuilder : public GAnimator {
 public:
  GAnimationBuilder() = default;

  // Fills one channel of frames first to last from one value to another; 1.
  virtual int BuildInterpolation(int first, int last, int from, int to, int channel);
  // Type 1 builds a linear interpolation; other types build nothing and give 0.
  virtual int AddByType(int type, int first, int last, int from, int to, int channel);
  // Actions of the cfg form ("MoveToKeyFrame" ... "SetMirror"); anything else 5.
  virtual int ParseAction(const char* text);
  // "Bitmap", "Alpha", "X", "Y" give 1 to 4; anything else 0.
  virtual int ParseChannel(const char* text);
  // "Linear" gives 1; anything else 0.
  virtual int ParseInterpolationType(const char* text);
  // Builds the animation from the "Frames" child of a data set; false (and an
  // empty animation) when there is none.
  virtual bool LoadFromFile(OBaseDataset* dataset);

  // Actions of the data-set form ("acMoveToKeyFrame" ... "acNone"); anything else 5.
  static int ParseDatasetAction(const char* text);
};
