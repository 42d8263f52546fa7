/*
 * Implements the control side of the one-line edit. Keys and characters reach it only while it is
 * the focused edit, held in the static focused_. They are checked against the typing rules and
 * turned into a new text, which goes through SetText to the animator, the owner listener and the
 * change command. The animator owns the text and the caret index; the control reads both back on
 * each key and writes them through SetText and SetCursor. State changes map onto visibility,
 * enabling and focus, and are passed on as animator states.
 */
#include "controls/GTextEdit.h"

#include <algorithm>

#include "app/CfgNode.h"
#include "app/KeyCodes.h"
#include "app/OBaseDataset.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/GControlListener.h"
#include "gui/GGlobalBase.h"

// Shared by every edit: at most one edit is pointed to here, and SetFocus moves it, telling the
// previous holder to let go.
GTextEdit* GTextEdit::focused_ = nullptr;

GTextEdit::GTextEdit() {
  state_ = 0;
  acceptsInput_ = 1;
  // The dialog hands its keys and characters to the focused control only.
  focusable_ = 1;
}

GTextEdit::~GTextEdit() {
  // Cleared so the static never points to a destroyed edit.
  if (focused_ == this) focused_ = nullptr;
}

WString GTextEdit::GetClassId() const { return WString("GTextEdit"); }

GTextEditBaseAnimator* GTextEdit::GetEditAnimator() const { return dynamic_cast<GTextEditBaseAnimator*>(animator_); }

void GTextEdit::Update() {
  if (animator_) animator_->Refresh();
}

int GTextEdit::IsAppearDone() {
  return animator_ && state_ == kEditAppear && animator_->GetFramesLeft() <= 0;
}

int GTextEdit::IsDisappearDone() {
  return animator_ && state_ == kEditDisappear && animator_->GetFramesLeft() <= 0;
}

int GTextEdit::OnKeyDown(int key) {
  GTextEditBaseAnimator* edit = GetEditAnimator();
  if (!IsFocused() || !edit) return 0;
  WString text = edit->GetText();
  // With an empty text, every key goes unhandled, Enter included.
  if (text.IsEmpty()) return 0;
  // The caret index names the character left of the caret, and -1 puts it before the first one.
  // The animator's SetCursor clamps both ends, so Left at -1 stays at -1.
  const int cursor = edit->GetCursor();
  switch (TranslateKeyCode(static_cast<uint32_t>(key))) {
    case keyid::Left:
      edit->SetCursor(cursor - 1);
      return 1;
    case keyid::Right:
      edit->SetCursor(cursor + 1);
      return 1;
    case keyid::Space:
      return 1;  // the space comes as a character
    case keyid::Enter:
      return OnEnter();
    case keyid::Backspace:
      // Removes the character left of the caret and steps back: "abc" with index 2 becomes "ab"
      // with index 1. At -1 there is nothing left of the caret.
      if (cursor < 0 || cursor >= text.GetLength()) return 0;
      text.Delete(cursor, 1);
      edit->SetCursor(cursor - 1);
      SetText(text);
      return 1;
    case keyid::Delete:
      if (cursor >= text.GetLength()) return 0;
      // The character after the caret; at the end there is none.
      if (cursor + 1 < text.GetLength()) text.Delete(cursor + 1, 1);
      SetText(text);
      edit->SetCursor(cursor);
      return 1;
    case keyid::Home:
      edit->SetCursor(-1);
      return 1;
    case keyid::End:
      edit->SetCursor(text.GetLength() - 1);
      return 1;
    default:
      return 0;
  }
}

int GTextEdit::OnChar(int character) {
  // Control characters below 32 are refused, and an unfocused edit leaves every character
  // unhandled.
  if (character < 32 || !IsFocused()) return 0;
  GTextEditBaseAnimator* edit = GetEditAnimator();
  // Without an animator, the character is still reported as handled.
  if (!edit) return 1;
  const WString text = edit->GetText();
  const char16_t ch = static_cast<char16_t>(character);
  // A longest length of 0 means no limit. A refused character is still reported as handled.
  if ((maxLength_ == 0 || text.GetLength() < maxLength_) && IsCharAllowed(ch)) {
    // Insertion goes right after the caret index: "ac" with index 0 and a typed 'b' gives "a" +
    // "b" + "c", and the index moves to 1.
    const int cursor = std::clamp(edit->GetCursor(), -1, text.GetLength() - 1);
    WString typed = text.Mid(0, cursor + 1);
    const char16_t one[2] = {ch, 0};
    typed += WString(one);
    typed += text.Mid(cursor + 1, text.GetLength() - cursor - 1);
    SetText(typed);
    edit->SetCursor(cursor + 1);
  }
  return 1;
}

int GTextEdit::OnLButtonDown(int x, int y) {
  if (GTextEditBaseAnimator* edit = GetEditAnimator()) edit->PlaceCursorAt(x, y);
  SetFocus(1);
  return 1;
}

