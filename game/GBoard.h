#pragma once
// What every part of the board shares: the kinds of cells and cubes, the six
// cube colours, the four directions, and the records the level map is read into.
#include <cstdint>

enum GCellKind : int32_t {
  kCellEmpty = 0,
  kCellWay = 1,     // an arrow that steers cubes
  kCellBonus = 2,   // a burning fire cell that gives a bonus cube
  kCellTarget = 3,
  kCellBlack = 4,   // no playable cell
  kCellHole = 5,
};

enum GCubeKind : int32_t {
  kCubeGeneric = 0,
  kCubeSpherical = 1,
  kCubeRepainter = 2,
  kCubeSticky = 3,
  kCubeGlass = 4,
  kCubeImmovable = 5,
  kCubeWoody = 6,
  kCubeBomb = 7,
  kCubeGlued = 8,
  kCubeBonus = 9,
  kCubeSteelWall = 10,
  kCubeNone = 11,  // only while a level map is read
};

enum GColour : int32_t {
  kColourBlue = 0,
  kColourGreen = 1,
  kColourRed = 2,
  kColourYellow = 3,
  kColourOrange = 4,
  kColourPink = 5,
};
constexpr int kColourCount = 6;

enum GDirection : int32_t {
  kDirUp = 0,
  kDirRight = 1,
  kDirDown = 2,
  kDirLeft = 3,
  kDirNone = 4,
};

// "Generic" ... "Steel Wall"; "Unknown" out of range.
const char* CubeKindName(int32_t kind);
// "Blue" ... "Pink"; "Unknown" out of range.
const char* ColourName(int32_t colour);
// "Up", "Right", "Down", "Left", "None"; "Unknow" out of range.
const char* DirectionName(int32_t direction);
// Up and Down, Right and Left swap; anything else (None included) gives None.
int32_t OppositeDirection(int32_t direction);
// The kinds that form same-colour groups, burn targets and can be repainted.
bool IsColourableKind(int32_t kind);

// One cell of the level map as the loader fills it.
struct GCellRecord {
  int32_t kind = kCellBlack;      // current kind
  int32_t baseKind = kCellBlack;  // the kind the cell becomes when activated
  int32_t colour = 0;             // low byte: target colour, or picture variant 0..9
  int32_t direction = kDirNone;   // a way cell's direction
  int32_t flashDelay = 0;         // ms between flashes of an empty target cell
  int32_t flashDeviation = 0;     // ms of random spread on top
};

// One cube of the level map, or one the launcher is given.
struct GCubeDescriptor {
  int32_t kind = kCubeGeneric;
  int16_t column = 0;
  int16_t row = 0;
  uint8_t colour = 0;  // a Glass cube keeps its direction (0..3) here
};
