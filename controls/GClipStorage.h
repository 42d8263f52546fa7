#pragma once
// A control that only owns clips: screen code and derived animators fetch them
// by index and give them pictures and positions. It takes no input, never
// changes state and draws nothing by itself.
#include <cstdint>

#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GPtrArray.h"

class CfgNode;
class GGlobalBase;
class OClip;
class OGraphicsResources;

class GClipStorage : public GBaseControl {
 public:
  GClipStorage();

  WString GetClassId() const override;
  void Update() override;
  void Hide() override {}
  void SetNormal() override {}
  void SetActive(int) override {}
  void Activate() override {}
  void Press() override {}
  void Disable() override {}
  void Appear() override {}
  void Disappear() override {}
  int IsHidden() override { return 1; }
  int IsNormal() override { return 0; }
  int IsActive() override { return 0; }
  int IsPressed() override { return 0; }
  int IsDisabled() override { return 1; }
  int IsAppearDone() override { return 0; }
  int IsDisappearDone() override { return 0; }
  int AcceptsInput() override { return 0; }
  void SetChecked(int) override {}
  int IsChecked() override { return 0; }
  int HitTest(int, int) override { return 0; }
  int16_t GetState() override { return 0; }
  void SetState(int16_t) override {}
  void SetVisible(int) override {}
  void SetEnabled(int) override {}
  void SetAnimatorState(int16_t) override {}

  // Registry creator: "animator.class" and "Name".
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
};

// Clip kinds CreateClips makes.
enum : int {
  kClipStoragePlain = 0,
  kClipStorageTransformable = 1,
};

class GClipStorageAnimator : public GCAnimator {
 public:
  GClipStorageAnimator() = default;
  ~GClipStorageAnimator() override;

  WString GetClassId() const override;
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t) override {}
  int16_t GetState() const override { return 0; }
  void Refresh() override {}
  int GetFramesLeft() override { return 0; }
  int IsInRect(int, int) const override { return 0; }

  // Replaces the clips with count new ones: transformable clips drawing from
  // the animator's store for kClipStorageTransformable, plain clips otherwise.
  // When the old clips are in an engine, the new ones take their place there.
  virtual void CreateClips(int count, int type);
  virtual int16_t GetClipCount() const;
  // Null outside 0..count-1.
  virtual OClip* GetClipAt(int16_t index) const;
  // Takes the clips out of the engine they are in and deletes them; the list keeps its room.
  virtual void DeleteClips();

  void SetGraphicsResources(OGraphicsResources* store) { store_ = store; }
  OGraphicsResources* GetGraphicsResources() const { return store_; }

  // Registry creator: "ClipCount" clips of kind "TypeClip" over the globals' store.
  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);

 protected:
  GPtrArray<OClip> storage_;
  OGraphicsResources* store_ = nullptr;
  // The engine the clips are in, null while they are in none.
  OEngine* engine_ = nullptr;
};
