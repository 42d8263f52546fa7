/*
 * Turns an old-style control record from a config object into one of the older self-drawing
 * controls, wrapped in a framework control. The "OldType" text picks the kind, and the record's
 * "ID" names the pictures in the graphics store. The font comes from the old font manager. The
 * container owns the old control and passes every state, input and clipboard call on to it. Around
 * keys, characters and clicks it compares a watched value before and after, and reports any change
 * to the owner listener. The animator keeps a pointer to the same old control and puts it into a
 * dialog's engine as a clip.
 */
#include "controls/GOldControlContainer.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "app/CfgNode.h"
#include "app/KeyCodes.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/CommandStrings.h"
#include "gui/GControlListener.h"
#include "gui/GGlobalBase.h"
#include "gui/GOldFontManager.h"

using oldcontrols::GControl;

namespace {

// What a control object of the old kind says, every key of the record.
struct OldRecord {
  int x = 0, y = 0;
  // ReadRecord caps these at 1023 characters, the caption at 2047 and the font name at 49.
  std::string name, type, id, caption, fontName;
  int region[4] = {};
  int group = 0;
  // Indexed keys Color0 to Color9, pos0_x to pos9_y and data0 to data9; a missing key reads as 0.
  uint32_t colours[10] = {};
  int points[10][2] = {};
  int data[10] = {};
};

std::string Limited(const CfgNode& node, const char* key, size_t limit) {
  // A 60-character value with a limit of 49 keeps its first 49 characters.
  std::string text = node.Get(key, "");
  if (text.size() > limit) text.resize(limit);
  return text;
}

OldRecord ReadRecord(const CfgNode& node) {
  OldRecord r;
  r.x = node.GetI("pos_x", 0);
  r.y = node.GetI("pos_y", 0);
  r.name = Limited(node, "Name", 1023);
  r.type = Limited(node, "OldType", 1023);
  r.id = Limited(node, "ID", 1023);
  r.caption = Limited(node, "Caption", 2047);
  r.fontName = Limited(node, "FontName", 49);
  r.region[0] = node.GetI("region_x1", 0);
  r.region[1] = node.GetI("region_y1", 0);
  r.region[2] = node.GetI("region_x2", 0);
  r.region[3] = node.GetI("region_y2", 0);
  r.group = node.GetI("Group", 0);
  // 32 bytes hold the longest key built here, such as "pos9_x" or "Color9".
  char key[32];
  for (int i = 0; i < 10; ++i) {
    std::snprintf(key, sizeof key, "Color%d", i);
    // The stored int is reinterpreted as an unsigned colour value.
    r.colours[i] = static_cast<uint32_t>(node.GetI(key, 0));
    std::snprintf(key, sizeof key, "pos%d_x", i);
    r.points[i][0] = node.GetI(key, 0);
    std::snprintf(key, sizeof key, "pos%d_y", i);
    r.points[i][1] = node.GetI(key, 0);
    std::snprintf(key, sizeof key, "data%d", i);
    r.data[i] = node.GetI(key, 0);
  }
  return r;
}

// The store index of a picture name; -1 for "NONE", an empty name or one the
// store does not hold (the store reports that itself).
int PictureIndex(OGraphicsResources* store, const char* name) {
  // These cases give -1 without asking the store.
  if (!store || !name || !*name || std::string(name) == "NONE") return -1;
  return store->FindBitmap(name, 0, -1);
}

// The pictures named in "ID", separated by commas.
void PictureList(OGraphicsResources* store, const std::string& id, int* out, int count) {
  TokenList tokens;
  tokens.Split(id.c_str());
  for (int i = 0; i < count; ++i) {
    // A name past the end of the list gives -1. For example, an "ID" of two names read for four
    // pictures leaves the third and fourth at -1.
    const char* token = i < tokens.GetCount() ? tokens.GetToken(i, id.c_str()) : nullptr;
    out[i] = token ? PictureIndex(store, token) : -1;
  }
}

GControl* MakeOldControl(int16_t type, const OldRecord& r, GGlobalBase* globals) {
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  GOldFontManager* fonts = globals ? globals->GetOldFontManager() : nullptr;
  GOldFont* font = nullptr;
  if (fonts) {
    // An unknown font name falls back to the manager's current font. Without a font manager the
    // font stays null.
    font = fonts->GetFont(CString(r.fontName.c_str()));
    if (!font) font = fonts->GetCurrentFont();
  }
  switch (type) {
    case GOldControlContainer::kOldButton: {
      auto* c = new oldcontrols::GOldButton;
      const int n = PictureIndex(store, r.id.c_str());
      // Without its picture the button shows nothing rather than its neighbours.
      if (n < 0) {
        c->Init(store, r.x, r.y, -1, -1, -1);
      } else {
        // The button uses the named picture and the two stored right after it. For example, a
        // picture at index 40 gives 40, 41 and 42.
        c->Init(store, r.x, r.y, n, n + 1, n + 2);
      }
      return c;
    }
    case GOldControlContainer::kOldEdit: {
      auto* c = new oldcontrols::GOldEdit;
      c->Init(store, r.x, r.y, r.region[0], r.region[1], r.region[2], r.region[3], PictureIndex(store, r.id.c_str()),
              r.colours[0], "", font, 500, nullptr);
      // Only the low 8 bits of data0 are kept.
      c->anchor = static_cast<uint8_t>(r.data[0]);
      return c;
    }
    case GOldControlContainer::kOldStaticLabel: {
      auto* c = new oldcontrols::GOldStaticLabel;
      c->Init(store, r.x, r.y, PictureIndex(store, r.id.c_str()));
      return c;
    }
    case GOldControlContainer::kOldTextLabel: {
      auto* c = new oldcontrols::GOldTextLabel;
      // The text rectangle is set before Init.
      c->SetRect(r.region[0], r.region[1], r.region[2], r.region[3]);
      c->Init(r.x, r.y, font, r.caption.c_str(), r.colours[0], r.data[0]);
      return c;
    }
    case GOldControlContainer::kOldScrollBar: {
      // "ID": track, thumb, decrement and increment arrows; data0..3: minimum,
      // maximum, value, step.
      int pictures[4];
      PictureList(store, r.id, pictures, 4);
      auto* c = new oldcontrols::GScrollBar;
      c->Init(store, r.x, r.y, pictures[0], pictures[1], pictures[2], pictures[3], r.data[0], r.data[1], r.data[2],
              r.data[3]);
      return c;
    }
    case GOldControlContainer::kOldListBox: {
      // "ID": background, selection bar, then the scroll bar's track, thumb
      // and arrows; the region is the text area; pos0 places the scroll bar;
      // Color0 and Color1 colour the texts; data0 spaces the rows.
      int pictures[6];
      PictureList(store, r.id, pictures, 6);
      oldcontrols::GOldListBox::Setup s;
      s.store = store;
      s.font = font;
      s.x = r.x;
      s.y = r.y;
      s.textArea.Set(r.region[0], r.region[1], r.region[2], r.region[3]);
      s.background = pictures[0];
      s.selectionBar = pictures[1];
      s.barTrack = pictures[2];
      s.barThumb = pictures[3];
      s.barDec = pictures[4];
      s.barInc = pictures[5];
      s.textColour = r.colours[0];
      s.selectedColour = r.colours[1];
      s.spacing = r.data[0];
      s.barX = r.points[0][0];
      s.barY = r.points[0][1];
      auto* c = new oldcontrols::GOldListBox;
      c->Init(s);
      return c;
    }
    case GOldControlContainer::kOldProgressBar: {
      // "ID": segment and two overlays; data0..2: minimum, maximum, value.
      int pictures[3];
      PictureList(store, r.id, pictures, 3);
      auto* c = new oldcontrols::GProgressBar;
      c->Init(store, r.x, r.y, ORect(r.region[0], r.region[1], r.region[2], r.region[3]), pictures[0], pictures[1],
              pictures[2], r.data[0], r.data[1], r.data[2]);
      return c;
    }
    default:
      // This covers kOldLabel and kOldNone too, although CreateFromCfg filters both out before
      // calling here.
      return nullptr;
  }
}

}  // namespace

