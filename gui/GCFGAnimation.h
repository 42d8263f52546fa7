#pragma once
// Key-frame animations of the cfg form: key frames placed on frame numbers, and
// interpolations that fill the frames between them. Every refusal is reported in
// "animator_log.html", made anew for each animation loaded.
#include <string>

#include "app/CfgNode.h"
#include "gui/GAnimationBuilder.h"

class OGraphicsResources;

class GCFGAnimation : public GAnimationBuilder {
 public:
  // Most frames a cfg animation may ask for: the most the binary form can hold.
  static constexpr int kMaxTotalFrames = 65535;

  GCFGAnimation() = default;

  // Builds the animation from the index-th object of list. 1 on success (refused
  // interpolations included); 0 when the object is missing or the key frames are
  // unusable. Picture names in From are looked up in store.
  virtual int LoadCfg(const CfgObjectPos& list, int index, OGraphicsResources* store);
  // Builds the frames from the object's "Frames" lists "f", "a", "x" and "y"; 1.
  virtual int LoadFrames(CfgNode* object);

  // The log's file name; tests point it elsewhere.
  static void SetLogFileName(const char* name);
  static const char* GetLogFileName();
};
