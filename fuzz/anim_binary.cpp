// The animator's binary form over arbitrary bytes, then played.
#include <cstdint>

#include "app/Alert.h"
#include "fuzz/AnimFuzzUtil.h"
#include "gui/GAnimator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    SetAlertHook([](const std::string&) {});
    return true;
  }();
  (void)once;
  GAnimator anim;
  if (!anim.LoadFromMemory(data, size)) return 0;
  ExerciseAnimation(anim, size > 3 ? data[3] : 0);
  return 0;
}
