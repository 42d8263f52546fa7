#include "game/GLevelLoader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/Alert.h"
#include "app/DataFileLines.h"
#include "app/FileUtils.h"
#include "app/OLogFile.h"
#include "app/RangedNumbers.h"
#include "game/GRandomState.h"
#include "gui/GGlobalBase.h"
#include "platform/Platform.h"

namespace {
// A number past what the game can tell apart is held to the end that means
// the same; the ends below say where that is.
//
// A clock counts milliseconds in 32 bits and saturates there: more seconds
// than that cannot be told apart.
constexpr int32_t kMostSeconds = INT32_MAX / 1000;
// Milliseconds: every sum built on them saturates, so any 32-bit count holds.
constexpr int32_t kMostMs = INT32_MAX;
// Frame counts and the other 16-bit fields keep to what the field holds.
constexpr int32_t kMost16 = 32767;
constexpr int32_t kLeast16 = -32768;
// A count or chain of cubes, cells or groups longer than the largest board
// the loader takes counts as that board; a threshold one past it is never
// reached.
constexpr int32_t kMostOnBoard = static_cast<int32_t>(GLevelLoader::kMaxMapSide * GLevelLoader::kMaxMapSide);
constexpr int32_t kOutOfReach = kMostOnBoard + 1;
// A cube this fast crosses the whole window in one frame.
constexpr int32_t kFastest = 1000;
// A combo factor this large saturates any score it multiplies.
constexpr float kMostScoreFactor = 2147483648.0f;
// Fractions stored in thousandths, and the hand's weights in hundredths.
constexpr float kThousandths = 1000.0f;
constexpr float kHundredths = 100.0f;

constexpr size_t kHeaderSize = 24;
constexpr size_t kEntrySize = 12;
constexpr uint32_t kFlatCodes = 48;

// The level files list colours in another order than the game.
constexpr int32_t kFileColour[6] = {kColourBlue, kColourGreen, kColourOrange, kColourPink, kColourRed, kColourYellow};

uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

int16_t Narrow16(int value) { return static_cast<int16_t>(value); }

// A cube kind's weight, drawn over the sum of the weights: 2.0 against 1.0 is
// two to one. Below 0 a kind would eat into the next kind's share: it gets
// none, as at 0.
int32_t KindWeight(OReadOnlyKeyedDataset& table, const char* file, const char* key, OLogFile* log) {
  return GetScaled(table, file, key, 0.0f, kThousandths, 0, INT32_MAX, log);
}

void MapAlert(const char* path) {
  char text[1200];
  std::snprintf(text, sizeof text, "Unable to load level map:\n%s", path);
  ShowAlert(text);
}

bool CubeForCode(uint32_t code, GCubeDescriptor& cube, uint32_t& glassState) {
  if (code >= 2 && code <= 7) {
    cube.kind = kCubeGeneric;
    cube.colour = static_cast<uint8_t>(kFileColour[code - 2]);
  } else if (code >= 8 && code <= 13) {
    cube.kind = kCubeSticky;
    cube.colour = static_cast<uint8_t>(kFileColour[code - 8]);
  } else if (code >= 14 && code <= 19) {
    cube.kind = kCubeRepainter;
    cube.colour = static_cast<uint8_t>(kFileColour[code - 14]);
  } else if (code >= 20 && code <= 25) {
    cube.kind = kCubeSpherical;
    cube.colour = static_cast<uint8_t>(kFileColour[code - 20]);
  } else if (code >= 32 && code <= 35) {
    static constexpr int32_t kKinds[4] = {kCubeSteelWall, kCubeBomb, kCubeWoody, kCubeImmovable};
    cube.kind = kKinds[code - 32];
    cube.colour = 0;
  } else if (code >= 42 && code <= 46) {
    // The colour byte of a Glass cube holds its direction.
    static constexpr uint8_t kGlass[4] = {kDirLeft, kDirUp, kDirRight, kDirDown};
    cube.kind = kCubeGlass;
    cube.colour = code == 42 ? static_cast<uint8_t>(GRandomInRange(glassState, 0, 3)) : kGlass[code - 43];
  } else {
    return false;
  }
  return true;
}

bool CellForCode(uint32_t code, GCellRecord& cell) {
  if (code == 1) {
    cell.kind = kCellEmpty;
    cell.baseKind = kCellBonus;
    cell.colour = 0;
    cell.direction = kDirNone;
  } else if (code >= 26 && code <= 31) {
    cell.kind = kCellEmpty;
    cell.baseKind = kCellTarget;
    cell.colour = kFileColour[code - 26];
    cell.direction = kDirNone;
  } else if (code == 37 || code == 47) {
    cell.kind = cell.baseKind = code == 37 ? kCellEmpty : kCellHole;
    cell.colour = std::rand() % 10;  // picture variant
    cell.direction = kDirNone;
  } else if (code >= 38 && code <= 41) {
    static constexpr int32_t kWay[4] = {kDirLeft, kDirUp, kDirRight, kDirDown};
    cell.kind = cell.baseKind = kCellWay;
    cell.direction = kWay[code - 38];
  } else {
    return false;
  }
  return true;
}

// The first "Row" under the node whose integer attribute equals the value.
OBaseDataset* FindRow(OBaseDataset* node, const char* attribute, int value) {
  if (node == nullptr) return nullptr;
  for (OBaseDataset* row = node->GetFirstChild("Row"); row; row = node->GetNextChild(row, "Row"))
    if (row->GetI(attribute, -1) == value) return row;
  return nullptr;
}

}  // namespace

