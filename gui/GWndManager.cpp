/*
 * Keeps the dialog stack, whose top_ alone gets input, and a refresh list of dialogs to redraw.
 * Dialogs are marked deletable elsewhere and taken out in Update's removal pass. After that pass
 * the invoker runs, the refresh list is drawn and the top dialog's children are updated. Pushing
 * and removing reset previousTop_, so OnTopChanged fires in the next frame. The manager deletes
 * its dialogs and the globals it was given.
 */
#include "gui/GWndManager.h"

#include <algorithm>
#include <cstring>

#include "gui/GCommandInvoker.h"
#include "gui/GDialog.h"
#include "gui/GGlobalBase.h"

GWndManager::GWndManager() = default;

GWndManager::~GWndManager() {
  // Bottom first; each dialog takes its clips off the shared list as it goes,
  // before the globals that own the list.
  for (GDialog* d : stack_) delete d;
  stack_.clear();
  refresh_.clear();
  top_ = nullptr;
  delete globals_;
  globals_ = nullptr;
}

int GWndManager::SetContext(GGlobalBase* globals) {
  // Passing the current globals again keeps them; any other value deletes the old ones first.
  if (globals != globals_) delete globals_;
  globals_ = globals;
  return 1;
}

// ---- Input: the top dialog only ----

void GWndManager::OnLButtonDown(int16_t x, int16_t y) {
  // Only the first button-down and button-up per frame reach the dialog; Update resets both flags
  // at its end.
  if (buttonDownTaken_) return;
  buttonDownTaken_ = 1;
  if (top_) top_->OnLButtonDown(x, y);
}

void GWndManager::OnLButtonUp(int16_t x, int16_t y) {
  if (buttonUpTaken_) return;
  buttonUpTaken_ = 1;
  if (top_) top_->OnLButtonUp(x, y);
}

void GWndManager::OnLButtonDblClk(int16_t x, int16_t y) {
  if (top_) top_->OnLButtonDblClk(x, y);
}
void GWndManager::OnRButtonDblClk(int16_t x, int16_t y) {
  if (top_) top_->OnRButtonDblClk(x, y);
}
void GWndManager::OnRButtonDown(int16_t x, int16_t y) {
  if (top_) top_->OnRButtonDown(x, y);
}
void GWndManager::OnRButtonUp(int16_t x, int16_t y) {
  if (top_) top_->OnRButtonUp(x, y);
}
void GWndManager::OnMouseMove(int16_t x, int16_t y) {
  if (top_) top_->OnMouseMove(x, y);
}
void GWndManager::OnKeyDown(uint32_t key) {
  if (top_) top_->OnKeyDown(static_cast<int>(key));
}
void GWndManager::OnKeyUp(uint32_t key) {
  if (top_) top_->OnKeyUp(static_cast<int>(key));
}
void GWndManager::OnChar(uint32_t character) {
  if (top_) top_->OnChar(static_cast<int>(character));
}

// ---- The frame ----

bool GWndManager::RemoveFinished() {
  bool removed = false;
  // Walks from the top down, so a removal leaves the indices still to visit unchanged. Example: in
  // [A, B, C] with B and C marked, C goes, then B, and A becomes top.
  for (int i = static_cast<int>(stack_.size()) - 1; i >= 0; --i) {
    if (i < static_cast<int>(stack_.size()) && stack_[static_cast<size_t>(i)]->CanDelete()) {
      RemoveDialogAt(static_cast<int16_t>(i));
      removed = true;
    }
  }
  return removed;
}

void GWndManager::Update(uint32_t) {
  // With no dialog the frame does nothing, not even run the invoker.
  if (!top_) return;
  const bool removed = RemoveFinished();
  // After removals the last dialog left is top; if it was waiting it appears again.
  if (removed && !stack_.empty()) {
    top_ = stack_.back();
    if (top_->IsWaiting()) top_->SetAppearState();
  }
  if (globals_ && globals_->GetCommandInvoker()) globals_->GetCommandInvoker()->Execute(-1);
  Refresh();
  // The top's children are not updated in a frame that removed dialogs.
  if (!removed && top_) top_->UpdateChildren();
  if (top_ != previousTop_) {
    previousTop_ = top_;
    OnTopChanged(top_);
  }
  buttonDownTaken_ = 0;
  buttonUpTaken_ = 0;
}

// ---- The stack ----

void GWndManager::PushDialog(GDialog* dialog) {
  if (!dialog) return;
  GDialog* last = stack_.empty() ? nullptr : stack_.back();
  stack_.push_back(dialog);
  // Only a dialog in its normal state is put to wait; one appearing or disappearing keeps its
  // state.
  if (last && last->IsNormal()) last->SetWaitState();
  previousTop_ = nullptr;
  top_ = dialog;
  dialog->OnEvent2();
  OnPushed(last, dialog);
  dialog->SetAppearState();
  // All on-top flags are cleared, and only the new top's is set again, and only when its refresh
  // value is nonzero.
  for (GDialog* d : stack_) d->SetOnTop(0);
  if (top_ && top_->GetRefreshValue()) top_->SetOnTop(1);
}

