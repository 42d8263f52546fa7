/*
 * Draws a one-line edit box. GMarker is the caret clip; it blinks by a step counter and shows
 * either a store picture or a line picture it builds in the store's slot table.
 * GStBMPTextEditAnimator holds the text, the caret index and a window of the characters that fit
 * between the margins. SetText and SetCursor both recompute that window through ComputeWindow,
 * which lays the visible part into the caption. SetCursor then moves the caret to the end of the
 * shown characters up to the index. Positions and frame numbers carry 8 fractional bits, hence the
 * factors of 256.
 */
#include <algorithm>
#include <cstdint>

#include "app/OBaseDataset.h"
#include "controls/GTextBlock.h"
#include "controls/GTextEdit.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"

// The caret.

GMarker::~GMarker() { FreeOwnBitmap(); }

void GMarker::Draw() {
  if (!blink_) return;
  // With the period 10, the counter climbs to 11, resets and flips visibility, so each phase lasts
  // 11 steps.
  if (++counter_ > period_) {
    counter_ = 0;
    visible = visible ? 0 : 1;
  }
}

void GMarker::StopBlink() {
  blink_ = 0;
  // Stopping also hides the caret, whichever phase it was in.
  visible = 0;
}

void GMarker::SetOpacity(int alpha) {
  SetClipAlphaMode(this, store_);
  opacity = static_cast<uint8_t>(alpha);
}

void GMarker::FreeOwnBitmap() {
  if (ownSlot_ < 0) return;
  if (store_ && store_->GetSlotTable()) store_->GetSlotTable()->Free(ownSlot_);
  ownSlot_ = -1;
  // The frame is cleared too, so the clip no longer names the freed slot.
  frame = kNoFrame;
}

void GMarker::Init(OGraphicsResources* store, int height, int cursorPicture, uint32_t colour) {
  // A picture from an earlier Init is given back first, so Init can run again.
  FreeOwnBitmap();
  // Negative heights become 0, and a height of 0 makes no picture below.
  height_ = static_cast<int16_t>(std::clamp(height, 0, static_cast<int>(INT16_MAX)));
  store_ = store;
  opacity = 255;
  // A store picture's index as a frame, with 8 fractional bits.
  frame = cursorPicture * 256;
  if (cursorPicture == -1) {
    frame = kNoFrame;
    OBitmapSlotTable* slots = store ? store->GetSlotTable() : nullptr;
    // A box with no room between its margins gets no caret picture.
    const uint16_t slot = slots && height_ > 0 ? slots->AddBitmap(3, height_, 0, kKindMasked, nullptr, nullptr, -1)
                                                : kNoSlot;
    OBitmap* picture = slot != kNoSlot ? slots->GetSlot(slot) : nullptr;
    // A picture without pixel bits or a mask is given back, and the caret keeps no frame.
    if (picture && picture->GetBits() && picture->GetAlpha()) {
      ownSlot_ = static_cast<int16_t>(slot);
      uint8_t* bits = picture->GetBits();
      uint8_t* mask = picture->GetAlpha();
      const int pitch = picture->GetPitch();
      for (int row = 0; row < height_; ++row) {
        uint8_t* p = bits + row * pitch;
        // Only the first pixel of each row gets the colour's three low bytes, lowest first. The
        // mask shows that pixel and hides the other two, so the line is one pixel wide.
        p[0] = static_cast<uint8_t>(colour);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour >> 16);
        mask[row * 3] = 0;  // shows the line
        mask[row * 3 + 1] = 255;
        mask[row * 3 + 2] = 255;
      }
      // Slot-table pictures are numbered after the store's stored pictures.
      frame = (store->GetStoredCount() + slot) * 256;
    } else if (slot != kNoSlot) {
      slots->Free(slot);
    }
  }
  counter_ = 0;
  // A fresh caret does not blink until StartBlink.
  blink_ = 0;
  period_ = 10;
}

// The look.

