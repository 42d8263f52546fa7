#pragma once
// A static label whose picture is driven by a key-frame animation: each look
// plays its labelled stretch of one animation file, and the stretch's end
// label tells the look that it is done.
#include <cstdint>
#include <string>

#include "app/WString.h"
#include "controls/GStaticLabel.h"
#include "gui/GAnimator.h"
#include "gui/GCFGAnimation.h"

class CfgNode;
class GGlobalBase;

class GAniStaticLabelAnimator : public GStStaticLabelAnimator, public GAnimatorListener {
 public:
  GAniStaticLabelAnimator() = default;

  WString GetClassId() const override;
  void SetState(int16_t state) override;
  // One step of the animation per frame.
  void Refresh() override { animation_.Tick(); }
  // 0 while a stretch plays, 1 once it reached an end label (or before any).
  // A look whose stretch cannot reach an end label (none loaded, the label
  // missing, a stop or a loop before it) counts as done at once, so no screen
  // waits for ever.
  int GetFramesLeft() override { return running_ ? 0 : 1; }
  void SetFrame(int frame) override;
  void OnAnimatorEvent(GAnimator* animator, const GKeyFrame& keyFrame, int index) override;

  void SetXmlFile(const WString& name) { xmlFile_ = name; }
  const WString& GetXmlFile() const { return xmlFile_; }
  // Binds the picture, then builds the animation from the file (scrambled XML)
  // over the label's clip. 1 when both worked.
  int LoadAnimation(GGlobalBase* globals, int frame, int speed);

  GCFGAnimation& GetAnimation() { return animation_; }
  int IsRunning() const { return running_; }

  // Registry creator: "ID", "XmlFile", "Speed" and the placement.
  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 private:
  // 1 when some key frame of the animation ends a look.
  int Ends() const;
  // Names the file and why it is no walk, in the log.
  static void Report(GGlobalBase* globals, const std::string& file, const char* reason);

  GCFGAnimation animation_;
  int32_t running_ = 0;
  // Bit i: the stretch of look i + 1 reaches an end label.
  uint8_t endingLooks_ = 0;
  WString xmlFile_;
};
