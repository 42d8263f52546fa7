#pragma once
// Reads what a level needs into the level record: the level list, the level
// options and the level's binary map. It also answers the dictionary's
// questions about the objects a level introduces.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/OCSVDataset.h"
#include "app/OIniDataset.h"
#include "app/WString.h"
#include "game/GLevelRecord.h"

class GGlobalBase;
class OLogFile;
class OBaseDataset;

class GLevelLoader {
 public:
  static constexpr uint8_t kDataKey = 0xC5;
  static constexpr const char* kLevelListFile = "LEVELS/levellist.csv";
  static constexpr const char* kOptionsFile = "LEVELS/options.ini";
  // A level introducing no object.
  static constexpr uint16_t kNoObjectType = 0xFFFF;
  // Maps wider or taller than this are refused as damaged.
  static constexpr uint32_t kMaxMapSide = 255;

  GLevelLoader();
  GLevelLoader(const GLevelLoader&) = delete;
  GLevelLoader& operator=(const GLevelLoader&) = delete;

  // 1 when the list and the options loaded and both description nodes exist.
  int Init(GGlobalBase* globals);
  // Where out-of-range numbers of the level data are logged; Init takes the
  // globals' log.
  void SetLog(OLogFile* log) { log_ = log; }
  // 1 when both description nodes exist.
  int RefreshDescriptions();
  // Throws the options away and reads the file again.
  int ReloadOptions();
  // 1 on success; the record is reset first. mapName picks the level by its
  // file name when it names a row of the list.
  int LoadLevel(int index, GLevelRecord& record, const char* mapName);
  int LoadOptions(GLevelRecord& record);
  // The description (or the name) of the object made of this cube or cell.
  void GetObjectText(WString& out, int32_t cubeKind, int32_t cellKind, bool description, bool hint);
  uint16_t GetLevelObjectType(int levelIndex, bool hint);

  // The level file given on the command line; it replaces level 0's map.
  void SetCommandLineLevel(const std::string& fileName) { commandLineLevel_ = fileName; }
  // The object type of a (cube kind, cell kind) pair, -1 when unknown; the
  // game resources know it.
  void SetObjectTypeResolver(std::function<int(int32_t, int32_t)> resolver) { resolver_ = std::move(resolver); }
  // Description nodes given directly (the dictionary's "BonusPresentation"
  // and "BonusHint"), for callers without application globals.
  void SetDescriptionNodes(OBaseDataset* presentation, OBaseDataset* hint);

  OCSVDataset* GetLevelList() { return levelList_.get(); }
  OIniDataset* GetOptions() { return options_.get(); }

  // Fills the record's map from the bytes of a level map file. 0 when the
  // bytes are too short for the header or the object table; the alert names
  // the file then.
  static int ReadMap(const char* data, size_t size, GLevelRecord& record, const char* pathForMessages);

 private:
  bool FindOptionsSection(const WString& name);
  // Loads a scrambled table, whole rows only; tells the player why not.
  static bool LoadTable(OReadOnlyKeyedDataset& table, const char* fileName);
  bool CheckLevelListHeader();

  std::unique_ptr<OCSVDataset> levelList_;
  std::unique_ptr<OIniDataset> options_;
  OBaseDataset* presentation_ = nullptr;
  OBaseDataset* hint_ = nullptr;
  GGlobalBase* globals_ = nullptr;
  OLogFile* log_ = nullptr;
  std::string commandLineLevel_;
  std::function<int(int32_t, int32_t)> resolver_;
};