GStBMPTextEditAnimator::GStBMPTextEditAnimator() { state_ = -1; }

GStBMPTextEditAnimator::~GStBMPTextEditAnimator() {
  delete background_;
  delete caption_;
}

WString GStBMPTextEditAnimator::GetClassId() const { return WString("GStBMPTextEditAnimator"); }

void GStBMPTextEditAnimator::AddClips(OEngine* engine) {
  if (!engine) return;
  if (background_) engine->AddClip(background_);
  engine->AddClip(&marker_);
  if (caption_) caption_->AddToEngine(engine);
}

void GStBMPTextEditAnimator::RemoveClips(OEngine* engine) {
  if (!engine) return;
  if (background_) engine->RemoveClip(background_);
  engine->RemoveClip(&marker_);
  // The caret picture is freed here. A later AddClips does not rebuild it; only Init does.
  marker_.FreeOwnBitmap();
  if (caption_) caption_->RemoveFromEngine(engine);
}

void GStBMPTextEditAnimator::SetState(int16_t state) {
  // State 0 hides the box and then falls into 3, which stops the caret and shows the text at half
  // opacity. State 5 shows both at full opacity. Other states leave the look unchanged.
  switch (state) {
    case 0:
      if (background_) background_->visible = 0;
      if (caption_) caption_->SetVisible(0);
      [[fallthrough]];
    case 3:
      marker_.StopBlink();
      if (caption_) caption_->SetOpacity(128);
      break;
    case 5:
      if (background_) background_->visible = 1;
      if (caption_) {
        caption_->SetOpacity(255);
        caption_->SetVisible(1);
      }
      break;
    default:
      break;
  }
}

void GStBMPTextEditAnimator::SetPos(int x, int y) {
  if (background_) {
    background_->x = x * 256;
    background_->y = y * 256;
  }
  // The text sits inside the left and top margins.
  if (caption_) caption_->MoveTo((x + tabLeft_) * 256, (y + tabTop_) * 256);
  // The caret is placed from the new position, so the animator moves first.
  GCAnimator::SetPos(x, y);
  // The caret index is set to the first visible character rather than kept.
  SetCursor(firstVisible_);
}

void GStBMPTextEditAnimator::SetAlpha(int alpha) {
  if (background_) {
    SetClipAlphaMode(background_, store_);
    background_->opacity = static_cast<uint8_t>(alpha);
  }
  if (caption_) caption_->SetOpacity(static_cast<uint8_t>(alpha));
  marker_.SetOpacity(alpha);
}

int GStBMPTextEditAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", WString("GStBMPTextEditAnimator"));
  node->SetI("TabLeft", tabLeft_);
  node->SetI("TabRight", tabRight_);
  node->SetI("TabTop", tabTop_);
  node->SetI("TabBottom", tabBottom_);
  char colour[16];
  // The cursor colour is written as hexadecimal text.
  snprintf(colour, sizeof colour, "0x%X", static_cast<unsigned>(cursorColour_));
  node->SetS("CursorColor", WString(colour));
  // The whole text look, so that a saved edit reads back the same.
  GTextBlock block = DefaultTextBlock();
  block.fontName = fontName_;
  block.layout = layout_;
  GTextBlockKeys keys;
  keys.colourKey = nullptr;
  WriteTextBlockXml(node, block, keys);
  // A translated text is saved as its dictionary key, to be translated again.
  if (translate_) {
    node->SetS("Caption", captionKey_);
    node->SetI("Translate", translate_);
  } else {
    node->SetS("Text", text_);
  }
  node->SetI("FixedHeight", fixedHeight_);
  node->SetS("PasswordChar", passwordText_);
  node->SetS("BackGround", backgroundName_);
  node->SetS("Cursor", cursorName_);
  node->SetI("Pos_x", pos_.x);
  node->SetI("Pos_y", pos_.y);
  node->SetI("Width", boxWidth_);
  node->SetI("Height", boxHeight_);
  node->SetI("Reg_x1", editRegion_.left);
  node->SetI("Reg_y1", editRegion_.top);
  node->SetI("Reg_x2", editRegion_.right);
  node->SetI("Reg_y2", editRegion_.bottom);
  return 1;
}