GLevelLoader::GLevelLoader() : levelList_(new OCSVDataset), options_(new OIniDataset) {}

int GLevelLoader::Init(GGlobalBase* globals) {
  globals_ = globals;
  log_ = globals ? globals->GetLog() : nullptr;
  levelList_.reset(new OCSVDataset);
  const bool list = LoadTable(*levelList_, kLevelListFile) && CheckLevelListHeader();
  const bool options = ReloadOptions() != 0;
  const int nodes = RefreshDescriptions();
  return list && options && nodes ? 1 : 0;
}

bool GLevelLoader::LoadTable(OReadOnlyKeyedDataset& table, const char* fileName) {
  // A table broken off half-way would hand out a half row as a level.
  table.SetWholeRowsOnly(true);
  if (table.Load(fileName, kDataKey)) return true;
  ShowAlert(table.GetLoadError().empty() ? std::string("Unable to read ") + fileName : table.GetLoadError());
  return false;
}

bool GLevelLoader::CheckLevelListHeader() {
  for (uint32_t col = 0; col < levelList_->GetHeader().GetCount(); ++col)
    if (levelList_->GetHeader()[col] == WString("LevelName")) return true;
  ShowAlert(DataLineMessage(kLevelListFile, levelList_->GetHeaderLineNumber(),
                            "the header has no column \"LevelName\"."));
  return false;
}

void GLevelLoader::SetDescriptionNodes(OBaseDataset* presentation, OBaseDataset* hint) {
  presentation_ = presentation;
  hint_ = hint;
}

int GLevelLoader::RefreshDescriptions() {
  if (globals_ != nullptr) {
    OBaseDataset* dictionary = globals_->GetDictionaryDataset();
    OBaseDataset* root = dictionary ? dictionary->GetFirstChild("Dictionary") : nullptr;
    presentation_ = root ? root->GetFirstChild("BonusPresentation") : nullptr;
    hint_ = root ? root->GetFirstChild("BonusHint") : nullptr;
  }
  return presentation_ && hint_ ? 1 : 0;
}

int GLevelLoader::ReloadOptions() {
  options_.reset(new OIniDataset);
  return LoadTable(*options_, kOptionsFile) ? 1 : 0;
}

