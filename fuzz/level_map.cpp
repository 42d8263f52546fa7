// The binary level map over arbitrary bytes: whatever loads must describe
// cells and cubes that lie inside the grid it announces.
#include <cstdint>
#include <cstdlib>

#include "app/Alert.h"
#include "game/GLevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    SetAlertHook([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  GLevelRecord record;
  if (!GLevelLoader::ReadMap(reinterpret_cast<const char*>(data), size, record, "LEVELS/fuzz.map")) return 0;
  if (record.cells.size() != static_cast<size_t>(record.width) * record.height) std::abort();
  for (const GCubeDescriptor& cube : record.cubes) {
    if (cube.column < 0 || cube.column >= record.width || cube.row < 0 || cube.row >= record.height) std::abort();
    if (cube.kind < kCubeGeneric || cube.kind > kCubeSteelWall) std::abort();
  }
  return 0;
}