void GStBMPTextEditAnimator::SetShownText(const WString& text) {
  if (caption_) caption_->Layout(text);
}

WString GStBMPTextEditAnimator::ShownText() const {
  // With a password character, each character shows as that character, so "abc" shows as three of
  // them. All widths are measured on this shown text, so the caret matches what is drawn.
  if (!passwordChar_) return text_;
  WString shown;
  for (int i = 0; i < text_.GetLength(); ++i) shown += passwordChar_;
  return shown;
}

int GStBMPTextEditAnimator::CharWidth(char16_t character) {
  // Without a caption, every width is 0.
  return caption_ ? caption_->GetTextSize(WString(character)).width : 0;
}

int GStBMPTextEditAnimator::TextWidth(const WString& text) {
  return caption_ && !text.IsEmpty() ? caption_->GetTextSize(text).width : 0;
}

void GStBMPTextEditAnimator::ComputeWindow(int first) {
  const WString shown = ShownText();
  // Never start past the text: the window would name characters that are not there.
  first = std::clamp(first, 0, static_cast<int>(length_));
  // The width between the margins: a 100-wide box with margins of 2 and 2 leaves 96. Characters 10
  // pixels wide then fit nine at a time, since the tenth would reach 100.
  const int inner = boxWidth_ - tabLeft_ - tabRight_;
  int sum = 0;
  int count = 0;
  for (int i = first; i < length_ && sum < inner; ++i) {
    sum += CharWidth(shown[i]);
    if (sum > inner) break;
    ++count;
  }
  firstVisible_ = static_cast<int16_t>(first);
  visibleCount_ = static_cast<int16_t>(count);
  // Only the window's characters go to the caption.
  SetShownText(shown.Mid(first, count));
}

void GStBMPTextEditAnimator::SetText(const WString& text) {
  // The length is kept in 16 bits; a longer text is cut rather than wrapped.
  text_ = text.GetLength() > INT16_MAX ? text.Mid(0, INT16_MAX) : text;
  length_ = static_cast<int16_t>(text_.GetLength());
  // A shortened text pulls the caret back inside it, and an empty text puts it at -1.
  if (cursor_ >= length_) SetCursor(length_ - 1);
  // The window keeps its start wherever the text still reaches it.
  ComputeWindow(std::max(0, std::min<int>(firstVisible_, length_ - 1)));
}

void GStBMPTextEditAnimator::SetFocused(int flag) {
  if (focused_ == flag) return;
  focused_ = flag;
  if (flag) {
    marker_.StartBlink();
  } else {
    marker_.StopBlink();
  }
}

void GStBMPTextEditAnimator::SetCursor(int index) {
  // -1 is the place before the first character, and the top of the range is the last character's
  // index.
  if (index < -1) index = -1;
  if (index >= length_) index = length_ - 1;
  if (index < firstVisible_) {
    // Scrolling left starts the window at the index; ComputeWindow clamps -1 to 0.
    ComputeWindow(index);
  } else if (index >= firstVisible_ + visibleCount_) {
    // Scrolling right makes the index the last visible character, using the old count: nine
    // characters visible from 0 and an index of 9 start the window at 1.
    ComputeWindow(index - visibleCount_ + 1);
  }
  int width = 0;
  // The caret sits after the shown characters from the window start through the index. At -1 their
  // width is 0.
  if (index >= firstVisible_) width = TextWidth(ShownText().Mid(firstVisible_, index - firstVisible_ + 1));
  const int captionY = caption_ ? caption_->GetPosition().y >> 8 : pos_.y + tabTop_;
  marker_.x = (pos_.x + tabLeft_ + width) * 256;
  marker_.y = (captionY + tabTop_) * 256;
  cursor_ = static_cast<int16_t>(index);
}

