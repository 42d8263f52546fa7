/*
 * Holds the single resource object that the board's visuals read their pointers and picture
 * indexes from. Instance creates it on first use and Destroy deletes it. Init stores the pointers
 * and clears the index cache. Each picture getter looks up a base index by name in the graphics
 * library, stores it in cache_ through Cached, and adds a step for colour, direction or frame.
 * Animations are read from scrambled XML data sets, and failures go to the problem handler. The
 * help maps turn a cube kind or cell kind into a help picture, a frame count and an index.
 */
#include "game/GGameResources.h"

#include <cstdio>

#include "app/FileUtils.h"
#include "app/OXmlDataset.h"
#include "engine/OGraphicsResources.h"
#include "game/GLevelLoader.h"
#include "gui/GAnimationBuilder.h"

namespace {

// The one instance; made by Instance, deleted and reset by Destroy.
GGameResources* gInstance = nullptr;

// Indexed by the Cached enumerators in their order, so entry i is the picture name of enumerator
// i.
const char* const kCachedNames[GGameResources::kCachedCount] = {
    "CELL_HOLE",      "CELL_BLACK",    "CELL_GRAY",    "CELL_COLOR",      "ARROW_UP",
    "CELL_FIRE",      "CELL_HIGHLIGHT", "ARROW_SHADOW", "GLASS_ANIM",     "CUBE_GENERIC",
    "CUBE_GENERIC_S", "Sphere_Blue_gor", "CUBE_SPHERIC_S", "Electric_Blue", "CUBE_STICKY",
    "CUBE_IMMOVABLE_ANIM", "CUBE_WOODY", "CUBE_WOODY_S", "AnimBomb",       "CUBE_FIRE",
    "CUBE_STEEL"};

// Data-file scrambler start key of the XML animations.
constexpr uint8_t kAnimationKey = 0xC5;

}  // namespace

// cache_ starts at zero, so the slots are set to -1 at creation; a look-up before Init then reads
// as not found, not as index 0.
GGameResources* GGameResources::Instance() {
  if (!gInstance) {
    gInstance = new GGameResources();
    for (int16_t& c : gInstance->cache_) c = -1;
  }
  return gInstance;
}

void GGameResources::Destroy() {
  delete gInstance;
  gInstance = nullptr;
}

// The cache is cleared because indexes found in an earlier library need not match the new one.
void GGameResources::Init(void* framework, OGraphicsResources* library, GLevelLoader* levelLoader,
                          void* soundManager, GOptions* options) {
  framework_ = framework;
  library_ = library;
  levelLoader_ = levelLoader;
  soundManager_ = soundManager;
  options_ = options;
  for (int16_t& c : cache_) c = -1;
}

// Gives "" for an index outside the enumeration.
const char* GGameResources::CachedName(int which) {
  return which >= 0 && which < kCachedCount ? kCachedNames[which] : "";
}

// -1 while no library is set.
int16_t GGameResources::Find(const char* name) const {
  if (!library_) return -1;
  return static_cast<int16_t>(library_->FindBitmap(name, 0, -1));
}

// which is not range-checked, so callers pass an enumerator. The result is the base plus stride
// times argument: a spheric base of 100 with colour 2 gives 100 + 24*2 = 148. The offset is added
// even when the base is -1.
int16_t GGameResources::Cached(int which, int stride, int argument) {
  // A failed look-up stays below 0 and is tried again next time.
  if (cache_[which] < 0) cache_[which] = Find(kCachedNames[which]);
  return static_cast<int16_t>(cache_[which] + stride * argument);
}

int16_t GGameResources::GetBlackCell() { return Cached(kBlack, 0, 0); }
int16_t GGameResources::GetHoleCell() { return Cached(kHole, 0, 0); }
int16_t GGameResources::GetGrayCell(int colour) { return Cached(kGray, 1, colour); }
int16_t GGameResources::GetColorCell(int colour) { return Cached(kColor, 1, colour); }
// Uncached, with three pictures per colour after "CELL_COLOR_HI".
int16_t GGameResources::GetColorCellHighlight(int colour) {
  return static_cast<int16_t>(Find("CELL_COLOR_HI") + 3 * colour);
}
int16_t GGameResources::GetArrow(int direction) { return Cached(kArrow, 3, direction); }
int16_t GGameResources::GetRepainterActive() { return Find("CUBE_REPA_ACT"); }
int16_t GGameResources::GetGenericCube(int colour) { return Cached(kGeneric, 4, colour); }
int16_t GGameResources::GetGenericCubeShadow(int colour) { return Cached(kGenericShadow, 1, colour); }
int16_t GGameResources::GetSphericCube(int colour) { return Cached(kSphere, 24, colour); }
int16_t GGameResources::GetSphericCubeShadow(int colour) { return Cached(kSphereShadow, 1, colour); }
int16_t GGameResources::GetRepainterCube(int colour) { return Cached(kRepainter, 6, colour); }
int16_t GGameResources::GetStickyCube(int colour) { return Cached(kSticky, 4, colour); }
int16_t GGameResources::GetImmovableCube() { return Cached(kImmovable, 0, 0); }
int16_t GGameResources::GetWoodyCube() { return Cached(kWoody, 0, 0); }
int16_t GGameResources::GetBombCube() { return Cached(kBomb, 0, 0); }
int16_t GGameResources::GetFireCube() { return Cached(kFireCube, 0, 0); }
int16_t GGameResources::GetSteelCube() { return Cached(kSteel, 0, 0); }
int16_t GGameResources::GetFireCell() { return Cached(kFireCell, 0, 0); }
int16_t GGameResources::GetCellHighlight() { return Cached(kHighlight, 0, 0); }
int16_t GGameResources::GetGlassAnimation() { return Cached(kGlass, 0, 0); }
// The face is the picture three places after "PHARAO_HEAD"; GetPharaohHead takes the frame as its
// offset from that same base.
int16_t GGameResources::GetPharaohFace() { return static_cast<int16_t>(Find("PHARAO_HEAD") + 3); }
int16_t GGameResources::GetPharaohHead(int frame) { return static_cast<int16_t>(Find("PHARAO_HEAD") + frame); }
// Looked up by the name "ANIM_BG_<a>_<b>" on every call, without caching.
int16_t GGameResources::GetBackgroundAnimation(int a, int b) {
  char name[48];
  std::snprintf(name, sizeof name, "ANIM_BG_%d_%d", a, b);
  return Find(name);
}