int16_t GOldControlContainer::TypeOfName(const char* name) {
  // A null name becomes the empty text, which matches no entry and gives kOldNone.
  std::string upper = name ? name : "";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const struct {
    const char* text;
    int16_t type;
  } kTypes[] = {{"LABEL", kOldLabel},           {"BUTTON", kOldButton},         {"EDIT", kOldEdit},
                {"STATIC LABEL", kOldStaticLabel}, {"TEXT LABEL", kOldTextLabel}, {"SCROLL BAR", kOldScrollBar},
                {"LIST BOX", kOldListBox},       {"PROGRESS BAR", kOldProgressBar}};
  // The whole upper-cased text must match an entry, spaces included. "list box" becomes "LIST BOX"
  // and gives kOldListBox, while "LISTBOX" gives kOldNone.
  for (const auto& t : kTypes)
    if (upper == t.text) return t.type;
  return kOldNone;
}

GBaseControl* GOldControlContainer::CreateFromCfg(CfgNode* node, GGlobalBase* globals) {
  if (!node) return nullptr;
  const OldRecord r = ReadRecord(*node);
  const int16_t type = TypeOfName(r.type.c_str());
  // A label is a known type but makes no old control, so it yields no container.
  if (type == kOldNone || type == kOldLabel) return nullptr;
  GControl* old = MakeOldControl(type, r, globals);
  if (!old) return nullptr;
  // The record's name goes to both the old control and the container.
  old->SetName(r.name.c_str());
  auto* container = new GOldControlContainer;
  container->SetNameA(r.name.c_str());
  container->SetGroupIndex(static_cast<int16_t>(r.group));
  // This comes last, after naming and grouping, because it sets the type and whether the container
  // accepts input.
  container->SetOldControl(type, old);
  return container;
}

