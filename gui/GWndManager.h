#pragma once
// Turns the application window into a stack of dialogs: only the top one gets
// input and the per-frame update, lower ones keep their pixels and redraw only
// when asked. Runs the command invoker once per frame and owns the globals.
#include <cstdint>
#include <vector>

#include "app/OWindow.h"

class GDialog;
class GGlobalBase;

class GWndManager : public OWindow {
 public:
  GWndManager();
  ~GWndManager() override;

  // ---- Window slots ----
  void OnFrame(uint32_t elapsedMs) override { Update(elapsedMs); }
  void OnLButtonDown(int16_t x, int16_t y) override;
  void OnLButtonDblClk(int16_t x, int16_t y) override;
  void OnRButtonDblClk(int16_t x, int16_t y) override;
  void OnLButtonUp(int16_t x, int16_t y) override;
  void OnKeyDown(uint32_t key) override;
  void OnKeyUp(uint32_t key) override;
  void OnChar(uint32_t character) override;
  void OnActivate() override { paused_ = 0; }
  void OnDeactivate() override { paused_ = 1; }
  void OnMouseMove(int16_t x, int16_t y) override;
  void OnRButtonDown(int16_t x, int16_t y) override;
  void OnRButtonUp(int16_t x, int16_t y) override;

  // The frame: removal pass, commands, refresh, the top dialog's update.
  virtual void Update(uint32_t elapsedMs);

  // ---- Manager slots ----
  // The manager owns the globals from now on.
  virtual int SetContext(GGlobalBase* globals);
  virtual void PushDialog(GDialog* dialog);
  virtual void RemoveDialogAt(int16_t index);
  // Never removes the last dialog.
  virtual void PopTop();
  virtual GDialog* GetTop() const { return top_; }
  virtual GDialog* GetDialogAt(int16_t index) const;
  virtual GDialog* FindDialog(const char* name) const;
  virtual uint16_t GetCount() const { return static_cast<uint16_t>(stack_.size()); }
  virtual void AddRefreshEntry(GDialog* dialog);
  virtual void RebuildAll();
  virtual void OnPushed(GDialog* /*previous*/, GDialog* /*dialog*/) {}
  virtual void OnTopChanged(GDialog* /*top*/) {}
  virtual void Refresh();
  virtual void RemoveRefreshEntry(GDialog* dialog);

  // Clipboard text into the globals' buffer; the count copied.
  uint16_t PasteFromClipboard();
  // The globals' buffer onto the clipboard.
  void CopyToClipboard();

  GGlobalBase* GetGlobals() const { return globals_; }

 private:
  // Removes every dialog that may be deleted; true when any went.
  bool RemoveFinished();
  void DeleteDialog(GDialog* dialog);

  GGlobalBase* globals_ = nullptr;
  GDialog* top_ = nullptr;
  std::vector<GDialog*> stack_;
  std::vector<GDialog*> refresh_;
  GDialog* previousTop_ = nullptr;
  int buttonDownTaken_ = 0;
  int buttonUpTaken_ = 0;
};