// The format receives "800x600" and then the file name. A path that fails to format or does not
// fit returns 0 without calling the handler. An empty reason means the data set loaded and the
// animator accepted it.
int GGameResources::LoadAnimation(GAnimationBuilder* animator, const char* format, const char* fileName,
                                  bool essential) {
  if (!animator || !fileName) return 0;
  char path[512];
  const int n = std::snprintf(path, sizeof path, format, "800x600", fileName);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return 0;
  OXmlDataset data;
  std::string reason;
  if (!data.Load(path, kAnimationKey)) {
    reason = DescribeFileProblem(path);
    if (reason.empty()) reason = "not a valid animation file";
  } else if (!animator->LoadFromFile(&data)) {
    reason = "no valid animation in it";
  }
  if (reason.empty()) return 1;
  // Said, never silent: an animation that does not load leaves a still or hidden picture.
  if (gInstance && gInstance->animationProblem_) gInstance->animationProblem_(FullDataPath(path), reason, essential);
  return 0;
}

int GGameResources::LoadGameAnimation(GAnimationBuilder* animator, const char* fileName) {
  return LoadAnimation(animator, "%s/GAME/ANIMATIONS/%s", fileName, false);
}

int GGameResources::LoadInterfaceAnimation(GAnimationBuilder* animator, const char* fileName, bool essential) {
  return LoadAnimation(animator, "%s/INTERFACE/%s", fileName, essential);
}

// Cube kinds 3 and 8 share "HELP_STICKY", and cell kind 2 shares "HELP_BONUS" with cube kind 9.
// Cell kind 4, other cell kinds and other cube kinds fall back to "LBL_HINT".
int16_t GGameResources::GetHelpPictureClip(int cubeKind, int cellKind) const {
  static const char* const kCubes[11] = {"HELP_GENERIC", "HELP_SPHERA", "HELP_REPA", "HELP_STICKY",
                                         "HELP_GLASS",   "HELP_IMMO",   "HELP_WOODY", "HELP_BOMB",
                                         "HELP_STICKY",  "HELP_BONUS",  "HELP_STEEL"};
  const char* name = "LBL_HINT";
  if (cubeKind >= 0 && cubeKind <= 10) {
    name = kCubes[cubeKind];
  } else if (cubeKind == -1) {
    switch (cellKind) {
      case 0: name = "HELP_EMPTY"; break;
      case 1: name = "HELP_WAY"; break;
      case 2: name = "HELP_BONUS"; break;
      case 3: name = "HELP_TARGET"; break;
      case 5: name = "HELP_HOLE"; break;
      default: break;
    }
  }
  return Find(name);
}

// Cube kinds 2 and 7 have six frames, 3 and 8 have four, 9 has five, and the bonus cell (cube -1,
// cell 2) has five; everything else has one.
int GGameResources::GetHelpPictureFrameCount(int cubeKind, int cellKind) {
  if (cubeKind >= 0 && cubeKind <= 10) {
    switch (cubeKind) {
      case 2:
      case 7: return 6;
      case 3:
      case 8: return 4;
      case 9: return 5;
      default: return 1;
    }
  }
  return cubeKind == -1 && cellKind == 2 ? 5 : 1;
}

// Cube kinds 0 to 10 keep their number and cell kinds 0 to 5 map to 11 to 16, so cell kind 3 gives
// 14; any other object gives -1.
int GGameResources::GetHelpIndex(int cubeKind, int cellKind) {
  if (cubeKind >= 0 && cubeKind <= 10) return cubeKind;
  if (cubeKind == -1 && cellKind >= 0 && cellKind <= 5) return 11 + cellKind;
  return -1;
}

// The inverse of GetHelpIndex, with 65535 where the other kind is absent: 14 gives cube kind 65535
// and cell kind 3.
int GGameResources::GetHelpObject(int helpIndex, int& cubeKind, int& cellKind) {
  if (helpIndex >= 0 && helpIndex <= 10) {
    cubeKind = helpIndex;
    cellKind = 65535;
    return 1;
  }
  if (helpIndex >= 11 && helpIndex <= 16) {
    cubeKind = 65535;
    cellKind = helpIndex - 11;
    return 1;
  }
  cubeKind = 65535;
  cellKind = 65535;
  return 0;
}

// Also -2 when no query function is set.
int GGameResources::IsHelpPresented(int index) const {
  if (!options_) return -2;
  if (index < 0 || index > 10) return -1;
  return presentedQuery_ ? presentedQuery_(options_, index) : -2;
}

// out is cleared first, so it stays empty without a level loader; the false or true argument picks
// the name or the description.
void GGameResources::GetObjectText(WString& out, int cubeKind, int cellKind, int hint) const {
  out = WString();
  if (levelLoader_) levelLoader_->GetObjectText(out, cubeKind, cellKind, false, hint != 0);
}

void GGameResources::GetObjectDescription(WString& out, int cubeKind, int cellKind, int hint) const {
  out = WString();
  if (levelLoader_) levelLoader_->GetObjectText(out, cubeKind, cellKind, true, hint != 0);
}