void GOldControlContainer::SetOldControl(int16_t type, GControl* control) {
  type_ = type;
  // reset deletes any old control held before.
  control_.reset(control);
  // Only buttons, edits, scroll bars and list boxes take input; static labels, text labels and
  // progress bars do not.
  acceptsInput_ = (type == kOldButton || type == kOldEdit || type == kOldScrollBar || type == kOldListBox) ? 1 : 0;
  // The animator holds a pointer it does not own, so it is given the new control whenever the
  // control changes.
  if (auto* a = dynamic_cast<GOldControlContainerAnimator*>(animator_)) a->SetOldControl(control);
}

WString GOldControlContainer::GetClassId() const { return WString("GOldControlContainer"); }

void GOldControlContainer::Update() {
  if (control_) control_->Update();
}
void GOldControlContainer::Hide() {
  if (control_) control_->Hide();
}
void GOldControlContainer::SetNormal() {
  if (control_) control_->SetNormal();
}
void GOldControlContainer::SetActive(int flag) {
  if (!control_) return;
  // Clearing the flag returns the old control to its normal state.
  if (flag) {
    control_->SetActive();
  } else {
    control_->SetNormal();
  }
}
void GOldControlContainer::Activate() {
  if (control_) control_->SetActive();
}
void GOldControlContainer::Press() {
  if (control_) control_->SetPressed();
}
void GOldControlContainer::Disable() {
  if (control_) control_->SetDisabled();
}
int GOldControlContainer::IsHidden() { return control_ ? control_->IsHidden() : 0; }
int GOldControlContainer::IsNormal() { return control_ ? control_->IsNormal() : 0; }
int GOldControlContainer::IsActive() { return control_ ? control_->IsActive() : 0; }
int GOldControlContainer::IsPressed() { return control_ ? control_->IsPressed() : 0; }
int GOldControlContainer::IsDisabled() { return control_ ? control_->IsDisabled() : 0; }

void GOldControlContainer::SetVisible(int flag) {
  if (!control_) return;
  // Turning visibility on puts the old control into its normal state, as SetEnabled(1) does.
  if (flag) {
    control_->SetNormal();
  } else {
    control_->Hide();
  }
}

void GOldControlContainer::SetEnabled(int flag) {
  if (!control_) return;
  if (flag) {
    control_->SetNormal();
  } else {
    control_->SetDisabled();
  }
}

void GOldControlContainer::SetChecked(int flag) {
  if (control_) control_->SetChecked(flag);
}
int GOldControlContainer::IsChecked() { return control_ ? control_->IsChecked() : 0; }

