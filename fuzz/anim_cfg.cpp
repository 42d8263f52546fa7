// Cfg animations over arbitrary text: every "Animation" object is built, and
// the frames-list form too, then each result is played.
#include <cstdint>
#include <cstring>
#include <memory>

#include "app/Alert.h"
#include "app/CfgNode.h"
#include "fuzz/AnimFuzzUtil.h"
#include "gui/GCFGAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    SetAlertHook([](const std::string&) {});
    GCFGAnimation::SetLogFileName("/dev/null");
    return true;
  }();
  (void)once;
  std::unique_ptr<char[]> text(new char[size + 1]);
  std::memcpy(text.get(), data, size);
  text[size] = 0;
  CfgNode root;
  if (!root.ParseBuffer(text.get(), size)) return 0;
  const CfgObjectPos list = root.FindObject("Animation");
  for (size_t i = 0; i < list.Count() && i < 4; ++i) {
    GCFGAnimation anim;
    anim.LoadCfg(list, static_cast<int>(i), nullptr);
    ExerciseAnimation(anim, size ? data[0] : 0);
    anim.LoadFrames(GetCfgObject(list, static_cast<int>(i)));
    ExerciseAnimation(anim, size ? data[size - 1] : 0);
  }
  return 0;
}
