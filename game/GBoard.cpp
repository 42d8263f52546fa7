/*
 * Turns cube kinds, colours and directions into display names, reverses directions and tells which
 * cube kinds carry a colour. Each name lookup checks its index against its own table before
 * reading it.
 */
#include "game/GBoard.h"

const char* CubeKindName(int32_t kind) {
  static const char* const kNames[] = {"Generic", "Spherical", "Repainter", "Sticky", "Glass",    "Immovable",
                                       "Woody",   "Bomb",      "Glued",     "Bonus",  "Steel Wall"};
  // The upper bound is kCubeSteelWall (10), so kCubeNone (11) also gives "Unknown".
  if (kind < 0 || kind > kCubeSteelWall) return "Unknown";
  return kNames[kind];
}

const char* ColourName(int32_t colour) {
  static const char* const kNames[] = {"Blue", "Green", "Red", "Yellow", "Orange", "Pink"};
  if (colour < 0 || colour >= kColourCount) return "Unknown";
  return kNames[colour];
}

const char* DirectionName(int32_t direction) {
  static const char* const kNames[] = {"Up", "Right", "Down", "Left", "None"};
  // kDirNone (4) is in range here and gives "None".
  if (direction < 0 || direction > kDirNone) return "Unknow";
  return kNames[direction];
}

int32_t OppositeDirection(int32_t direction) {
  switch (direction) {
    case kDirUp: return kDirDown;
    case kDirDown: return kDirUp;
    case kDirRight: return kDirLeft;
    case kDirLeft: return kDirRight;
    default: return kDirNone;
  }
}

// Five kinds count as colourable; Glass, Immovable, Woody, Bomb, Bonus and Steel Wall do not.
bool IsColourableKind(int32_t kind) {
  return kind == kCubeGeneric || kind == kCubeSpherical || kind == kCubeRepainter || kind == kCubeSticky ||
         kind == kCubeGlued;
}