int GOldControlContainer::Watched(bool edit, bool list) const {
  // control_ is not checked here; every caller returns early when it is null. The edit is watched
  // by text length, so only a change in length is reported. The list cast depends on type_
  // matching the control that SetOldControl was given.
  if (edit && type_ == kOldEdit) return static_cast<int>(control_->GetText().size());
  if (list && type_ == kOldListBox) return static_cast<oldcontrols::GOldListBox*>(control_.get())->GetSelection();
  return 0;
}

void GOldControlContainer::ReportIfChanged(int before, int after) {
  // Without an owner listener the change goes unreported.
  if (before != after && ownerListener_) ownerListener_->OnControlEvent2(this);
}

int GOldControlContainer::OnKeyDown(int key) {
  if (!control_) return 0;
  // A key can change either an edit's text or a list's selection, so both are watched.
  const int before = Watched(true, true);
  // The old control receives the translated key code, not the framework's key.
  const int answer = control_->OnKeyDown(TranslateKeyCode(static_cast<uint32_t>(key)));
  ReportIfChanged(before, Watched(true, true));
  return answer;
}

int GOldControlContainer::OnKeyUp(int key) {
  return control_ ? control_->OnKeyUp(TranslateKeyCode(static_cast<uint32_t>(key))) : 0;
}

int GOldControlContainer::OnChar(int character) {
  if (!control_) return 0;
  // A character only ever changes an edit, so only the text is watched.
  const int before = Watched(true, false);
  const int answer = control_->OnChar(character);
  ReportIfChanged(before, Watched(true, false));
  return answer;
}

int GOldControlContainer::OnLButtonDown(int x, int y) {
  if (!control_) return 0;
  // A click is watched only for a list's selection.
  const int before = Watched(false, true);
  control_->OnLButtonDown(x, y);
  ReportIfChanged(before, Watched(false, true));
  // The old control's answer is dropped; a click always returns 0.
  return 0;
}

int GOldControlContainer::OnLButtonUp(int x, int y) { return control_ ? control_->OnLButtonUp(x, y) : 0; }
int GOldControlContainer::OnMouseMove(int x, int y) { return control_ ? control_->OnMouseMove(x, y) : 0; }
int GOldControlContainer::OnRButtonDown(int x, int y) { return control_ ? control_->OnRButtonDown(x, y) : 0; }
int GOldControlContainer::OnPaste(const char* text, uint16_t length) {
  return control_ ? control_->OnPaste(text, length) : 0;
}
int GOldControlContainer::OnCopy(char* buffer, uint16_t capacity) {
  return control_ ? control_->OnCopy(buffer, capacity) : 0;
}
int GOldControlContainer::OnCut(char* buffer, uint16_t capacity) {
  return control_ ? control_->OnCut(buffer, capacity) : 0;
}

// ---- animator ----

GCAnimator* GOldControlContainerAnimator::Create(CfgNode*, GGlobalBase*, GBaseControl* control) {
  auto* animator = new GOldControlContainerAnimator;
  // A control that is not a container gives an animator with no old control, and every call on it
  // then does nothing.
  if (auto* container = dynamic_cast<GOldControlContainer*>(control)) animator->SetOldControl(container->GetOldControl());
  return animator;
}

WString GOldControlContainerAnimator::GetClassId() const { return WString("GOldControlContainerAnimator"); }

void GOldControlContainerAnimator::AddClips(OEngine* engine) {
  // The old control is itself the clip, so the engine draws it directly.
  if (engine && control_) engine->AddClip(control_);
}

void GOldControlContainerAnimator::RemoveClips(OEngine* engine) {
  if (engine && control_) engine->RemoveClip(control_);
}

void GOldControlContainerAnimator::SetPos(int x, int y) {
  if (control_) control_->SetPos(x, y);
}

int GOldControlContainerAnimator::IsInRect(int x, int y) const { return control_ ? control_->IsInRect(x, y) : 0; }

GAnimatorPos GOldControlContainerAnimator::GetPos() const {
  GAnimatorPos p;
  if (control_) {
    // The pixel position is cut down to 16 bits. Without a control the default GAnimatorPos is
    // returned.
    p.x = static_cast<int16_t>(control_->PixelX());
    p.y = static_cast<int16_t>(control_->PixelY());
  }
  return p;
}