int GLevelLoader::LoadLevel(int index, GLevelRecord& record, const char* mapName) {
  record.Reset();
  const bool named = mapName != nullptr && mapName[0] != '\0';
  if (named) {
    const WString wanted(mapName);
    int row = 0;
    for (OBaseDataset* r = levelList_->GetFirstChild(nullptr); r; r = levelList_->GetNextChild(r, nullptr), ++row) {
      if (levelList_->GetS("LevelName", "") == wanted) {
        index = row;
        record.byName = 1;
        break;
      }
    }
  }
  record.levelIndex = Narrow16(index);
  if (index < 0) return 0;
  OBaseDataset* row = levelList_->GetFirstChild(nullptr);
  for (int i = 0; i < index && row; ++i) row = levelList_->GetNextChild(row, nullptr);
  if (row == nullptr) return 0;

  OCSVDataset& l = *levelList_;
  const char* const file = kLevelListFile;
  // -1 and below: no time at all.
  record.LevelTime = GetRangedI(l, file, "LevelTime", 360, -1, kMostSeconds, log_);
  // -1: no background picture.
  record.Background = Narrow16(GetRangedI(l, file, "Background", 0, -1, kMost16, log_));
  record.optionsSection = levelList_->GetS("Options", "").ToUTF8();
  // 6 or more: every absent colour is supplied.
  record.ColorCount = GetRangedI(l, file, "ColorCount", 0, 0, kColourCount, log_);
  record.GenericCube = KindWeight(l, file, "GenericCube", log_);
  record.StickyCube = KindWeight(l, file, "StickyCube", log_);
  record.RepainterCube = KindWeight(l, file, "RepainterCube", log_);
  record.BallCube = KindWeight(l, file, "BallCube", log_);
  record.optionsWide =
      record.GenericCube == 0 && record.StickyCube == 0 && record.RepainterCube == 0 && record.BallCube == 0;
  const WString listedName = levelList_->GetS("LevelName", "");

  if (!LoadOptions(record)) return 0;

  std::string fileName = named ? std::string(mapName) : std::string(listedName.GetChars());
  if (index == 0 && !commandLineLevel_.empty()) fileName = commandLineLevel_;
  if (fileName.empty()) {
    ShowAlert(DataLineMessage(kLevelListFile, levelList_->GetRowLineNumber(static_cast<uint32_t>(index)),
                              "the row names no level map."));
    return 0;
  }
  record.mapFile = fileName;
  const std::string path = "LEVELS/" + fileName;
  size_t size = 0;
  std::unique_ptr<char[]> bytes = LoadWholeFile(path.c_str(), &size, kMaxLevelMapBytes);
  if (!bytes) {
    MapAlert(path.c_str());
    return 0;
  }
  return ReadMap(bytes.get(), size, record, path.c_str());
}

