#pragma once
// Makes a screen's user listeners by class name; the game supplies the real
// factory. The caller owns what it returns.
class GGlobalBase;
class GUserControlListener;

class GStControlListenerFactory {
 public:
  virtual ~GStControlListenerFactory() = default;
  virtual GGlobalBase* SetGlobal(GGlobalBase* globals) { return globals_ = globals; }
  // A new listener of that class (the text is passed on to it), or null.
  virtual GUserControlListener* CreateListener(const char* className, const char* text) = 0;

  GGlobalBase* GetGlobal() const { return globals_; }

 protected:
  GGlobalBase* globals_ = nullptr;
};
