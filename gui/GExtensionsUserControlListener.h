#pragma once
// A listener the application attaches to every control the class registry
// makes (the game plays its sounds through it). The hooks answer 0 here.
class GBaseControl;
class GGlobalBase;

class GExtensionsUserControlListener {
 public:
  virtual ~GExtensionsUserControlListener() = default;
  virtual GGlobalBase* SetData(GGlobalBase* globals) { return globals_ = globals; }
  // A button or check box fired (text edits report it too).
  virtual int OnFire(GBaseControl* /*control*/) { return 0; }
  // The mouse came over a button or check box.
  virtual int OnActivate(GBaseControl* /*control*/) { return 0; }
  virtual int OnDeactivate(GBaseControl* /*control*/) { return 0; }
  // A button went down.
  virtual int OnPress(GBaseControl* /*control*/) { return 0; }
  // A slider bar was let go.
  virtual int OnRelease(GBaseControl* /*control*/) { return 0; }

  GGlobalBase* GetGlobals() const { return globals_; }

 protected:
  GGlobalBase* globals_ = nullptr;
};
