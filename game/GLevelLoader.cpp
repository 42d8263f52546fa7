#include "game/GLevelLoader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/Alert.h"
#include "app/DataFileLines.h"
#include "app/FileUtils.h"
#include "app/OLogFile.h"
#include "game/GRandomState.h"
#include "gui/GGlobalBase.h"
#include "platform/Platform.h"

namespace {
// Times in seconds stay below ten hours, so their milliseconds and the clocks
// built on them keep well inside 32 bits; waits stay below a minute.
constexpr int32_t kMostSeconds = 35999;
constexpr int32_t kMostDelayMs = 60000;

constexpr size_t kHeaderSize = 24;
constexpr size_t kEntrySize = 12;
constexpr uint32_t kFlatCodes = 48;

// The level files list colours in another order than the game.
constexpr int32_t kFileColour[6] = {kColourBlue, kColourGreen, kColourOrange, kColourPink, kColourRed, kColourYellow};

uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A fraction times the scale, truncated toward zero; a value that does not
// fit (or is not a number) saturates instead of overflowing.
int32_t Scaled(float value, float scale) {
  const double v = static_cast<double>(value) * scale;
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int16_t Narrow16(int value) { return static_cast<int16_t>(value); }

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

  record.LevelTime = GetRanged(*levelList_, kLevelListFile, "LevelTime", 360, 0, kMostSeconds);
  record.Background = Narrow16(levelList_->GetI("Background", 0));
  record.optionsSection = levelList_->GetS("Options", "").ToUTF8();
  record.ColorCount = levelList_->GetI("ColorCount", 0);
  record.GenericCube = Scaled(levelList_->GetF("GenericCube", 0.0f), 1000.0f);
  record.StickyCube = Scaled(levelList_->GetF("StickyCube", 0.0f), 1000.0f);
  record.RepainterCube = Scaled(levelList_->GetF("RepainterCube", 0.0f), 1000.0f);
  record.BallCube = Scaled(levelList_->GetF("BallCube", 0.0f), 1000.0f);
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
  std::unique_ptr<char[]> bytes = LoadWholeFile(path.c_str(), &size);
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

int32_t GLevelLoader::GetRanged(OBaseDataset& table, const char* fileName, const char* key, int32_t fallback,
                                int32_t low, int32_t high) {
  const int32_t value = table.GetI(key, fallback);
  if (value >= low && value <= high) return value;
  if (log_)
    log_->Error("%s: %s = %d is outside %d to %d; the default %d is used", fileName, key, value, low, high, fallback);
  return fallback;
}

int GLevelLoader::LoadOptions(GLevelRecord& record) {
  OIniDataset& o = *options_;
  bool found = !record.optionsSection.empty() && FindOptionsSection(WString(record.optionsSection.c_str()));
  if (!found) found = o.GetFirstChild("Options") != nullptr && o.GetNextChild(nullptr, nullptr) != nullptr;
  if (!found) {
    ShowAlert("Failed to find any blocks in options.ini");
    return 0;
  }
  record.MapPos_Y = Narrow16(o.GetI("MapPos_Y", -1));
  record.MapPos_X = Narrow16(o.GetI("MapPos_X", -1));
  record.CubeMoveSpeed = Narrow16(o.GetI("CubeMoveSpeed", -1));
  record.DelayGroupRemove = Narrow16(o.GetI("DelayGroupRemove", 0));
  record.DelayRunenRemove = Narrow16(o.GetI("DelayRunenRemove", 0));
  record.DelayRepaintAfter = Narrow16(o.GetI("DelayRepaintAfter", 0));
  record.DelayRepaintBefore = Narrow16(o.GetI("DelayRepaintBefore", 0));
  record.DelayBeforeSphericalMove = Narrow16(o.GetI("DelayBeforeSphericalMove", 0));
  record.DelayBeforeExplode = Narrow16(o.GetI("DelayBeforeExplode", 0));
  record.KillReturned = Narrow16(o.GetI("KillReturned", 0));
  record.DelayAfterComplete = GetRanged(o, kOptionsFile, "DelayAfterComplete", 2000, 0, kMostDelayMs);
  record.MaxTimedTime = GetRanged(o, kOptionsFile, "MaxTimedTime", 6000, 1, kMostSeconds);
  record.DelayBeforeGameOverWnd = GetRanged(o, kOptionsFile, "DelayBeforeGameOverWnd", 500, 0, kMostDelayMs);
  record.DelayFlashEmptyTargetCell = o.GetI("DelayFlashEmptyTargetCell", 10000);
  record.DeviationFlashEmptyTargetCell = o.GetI("DeviationFlashEmptyTargetCell", 50);
  record.CanDropColor = o.GetI("CanDropColor", 1);
  record.GiveTimeForOneRune = GetRanged(o, kOptionsFile, "GiveTimeForOneRune", 0, 0, kMostSeconds);
  record.CanMoveWoodyToTarget = o.GetI("CanMoveWoodyToTarget", 0);
  record.MaxCubesInChain = o.GetI("MaxCubesInChain", 0);
  record.MaxEqualColors = o.GetI("MaxEqualColors", 0);
  record.MinCubesToExplode = o.GetI("MinCubesToExplode", 0);
  record.RepaintCellAtExplosion = o.GetI("RepaintCellAtExplosion", 0);
  record.StopOnTargets = o.GetI("StopOnTargets", 0);
  record.DebugKeys = Narrow16(o.GetI("DebugKeys", 0));
  record.NonGenericCubeProbability = Scaled(o.GetF("NonGenericCubeProbability", 0.0f), 1000.0f);
  record.BallCreateProbability = Scaled(o.GetF("BallCreateProbability", 0.0f), 1000.0f);
  record.RepainterCreateProbability = Scaled(o.GetF("RepainterCreateProbability", 0.0f), 1000.0f);
  record.StickyCreateProbability = Scaled(o.GetF("StickyCreateProbability", 0.0f), 1000.0f);
  record.HandGiveProbIfSomeColorGem = Scaled(o.GetF("HandGiveProbIfSomeColorGem", 1.0f), 100.0f);
  if (record.HandGiveProbIfSomeColorGem == 0) record.HandGiveProbIfSomeColorGem = 100;
  record.HandGiveProbIfSomeColorTarget = Scaled(o.GetF("HandGiveProbIfSomeColorTarget", 1.0f), 100.0f);
  if (record.HandGiveProbIfSomeColorTarget == 0) record.HandGiveProbIfSomeColorTarget = 100;
  record.FireDeviationLifeTime = o.GetI("FireDeviationLifeTime", -1);
  record.FireBaseLifeTime = o.GetI("FireBaseLifeTime", -1);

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

  record.NextGroupScoreMultiply = o.GetF("NextGroupScoreMultiply", -1.0f);
  record.ScoresPerCubeExplode = o.GetI("ScoresPerCubeExplode", -1);
  record.ScoresPerTargetCell = o.GetI("ScoresPerTargetCell", -1);
  record.ScoresPerUncommonCube = o.GetI("ScoresPerUncommonCube", -1);
  record.CellsDestroyedForBonus = o.GetI("CellsDestroyedForBonus", -1);
  record.CubeGroupsDestroyedForBonus = o.GetI("CubeGroupsDestroyedForBonus", -1);
  record.CubesDestroyedForBonus = o.GetI("CubesDestroyedForBonus", -1);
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