int GLevelLoader::ReadMap(const char* data, size_t size, GLevelRecord& record, const char* path) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  if (data == nullptr || size < kHeaderSize) {
    MapAlert(path);
    return 0;
  }
  const uint32_t width = ReadU32(bytes + 8);
  const uint32_t height = ReadU32(bytes + 12);
  const uint32_t tableOffset = ReadU32(bytes + 16);
  const uint32_t count = ReadU32(bytes + 20);
  if (width != 13 || height != 13) {
    char text[200];
    if (width != 13 && height != 13)
      std::snprintf(text, sizeof text, "WARNING!\n\nIncorrect grid width=%ld. Must be 13!\nIncorrect grid height=%ld. Must be 13!",
                    static_cast<long>(static_cast<int32_t>(width)), static_cast<long>(static_cast<int32_t>(height)));
    else if (width != 13)
      std::snprintf(text, sizeof text, "WARNING!\n\nIncorrect grid width=%ld. Must be 13!",
                    static_cast<long>(static_cast<int32_t>(width)));
    else
      std::snprintf(text, sizeof text, "WARNING!\n\nIncorrect grid height=%ld. Must be 13!",
                    static_cast<long>(static_cast<int32_t>(height)));
    ShowAlert(text);
  }
  // A size no board can have, or an object table past the end of the file,
  // means the file is damaged.
  if (width > kMaxMapSide || height > kMaxMapSide || tableOffset > size ||
      (size - tableOffset) / kEntrySize < count) {
    MapAlert(path);
    return 0;
  }
  record.width = static_cast<uint16_t>(width);
  record.height = static_cast<uint16_t>(height);
  const size_t cells = static_cast<size_t>(width) * height;
  record.cells.assign(cells, GCellRecord());
  std::vector<GCubeDescriptor> slots(cells);
  for (GCubeDescriptor& slot : slots) slot.kind = kCubeNone;
  uint32_t glassState = platform::TickCountMs();

  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* entry = bytes + tableOffset + static_cast<size_t>(i) * kEntrySize;
    const uint32_t code = ReadU32(entry);
    const uint32_t column = ReadU32(entry + 4);
    const uint32_t row = ReadU32(entry + 8);
    // Objects off the grid have no place to go.
    if (column >= width || row >= height || code >= kFlatCodes) continue;
    const size_t at = static_cast<size_t>(row) * width + column;
    GCellRecord& cell = record.cells[at];
    cell.flashDelay = record.DelayFlashEmptyTargetCell;
    cell.flashDeviation = record.DeviationFlashEmptyTargetCell;
    if (CellForCode(code, cell)) continue;
    GCubeDescriptor cube;
    if (!CubeForCode(code, cube, glassState)) continue;
    cube.column = static_cast<int16_t>(column);
    cube.row = static_cast<int16_t>(row);
    slots[at] = cube;
  }
  for (uint32_t row = 0; row < height; ++row)
    for (uint32_t column = width; column-- > 0;) {
      const GCubeDescriptor& slot = slots[static_cast<size_t>(row) * width + column];
      if (slot.kind >= kCubeGeneric && slot.kind <= kCubeSteelWall) record.cubes.push_back(slot);
    }
  return 1;
}

bool GLevelLoader::FindOptionsSection(const WString& name) {
  // Sections are found by their header line, so a level always reads its own
  // section whatever was read before.
  WString header("[");
  header += name;
  header += "]";
  const uint32_t sections = options_->GetSectionCount();
  for (uint32_t i = 1; i < sections; ++i) {
    const OVArrayEx<OIniEntry>& section = options_->GetSection(i);
    if (section.GetCount() > 0 && section[0].key == header) {
      options_->GetFirstChild(nullptr);
      for (uint32_t step = 0; step < i; ++step) options_->GetNextChild(nullptr, nullptr);
      return true;
    }
  }
  return false;
}