int GTextEdit::OnPaste(const char* text, uint16_t count) {
  if (!text || count == 0) return 0;
  // Pasted text is 8-bit (Windows-1252); each byte goes through the typing rules.
  for (uint16_t i = 0; i < count; ++i) {
    const char one[2] = {text[i], 0};
    const WString wide(one);
    // A zero byte widens to an empty string and is passed on as 0, which OnChar refuses.
    OnChar(wide.IsEmpty() ? 0 : wide[0]);
  }
  return 1;
}

int GTextEdit::Save(OBaseDataset* node) {
  if (!node || !GBaseControl::Save(node)) return 0;
  node->SetS("Name", name_);
  node->SetI("HardMarker", hardMarker_);
  node->SetI("Group", group_);
  node->SetS("Mask", GetMask());
  node->SetS("Filter", GetFilter());
  node->SetS("OnChange", changeCommand_);
  node->SetS("OnClick", command_);
  node->SetI("MaxTextLength", maxLength_);
  node->SetI("Marked", marked_);
  return 1;
}

void GTextEdit::SetState(int16_t state) {
  if (state == state_) return;
  // Focus is dropped first, so only kEditActive leaves the edit focused. kEditAppear takes the
  // default branch.
  SetFocus(0);
  state_ = state;
  switch (state) {
    case kEditDisappear:
      SetFocus(0);
      SetAnimatorState(kEditDisappear);
      break;
    case kEditDisabled:
      // SetEnabled and SetVisible send their own animator state when the flag changes, so the
      // animator can hear two states in a row here.
      SetEnabled(0);
      SetAnimatorState(kEditDisabled);
      break;
    case kEditEnabled:
      SetEnabled(1);
      SetAnimatorState(kEditEnabled);
      break;
    case kEditNormal:
      SetVisible(1);
      SetAnimatorState(kEditNormal);
      break;
    case kEditActive:
      SetFocus(1);
      SetAnimatorState(kEditActive);
      break;
    default:
      SetAnimatorState(state);
      break;
  }
}

void GTextEdit::SetVisible(int flag) {
  if (visible_ == flag) return;
  visible_ = flag;
  // Animator state 1 means shown and 2 means hidden, the same numbers as kEditAppear and
  // kEditDisappear.
  SetAnimatorState(flag ? 1 : 2);
}

void GTextEdit::SetEnabled(int flag) {
  if (enabled_ == flag) return;
  enabled_ = flag;
  // 3 and 4 are the same numbers as kEditDisabled and kEditEnabled.
  SetAnimatorState(flag ? 4 : 3);
}

void GTextEdit::SetAnimatorState(int16_t state) {
  if (animator_) animator_->SetState(state);
}

void GTextEdit::SetMask(const WString& text) {
  if (text.IsEmpty()) {
    mask_.reset();
  } else {
    mask_ = std::make_unique<WString>(text);
  }
}

WString GTextEdit::GetMask() const { return mask_ ? *mask_ : WString(); }

void GTextEdit::SetFilter(const WString& text) {
  if (text.IsEmpty()) {
    filter_.reset();
  } else {
    filter_ = std::make_unique<WString>(text);
  }
}

WString GTextEdit::GetFilter() const { return filter_ ? *filter_ : WString(); }

int GTextEdit::IsCharAllowed(char16_t character) const {
  // With neither a mask nor a filter, every character passes.
  if (!mask_ && !filter_) return 1;
  const char16_t one[2] = {character, 0};
  const WString what(one);
  // The filter lists refused characters and is checked before the mask, which lists the only
  // allowed ones: with the mask "0123456789", 'a' is refused.
  if (filter_ && filter_->Find(what) >= 0) return 0;
  return !mask_ || mask_->Find(what) >= 0;
}

void GTextEdit::PostCommand(const WString& command) {
  if (!command.IsEmpty() && globals_) globals_->PostCommands(command);
}

int GTextEdit::OnEnter() {
  // A dialog or group posts the edit's command with the event itself: posting
  // it here as well would run it twice.
  if (GControlListener* owner = GetOwnerListener()) {
    owner->OnControlEvent(this);
  } else {
    PostCommand(command_);
  }
  return 1;
}

void GTextEdit::SetText(const WString& text) {
  // The animator gets the text first, so a listener that reads GetText sees the new one. The
  // change command is posted even when the text did not change.
  if (GTextEditBaseAnimator* edit = GetEditAnimator()) edit->SetText(text);
  if (GControlListener* owner = GetOwnerListener()) owner->OnControlEvent2(this);
  PostCommand(changeCommand_);
}

WString GTextEdit::GetText() const {
  GTextEditBaseAnimator* edit = GetEditAnimator();
  return edit ? edit->GetText() : WString();
}

void GTextEdit::SetFocus(int flag) {
  if (IsFocused() == (flag != 0)) return;
  // A nonzero hard marker replaces the requested flag: with a positive marker, the edit takes the
  // focus even on SetFocus(0).
  const int value = hardMarker_ ? hardMarker_ : flag;
  // The old holder runs its own SetFocus(0) before the pointer moves here, which stops its caret.
  if (focused_ && focused_ != this) focused_->SetFocus(0);
  focused_ = value > 0 ? this : nullptr;
  if (GTextEditBaseAnimator* edit = GetEditAnimator()) edit->SetFocused(value);
}

