// Data-set animations over arbitrary XML, then played.
#include <cstdint>

#include "app/Alert.h"
#include "app/OXmlDataset.h"
#include "fuzz/AnimFuzzUtil.h"
#include "gui/GAnimationBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The alert hook is set once per process, on the first run, so that load errors reported through
  // alerts go nowhere.
  static bool once = [] {
    SetAlertHook([](const std::string&) {});
    return true;
  }();
  (void)once;
  OXmlDataset xml;
  // Input the XML loader rejects ends the run here, before any animation builder is made.
  if (!xml.LoadFromMemory(reinterpret_cast<const char*>(data), size, 0)) return 0;
  GAnimationBuilder anim;
  anim.LoadFromFile(&xml);
  ExerciseAnimation(anim, size ? data[0] : 0);
  return 0;
}