void GWndManager::DeleteDialog(GDialog* d) {
  d->DetachFromEngine();
  if (top_) top_->RequestRefresh(1);
  RemoveRefreshEntry(d);
  // Every entry of it goes, so the refresh pass never meets a deleted dialog.
  refresh_.erase(std::remove(refresh_.begin(), refresh_.end(), d), refresh_.end());
  if (previousTop_ == d) previousTop_ = nullptr;
  delete d;
}

void GWndManager::RemoveDialogAt(int16_t index) {
  if (index < 0 || index >= static_cast<int>(stack_.size())) return;
  GDialog* d = stack_[static_cast<size_t>(index)];
  if (d == top_) {
    previousTop_ = nullptr;
    // The new top is the dialog below; at index 0 it falls back to the last dialog, which is d
    // only when d is alone, and then no top remains.
    top_ = index > 0 ? stack_[static_cast<size_t>(index - 1)] : stack_.back();
    // The last dialog going leaves no top behind.
    if (top_ == d) top_ = nullptr;
  }
  // A waiting top, new or not, goes back to normal.
  if (top_ && top_->IsWaiting()) top_->SetNormalState();
  stack_.erase(stack_.begin() + index);
  DeleteDialog(d);
  if (stack_.empty()) top_ = nullptr;
}

void GWndManager::PopTop() {
  // With one dialog or none nothing changes.
  if (stack_.size() <= 1) return;
  GDialog* old = stack_.back();
  stack_.pop_back();
  previousTop_ = nullptr;
  top_ = stack_.back();
  if (top_->IsWaiting()) top_->SetNormalState();
  DeleteDialog(old);
}

GDialog* GWndManager::GetDialogAt(int16_t index) const {
  if (index < 0 || index >= static_cast<int>(stack_.size())) return nullptr;
  return stack_[static_cast<size_t>(index)];
}

GDialog* GWndManager::FindDialog(const char* name) const {
  if (!name) return nullptr;
  const WString wanted(name);
  for (GDialog* d : stack_) {
    // When names repeat, the match lowest on the stack wins.
    if (d->GetName() == wanted) return d;
  }
  return nullptr;
}

void GWndManager::AddRefreshEntry(GDialog* dialog) {
  if (dialog) refresh_.push_back(dialog);
}

void GWndManager::RemoveRefreshEntry(GDialog* dialog) {
  auto it = std::find(refresh_.begin(), refresh_.end(), dialog);
  // Only the first entry goes; DeleteDialog removes any others itself.
  if (it != refresh_.end()) refresh_.erase(it);
}

void GWndManager::Refresh() {
  if (refresh_.empty()) return;
  int i = static_cast<int>(stack_.size()) - 1;
  // Finds the highest dialog above index 0 that is not marked and sets its on-top flag from its
  // refresh value. It then clears the flag on those below it down to index 1 and never touches
  // index 0. Example: with four dialogs and index 3 marked, index 2 is set and index 1 cleared.
  for (; i >= 1; --i) {
    GDialog* d = stack_[static_cast<size_t>(i)];
    if (d->CanDelete()) continue;
    d->SetOnTop(d->GetRefreshValue() ? 1 : 0);
    break;
  }
  for (--i; i >= 1; --i) stack_[static_cast<size_t>(i)]->SetOnTop(0);
  // A redraw may not add entries behind our back, but walk a copy to be sure.
  const std::vector<GDialog*> entries = refresh_;
  refresh_.clear();
  // A dialog listed twice is redrawn twice.
  for (GDialog* d : entries) d->Redraw();
}

void GWndManager::RebuildAll() {
  if (stack_.empty()) return;
  if (RemoveFinished() && !stack_.empty()) top_ = stack_.back();
  // If the removal pass left the stack empty, the window closes instead of rebuilding.
  if (stack_.empty()) {
    Close();
    return;
  }
  refresh_.clear();
  // Released from the top down, then reinitialised from the bottom up. Every dialog but the top
  // ends up waiting, and all are queued for the closing Refresh.
  for (size_t i = stack_.size(); i-- > 0;) stack_[i]->Release();
  for (size_t i = 0; i < stack_.size(); ++i) {
    GDialog* d = stack_[i];
    d->Init(globals_);
    d->SetNormalState();
    if (i + 1 < stack_.size()) d->SetWaitState();
    refresh_.push_back(d);
  }
  Refresh();
}

// ---- Clipboard ----

uint16_t GWndManager::PasteFromClipboard() {
  // Returns 0 when the globals or their buffer are missing.
  if (!globals_ || !globals_->GetClipboardBuffer()) return 0;
  return GetClipboardText(globals_->GetClipboardBuffer(), globals_->GetClipboardSize());
}

void GWndManager::CopyToClipboard() {
  if (!globals_ || !globals_->GetClipboardBuffer()) return;
  char* buffer = globals_->GetClipboardBuffer();
  // A control may fill the whole buffer; never read past it.
  buffer[globals_->GetClipboardSize() - 1] = 0;
  SetClipboardText(buffer, 0);
}