void GStBMPTextEditAnimator::PlaceCursorAt(int x, int y) {
  // Clicks count from half a box height above the position to one and a half below it: a 20-high
  // box at y 100 takes y 90 to 129.
  const int top = pos_.y - boxHeight_ / 2;
  if (y < top || y >= top + 2 * boxHeight_) return;
  const WString shown = ShownText();
  int left = pos_.x;
  int previous = 0;
  int lastLeft = left, lastWidth = 0;
  for (int i = firstVisible_; i < firstVisible_ + visibleCount_ && i < shown.GetLength(); ++i) {
    const int w = CharWidth(shown[i]);
    // A click between the middle of the previous character and the middle of this one puts the
    // caret before this one. With 10-wide characters from x 0, x 7 falls at character 1 and gives
    // index 0.
    if (left - previous / 2 <= x && x < left + w / 2) {
      SetCursor(i - 1);
      return;
    }
    lastLeft = left;
    lastWidth = w;
    previous = w;
    left += w;
  }
  // For a click right of the last visible character's middle but still inside the box, the index
  // one past the window goes to SetCursor, which clamps it to the text and scrolls.
  if (visibleCount_ > 0 && x >= lastLeft + lastWidth / 2 && x < pos_.x + boxWidth_) {
    SetCursor(firstVisible_ + visibleCount_);
  }
}

int GStBMPTextEditAnimator::InitFromSettings(OGraphicsResources* store, const Settings& s) {
  store_ = store;
  // Margins that leave no room fall back to 2; they are kept in 8 bits.
  auto margin = [](int value, int size) { return static_cast<int8_t>(value >= size || value > INT8_MAX ? 2 : value); };
  // For example, a left margin of 150 in a 100-wide box becomes 2.
  tabLeft_ = margin(s.tabLeft, s.width);
  tabRight_ = margin(s.tabRight, s.width);
  tabTop_ = margin(s.tabTop, s.height);
  tabBottom_ = margin(s.tabBottom, s.height);
  font_ = s.font;
  layout_ = s.layout;
  delete caption_;
  caption_ = CreateGString(font_, static_cast<uint16_t>(std::clamp(s.width / 5, 0, 32767)));
  if (caption_) caption_->SetLayout(layout_);
  boxWidth_ = static_cast<int16_t>(s.width);
  boxHeight_ = static_cast<int16_t>(s.height);
  cursor_ = 0;
  editRegion_ = s.region;
  passwordChar_ = s.passwordChar;
  cursorColour_ = s.cursorColour;
  fixedHeight_ = s.fixedHeight;
  translate_ = s.translate;
  captionKey_ = s.caption;
  backgroundName_ = s.backgroundName;
  cursorName_ = s.cursorName;
  passwordText_ = s.passwordText;
  fontName_ = s.fontName;
  delete background_;
  background_ = nullptr;
  // A background clip is made only when the settings name one.
  if (!s.backgroundName.IsEmpty()) {
    background_ = new OClip;
    background_->frame = s.background * 256;
    background_->opacity = 255;
  }
  if (s.width > 1 && s.height > 1) {
    // The rectangle is inclusive, so a 100-wide box at x 10 ends at 109. A box one pixel or less
    // across gets an empty rectangle at the origin.
    SetRect(ORect(s.x, s.y, s.x + s.width - 1, s.y + s.height - 1));
  } else {
    SetRect(ORect(0, 0, 0, 0));
  }
  // The caption exists before SetPos and SetText use it, and the text is in place before the caret
  // is built and placed.
  SetPos(s.x, s.y);
  SetText(s.text);
  // The caret is as tall as the room between the top and bottom margins: 20 - 2 - 2 = 16.
  marker_.Init(store, boxHeight_ - tabTop_ - tabBottom_, s.cursorPicture, cursorColour_);
  // The caret starts before the first character.
  SetCursor(-1);
  return 1;
}
