// The campaign list over arbitrary bytes: the input is the scrambled file in a
// private data folder; every query then runs over all stages and levels.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Alert.h"
#include "screens/GLevelList.h"

namespace {
struct Folder {
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ld-fuzz-levels-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
    std::error_code ec;
    std::filesystem::create_directories(path + "/LEVELS", ec);
    std::filesystem::current_path(path, ec);
    SetAlertHook([](const std::string&) {});
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (folder.path.empty()) return 0;
  if (FILE* f = std::fopen("LEVELS/levellist.csv", "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  GLevelList list;
  list.Load();
  for (int stage = -1; stage <= GLevelList::kMaxStages; ++stage) {
    list.GetFirstLevelOfStage(stage);
    list.GetStageLevelCount(stage);
  }
  for (int level = -1; level <= GLevelList::kMaxLevels; ++level) list.GetStageOfLevel(level);
  return 0;
}