int GLevelLoader::LoadOptions(GLevelRecord& record) {
  OIniDataset& o = *options_;
  bool found = !record.optionsSection.empty() && FindOptionsSection(WString(record.optionsSection.c_str()));
  if (!found) found = o.GetFirstChild("Options") != nullptr && o.GetNextChild(nullptr, nullptr) != nullptr;
  if (!found) {
    ShowAlert("Failed to find any blocks in options.ini");
    return 0;
  }
  const char* const file = kOptionsFile;
  auto ranged = [&](const char* key, int32_t fallback, int32_t low, int32_t high) {
    return GetRangedI(o, file, key, fallback, low, high, log_);
  };
  auto flag = [&](const char* key, int32_t fallback) { return GetSwitch(o, file, key, fallback, log_); };
  record.MapPos_Y = Narrow16(ranged("MapPos_Y", -1, kLeast16, kMost16));
  record.MapPos_X = Narrow16(ranged("MapPos_X", -1, kLeast16, kMost16));
  // Pixels a cube moves a frame; 0 and below move it the slowest.
  record.CubeMoveSpeed = Narrow16(ranged("CubeMoveSpeed", -1, -1, kFastest));
  // Frames; 0 and below: no wait.
  record.DelayGroupRemove = Narrow16(ranged("DelayGroupRemove", 0, 0, kMost16));
  record.DelayRunenRemove = Narrow16(ranged("DelayRunenRemove", 0, 0, kMost16));
  record.DelayRepaintAfter = Narrow16(ranged("DelayRepaintAfter", 0, 0, kMost16));
  record.DelayRepaintBefore = Narrow16(ranged("DelayRepaintBefore", 0, 0, kMost16));
  record.DelayBeforeSphericalMove = Narrow16(ranged("DelayBeforeSphericalMove", 0, 0, kMost16));
  record.DelayBeforeExplode = Narrow16(ranged("DelayBeforeExplode", 0, 0, kMost16));
  record.KillReturned = Narrow16(flag("KillReturned", 0));
  // Waits in milliseconds; 0 and below: none.
  record.DelayAfterComplete = ranged("DelayAfterComplete", 2000, 0, kMostMs);
  record.MaxTimedTime = ranged("MaxTimedTime", 6000, 0, kMostSeconds);
  record.DelayBeforeGameOverWnd = ranged("DelayBeforeGameOverWnd", 500, 0, kMostMs);
  record.DelayFlashEmptyTargetCell = ranged("DelayFlashEmptyTargetCell", 10000, 0, kMostMs);
  record.DeviationFlashEmptyTargetCell = ranged("DeviationFlashEmptyTargetCell", 50, 0, kMostMs);
  record.CanDropColor = flag("CanDropColor", 1);
  record.GiveTimeForOneRune = ranged("GiveTimeForOneRune", 0, 0, kMostSeconds);
  record.CanMoveWoodyToTarget = flag("CanMoveWoodyToTarget", 0);
  // A negative chain length moves no cube at all.
  record.MaxCubesInChain = ranged("MaxCubesInChain", 0, -1, kMostOnBoard);
  record.MaxEqualColors = ranged("MaxEqualColors", 0, 0, kMostOnBoard);
  // Groups smaller than this do not burn; 0 and 1 let every group burn.
  record.MinCubesToExplode = ranged("MinCubesToExplode", 0, 0, kOutOfReach);
  record.RepaintCellAtExplosion = flag("RepaintCellAtExplosion", 0);
  record.StopOnTargets = flag("StopOnTargets", 0);
  record.DebugKeys = Narrow16(flag("DebugKeys", 0));
  // A probability out of a thousand draws: 1 and more give every cube.
  record.NonGenericCubeProbability =
      GetScaled(o, file, "NonGenericCubeProbability", 0.0f, kThousandths, 0, 1000, log_);
  // The kinds of those cubes, drawn over their sum as the per-level weights.
  record.BallCreateProbability = KindWeight(o, file, "BallCreateProbability", log_);
  record.RepainterCreateProbability = KindWeight(o, file, "RepainterCreateProbability", log_);
  record.StickyCreateProbability = KindWeight(o, file, "StickyCreateProbability", log_);
  // Weights of a colour the board holds, against 100 for the others: 2.0 is
  // twice as likely. 0 stands for the whole hundred; a weight that ends
  // below 1 leaves the colour out.
  auto weight = [&](const char* key) {
    const int32_t percent = GetScaled(o, file, key, 1.0f, kHundredths, INT32_MIN, INT32_MAX, log_);
    return percent == 0 ? 100 : percent;
  };
  record.HandGiveProbIfSomeColorGem = weight("HandGiveProbIfSomeColorGem");
  record.HandGiveProbIfSomeColorTarget = weight("HandGiveProbIfSomeColorTarget");
  // Milliseconds: a fire lives the base and a random part up to the
  // deviation, the sum saturating; a life of 0 or less goes out at once, so a
  // base of -1000 with a deviation of 2000 puts out about half the fires. A
  // deviation of -1 and below adds nothing, as 0 does.
  record.FireDeviationLifeTime = ranged("FireDeviationLifeTime", -1, -1, kMostMs);
  record.FireBaseLifeTime = ranged("FireBaseLifeTime", -1, INT32_MIN, INT32_MAX);

  record.completeRules.clear();
  record.failedRules.clear();
  char key[48];
  for (int i = 0;; ++i) {
    std::snprintf(key, sizeof key, "LevelCompleteRule%d", i);
    const WString text = o.GetS(key, "");
    if (text.IsEmpty()) break;
    GCompleteRule rule;
    rule.TargetsDestroyed = text.Find(WString("TargetsDestroyed")) >= 0;
    rule.ColorCubesDestroyed = text.Find(WString("ColorCubesDestroyed")) >= 0;
    rule.OtherCubesDestroyed = text.Find(WString("OtherCubesDestroyed")) >= 0;
    record.completeRules.push_back(rule);
  }
  for (int i = 0;; ++i) {
    std::snprintf(key, sizeof key, "LevelFailedRule%d", i);
    const WString text = o.GetS(key, "");
    if (text.IsEmpty()) break;
    GFailedRule rule;
    rule.FieldFull = text.Find(WString("FieldFull")) >= 0;
    rule.NoMovesLeft = text.Find(WString("NoMovesLeft")) >= 0;
    rule.TimeOut = text.Find(WString("TimeOut")) >= 0;
    record.failedRules.push_back(rule);
  }

  record.NextGroupScoreMultiply =
      GetRangedF(o, file, "NextGroupScoreMultiply", -1.0f, -kMostScoreFactor, kMostScoreFactor, log_);
  // Points add with saturation: any 32-bit number is its own.
  record.ScoresPerCubeExplode = ranged("ScoresPerCubeExplode", -1, INT32_MIN, INT32_MAX);
  record.ScoresPerTargetCell = ranged("ScoresPerTargetCell", -1, INT32_MIN, INT32_MAX);
  record.ScoresPerUncommonCube = ranged("ScoresPerUncommonCube", -1, INT32_MIN, INT32_MAX);
  // How many make a bonus. Burnt targets give one from this many on (and one
  // at least), groups when more than this many burn: -1 and below light every
  // burnt target and every group. A group's cubes give one when their count
  // reaches this: -1 and below, never.
  record.CellsDestroyedForBonus = ranged("CellsDestroyedForBonus", -1, -1, kOutOfReach);
  record.CubeGroupsDestroyedForBonus = ranged("CubeGroupsDestroyedForBonus", -1, -1, kOutOfReach);
  record.CubesDestroyedForBonus = ranged("CubesDestroyedForBonus", -1, -1, kOutOfReach);
  return 1;
}

void GLevelLoader::GetObjectText(WString& out, int32_t cubeKind, int32_t cellKind, bool description, bool hint) {
  const int type = resolver_ ? resolver_(cubeKind, cellKind) : -1;
  if (type < 0) {
    out = "Unknown object";
    return;
  }
  OBaseDataset* row = FindRow(hint ? hint_ : presentation_, "ObjType", type);
  if (row == nullptr) {
    out = "cannot find description\\nfor this object";
    return;
  }
  const WString text = row->GetS(description ? "ObjDescription" : "Text", "");
  // The bitmap-font text breaks lines at a backslash followed by n.
  WString result;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.GetLength() && text[i + 1] == u'\n') {
      result += "\\n";
      ++i;
    } else {
      result += text[i];
    }
  }
  out = result;
}

uint16_t GLevelLoader::GetLevelObjectType(int levelIndex, bool hint) {
  OBaseDataset* row = FindRow(hint ? hint_ : presentation_, "LevelNumber", levelIndex);
  return row ? static_cast<uint16_t>(row->GetI("ObjType", -1)) : kNoObjectType;
}
