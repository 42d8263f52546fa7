#pragma once
// The campaign's fifteen stages as the map and the pictures draw them: where
// each stage's seal and staff stand on the map, and the look of its land.
#include <cstdint>
#include <string>
#include <vector>

class Canvas;

constexpr int kStageCount = 15;

// The middle of each stage's seal on the map, along the road: the first row
// left to right, the second back, the third out again.
struct StageSpot {
  int x, y;
};
constexpr StageSpot kStageSpots[kStageCount] = {
    {92, 152},  {238, 118}, {384, 160}, {530, 122}, {690, 150}, {706, 300}, {560, 334}, {410, 292},
    {262, 326}, {108, 296}, {104, 446}, {252, 478}, {400, 440}, {548, 476}, {696, 448},
};
// The seal is round and square-framed; the staff stands at its upper right
// and its glow lies around it.
constexpr int kSealSize = 56;
constexpr int kStaffW = 28, kStaffH = 76, kStaffDx = 26, kStaffDy = -70;
constexpr int kStaffGlowW = 70, kStaffGlowH = 110;

inline int SealLeft(int stage) { return kStageSpots[stage].x - kSealSize / 2; }
inline int SealTop(int stage) { return kStageSpots[stage].y - kSealSize / 2; }
inline int StaffLeft(int stage) { return kStageSpots[stage].x + kStaffDx; }
inline int StaffTop(int stage) { return kStageSpots[stage].y + kStaffDy; }
inline int StaffGlowLeft(int stage) { return StaffLeft(stage) + kStaffW / 2 - kStaffGlowW / 2; }
inline int StaffGlowTop(int stage) { return StaffTop(stage) + kStaffH / 2 - kStaffGlowH / 2; }

// The stage's name as the map shows it ("Stage 3: The Reed Marsh").
std::string StageName(int stage);
// The dictionary rows of the stage names and of the story pages, one page
// a stage, the last the end of the story.
std::string StoryDictionaryRows();

// The map's pictures: a stage's seal in a look (0 a finished stage, 1 the
// current one, 2 pressed), its lit staff and the staff's glow, each drawn to
// fill the canvas; and the map itself (blue, green, red rows, 800x600) with
// the road through every stage and the stages still ahead drawn dark.
void DrawMapSeal(Canvas& c, int stage, int look);
void DrawMapStaff(Canvas& c, int stage);
void DrawMapStaffGlow(Canvas& c, int stage);
std::vector<uint8_t> DrawMapBackground();
