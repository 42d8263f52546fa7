/*
 * Drives the single-line text edit control and its bitmap animator, which holds the caption
 * string, the blinking caret marker and the window of characters shown in the box. The fixture
 * builds edits from Settings: a box at (10, 20) with a fixed 10-pixel advance, and a caret and
 * text that start 2 pixels in. Each edit is kept in a list that is cleared before the base
 * teardown, so bitmap slots owned by the edits go back to the store first. Keys and characters
 * reach an edit only while it has the focus. Changes and Enter are reported to a RecordingOwner
 * whose event names the tests compare. Later tests cover masks, filters, length limits, password
 * display, caret blinking, control states, clipboard keys sent through a dialog and building an
 * edit from cfg.
 */
#include <gtest/gtest.h>

#include "../gui/DialogTestSupport.h"
#include "ControlsTestSupport.h"
#include "app/KeyCodes.h"
#include "controls/GTextEdit.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBmpFontManager.h"
#include "gui/GClassRegistry.h"
#include "controls/ControlRegistrationsK.h"

namespace {

// Edits over the sample font laid out as a fixed font: every character is
// 10 pixels wide, so the box's window is easy to count.
class TextEditTest : public GuiWorld {
 protected:
  void SetUp() override {
    GuiWorld::SetUp();
    ASSERT_TRUE(globals->GetBmpFontManager()->LoadConfig(WString("fonts.xml"), globals,
                                                         WString("800x600/INTERFACE/")));
    // Normal16 must come from the loaded font config; every test lays its text out with this font.
    font = globals->GetBmpFontManager()->GetFont(WString("Normal16"));
    ASSERT_NE(font, nullptr);
  }
  void TearDown() override {
    edits.clear();
    GuiWorld::TearDown();
  }
  // A fixed font with charWidth 10 and distance 0 steps every character exactly 10 pixels, so the
  // box's window can be counted by hand.
  GStBMPTextEditAnimator::Settings Settings(int width = 100) {
    GStBMPTextEditAnimator::Settings s;
    s.x = 10;
    s.y = 20;
    s.width = width;
    s.height = 20;
    s.font = font;
    s.layout.fixedFont = 1;
    s.layout.charWidth = 10;
    s.layout.distance = 0;
    return s;
  }
  GTextEdit* Make(const GStBMPTextEditAnimator::Settings& s) {
    auto edit = std::make_unique<GTextEdit>();
    auto* look = new GStBMPTextEditAnimator;
    look->InitFromSettings(globals->GetGraphicsResources(), s);
    edit->SetAnimator(look);
    // Every edit reports to the same owner, so its event list collects the events from all the
    // edits in a test.
    edit->SetOwnerListener(&owner);
    edit->SetGlobals(globals);
    edits.push_back(std::move(edit));
    return edits.back().get();
  }
  GTextEdit* MakeFocused(int width = 100) {
    GTextEdit* edit = Make(Settings(width));
    edit->SetFocus(1);
    return edit;
  }
  static GStBMPTextEditAnimator* Look(GTextEdit* edit) {
    return static_cast<GStBMPTextEditAnimator*>(edit->GetAnimator());
  }
  static void Type(GTextEdit* edit, const char* text) {
    // Each character must be answered with 1, including ones the edit refuses to keep.
    for (const char* p = text; *p; ++p) EXPECT_EQ(edit->OnChar(static_cast<unsigned char>(*p)), 1);
  }

  GBmpFont* font = nullptr;
  RecordingOwner owner;
  std::vector<std::unique_ptr<GTextEdit>> edits;
};

}  // namespace

TEST_F(TextEditTest, ANewEditStartsBeforeTheFirstCharacterWhateverItsText) {
  auto s = Settings();
  s.text = WString("dusk");
  GTextEdit* edit = Make(s);
  // The cursor is the index of the character left of the caret; -1 means before the first, even
  // when there is text.
  EXPECT_EQ(Look(edit)->GetCursor(), -1);
  EXPECT_EQ(edit->GetText(), WString("dusk"));
  EXPECT_EQ(Look(edit)->GetCaption()->GetText(), WString("dusk"));
  // So the caret sits at the left margin, 10 + 2 pixels, in 1/256 units.
  EXPECT_EQ(Look(edit)->GetMarker().x, (10 + 2) * 256);
}

TEST_F(TextEditTest, EmptyEditIgnoresKeysButTakesItsFirstCharacter) {
  GTextEdit* edit = MakeFocused();
  // With no text every one of these keys is refused and nothing is reported.
  for (uint32_t key : {vk::Return, vk::Left, vk::Back, vk::Delete, vk::End}) EXPECT_EQ(edit->OnKeyDown(key), 0);
  EXPECT_TRUE(owner.events.empty());
  EXPECT_EQ(edit->OnChar('a'), 1);
  EXPECT_EQ(edit->GetText(), WString("a"));
  // After the first character the caret is behind index 0, and the owner hears one change.
  EXPECT_EQ(Look(edit)->GetCursor(), 0);
  EXPECT_EQ(owner.events, std::vector<std::string>{"event2"});
}

TEST_F(TextEditTest, OnlyTheFocusedEditTakesKeysAndCharacters) {
  GTextEdit* edit = Make(Settings());
  // Without focus a character is neither taken nor stored.
  EXPECT_EQ(edit->OnChar('a'), 0);
  EXPECT_EQ(edit->GetText(), WString(""));
  edit->SetFocus(1);
  EXPECT_EQ(edit->OnChar(31), 0);  // control characters are never typed
  EXPECT_EQ(edit->OnChar('b'), 1);
  edit->SetFocus(0);
  EXPECT_EQ(edit->OnKeyDown(vk::Left), 0);
  // Dropping the focus leaves no focused edit at all.
  EXPECT_EQ(GTextEdit::GetFocusedEdit(), nullptr);
}

TEST_F(TextEditTest, TypingInsertsAtTheCaretAndKeysMoveIt) {
  GTextEdit* edit = MakeFocused();
  Type(edit, "lantern");
  EXPECT_EQ(edit->OnKeyDown(vk::Home), 1);
  // Home moves the caret before index 0, so the new characters go in front.
  Type(edit, "a ");
  EXPECT_EQ(edit->GetText(), WString("a lantern"));
  EXPECT_EQ(edit->OnKeyDown(vk::Right), 1);
  EXPECT_EQ(edit->OnKeyDown(vk::Back), 1);  // removes the "l" left of the caret
  EXPECT_EQ(edit->GetText(), WString("a antern"));
  EXPECT_EQ(Look(edit)->GetCursor(), 1);
  EXPECT_EQ(edit->OnKeyDown(vk::Delete), 1);  // removes the "a" right of the caret
  EXPECT_EQ(edit->GetText(), WString("a ntern"));
  // Space as a key press is answered with 1 but inserts nothing; characters arrive only through
  // OnChar.
  EXPECT_EQ(edit->OnKeyDown(vk::Space), 1);
  // A letter sent as a key press is refused.
  EXPECT_EQ(edit->OnKeyDown('Q'), 0);
  EXPECT_EQ(edit->GetText(), WString("a ntern"));
}

TEST_F(TextEditTest, BackspaceAtTheStartAndDeleteAtTheEndChangeNothing) {
  GTextEdit* edit = MakeFocused();
  Type(edit, "dusk");
  const size_t changes = owner.events.size();
  edit->OnKeyDown(vk::Home);
  // Backspace with nothing left of the caret is refused and reports no change.
  EXPECT_EQ(edit->OnKeyDown(vk::Back), 0);
  EXPECT_EQ(edit->GetText(), WString("dusk"));
  EXPECT_EQ(owner.events.size(), changes);
  edit->OnKeyDown(vk::End);
  // Delete at the end still answers 1 but removes nothing, and the caret stays behind the last
  // index, 3.
  EXPECT_EQ(edit->OnKeyDown(vk::Delete), 1);
  EXPECT_EQ(edit->GetText(), WString("dusk"));
  EXPECT_EQ(Look(edit)->GetCursor(), 3);
}

TEST_F(TextEditTest, TypingRulesMaskFilterAndLongestText) {
  struct Case {
    const char* mask;
    const char* filter;
    int maxLength;
    const char* typed;
    const char* kept;
  };
  // Mask lists the characters allowed and filter lists those dropped even when the mask allows
  // them; a maxLength of 0 sets no limit, while 8 cuts the ninth character.
  const Case cases[] = {
      {"", "", 8, "ninechars", "ninechar"},
      {"0123456789", "", 0, "a1b2 3", "123"},
      {"0123456789 ", " ", 0, "1 2", "12"},
      {"", "xyz", 0, "xaybzc", "abc"},
  };
  for (const Case& c : cases) {
    GTextEdit* edit = MakeFocused(400);
    edit->SetMask(WString(c.mask));
    edit->SetFilter(WString(c.filter));
    edit->SetMaxTextLength(c.maxLength);
    Type(edit, c.typed);  // every answer is 1, refused or not
    EXPECT_EQ(edit->GetText(), WString(c.kept)) << c.typed;
  }
}

TEST_F(TextEditTest, PasswordCharacterHidesTheText) {
  auto s = Settings();
  s.passwordChar = u'*';
  GTextEdit* edit = Make(s);
  edit->SetFocus(1);
  Type(edit, "amber");
  EXPECT_EQ(edit->GetText(), WString("amber"));
  // The text keeps the real characters; only the caption shows one password character for each.
  EXPECT_EQ(Look(edit)->GetCaption()->GetText(), WString("*****"));
}

TEST_F(TextEditTest, ALongTextScrollsSoTheCaretCharacterIsLastShown) {
  // 44 inner pixels: four characters of 10.
  GTextEdit* edit = MakeFocused(48);
  Type(edit, "abcdefgh");
  GStBMPTextEditAnimator* look = Look(edit);
  // The window shows 44 / 10 = 4 whole characters.
  EXPECT_EQ(look->GetVisibleCount(), 4);
  EXPECT_EQ(look->GetCursor(), 7);
  // The caret is behind index 7, so the window starts at 7 - 4 + 1 = 4 to keep that character
  // last.
  EXPECT_EQ(look->GetFirstVisible(), 4);
  EXPECT_EQ(look->GetCaption()->GetText(), WString("efgh"));
  edit->OnKeyDown(vk::Home);
  EXPECT_EQ(look->GetFirstVisible(), 0);
  EXPECT_EQ(look->GetCaption()->GetText(), WString("abcd"));
  for (int i = 0; i < 4; ++i) edit->OnKeyDown(vk::Right);
  // Four moves right leave the caret behind index 3, still the last visible character, so the
  // window does not move.
  EXPECT_EQ(look->GetCursor(), 3);
  EXPECT_EQ(look->GetFirstVisible(), 0);
  edit->OnKeyDown(vk::Right);
  EXPECT_EQ(look->GetCursor(), 4);
  // One more step puts index 4 past the window, which shifts by just one.
  EXPECT_EQ(look->GetFirstVisible(), 1);
  EXPECT_EQ(look->GetCaption()->GetText(), WString("bcde"));
}

TEST_F(TextEditTest, TinyBoxShowsNothingAndStaysInsideTheText) {
  GTextEdit* edit = MakeFocused(5);  // margins fill the box
  Type(edit, "abc");
  EXPECT_EQ(edit->GetText(), WString("abc"));
  // The first visible index stays within the text even when the box shows nothing.
  EXPECT_LE(Look(edit)->GetFirstVisible(), 3);
  for (uint32_t key : {vk::Home, vk::End, vk::Left, vk::Right, vk::Back, vk::Delete}) edit->OnKeyDown(key);
  Look(edit)->PlaceCursorAt(12, 25);
  // The test asks only that these calls return on a box with no room.
  SUCCEED();
}

TEST_F(TextEditTest, HardMarkerKeepsTheBlinkingCaret) {
  GTextEdit* first = Make(Settings());
  GTextEdit* second = Make(Settings());
  second->SetHardMarker(1);
  second->SetFocus(1);
  EXPECT_EQ(GTextEdit::GetFocusedEdit(), second);
  // Clicking inside the first edit gives it the focus.
  first->OnLButtonDown(15, 25);
  EXPECT_EQ(GTextEdit::GetFocusedEdit(), first);
  EXPECT_EQ(Look(first)->GetMarker().IsBlinking(), 1);
  // The second edit has a hard marker, so its caret keeps blinking after it loses the focus.
  EXPECT_EQ(Look(second)->GetMarker().IsBlinking(), 1);
  // Without a hard marker the first edit loses the caret to the second.
  second->SetHardMarker(0);
  second->SetFocus(1);
  EXPECT_EQ(Look(first)->GetMarker().IsBlinking(), 0);
  // The first edit, without a hard marker, has its caret stopped and hidden once it loses the
  // focus.
  EXPECT_EQ(Look(first)->GetMarker().visible, 0);
}

TEST_F(TextEditTest, CaretShowsElevenFramesAndHidesEleven) {
  GTextEdit* edit = MakeFocused();
  GMarker& marker = Look(edit)->GetMarker();
  // The marker is set visible by hand so the blink sequence starts from a known state.
  marker.visible = 1;
  std::string seen;
  for (int i = 0; i < 44; ++i) {
    edit->Update();
    seen += marker.visible ? '1' : '0';
  }
  // 44 updates show ten visible frames, then runs of 11 hidden, 11 visible and 11 hidden, and then
  // one visible frame.
  EXPECT_EQ(seen, std::string(10, '1') + std::string(11, '0') + std::string(11, '1') + std::string(11, '0') + "1");
}

TEST_F(TextEditTest, MovingTheEditPutsTheCaretAfterTheFirstVisibleCharacter) {
  GTextEdit* edit = MakeFocused();
  Type(edit, "abc");
  Look(edit)->SetPos(100, 200);
  // Moving the look resets the window, and the caret lands behind index 0.
  EXPECT_EQ(Look(edit)->GetCursor(), 0);
  // The caret sits one character, 10 pixels, right of the margin start 100 + 2.
  EXPECT_EQ(Look(edit)->GetMarker().x, (100 + 2 + 10) * 256);
  EXPECT_EQ(Look(edit)->GetCaption()->GetPosition().x, (100 + 2) * 256);
}

TEST_F(TextEditTest, ClickPlacesTheCaretBetweenCharacters) {
  GTextEdit* edit = MakeFocused();
  Type(edit, "abc");
  GStBMPTextEditAnimator* look = Look(edit);
  struct Case {
    int x;
    int cursor;
  };
  // Characters start at x 10, 20, 30 (edges without the margin).
  for (const Case& c : {Case{11, -1}, Case{16, 0}, Case{24, 0}, Case{26, 1}, Case{36, 2}, Case{90, 2}}) {
    look->SetCursor(1);
    // A click left of a character's middle puts the caret before it and one right of the middle
    // puts it after; 90, past the text, stops behind the last character.
    look->PlaceCursorAt(c.x, 25);
    EXPECT_EQ(look->GetCursor(), c.cursor) << c.x;
  }
  look->SetCursor(1);
  look->PlaceCursorAt(11, 200);  // outside the band
  // y 200 lies outside the box's 20-pixel band, so the caret keeps its place.
  EXPECT_EQ(look->GetCursor(), 1);
}

// The owner (a dialog or group) posts the command with the event; an edit
// without one posts it itself. Either way it is posted once.
TEST_F(TextEditTest, EnterTellsTheOwnerOrElsePostsTheCommandItself) {
  GTextEdit* edit = MakeFocused();
  edit->SetCommandA("cmClose");
  edit->SetChangeCommand(WString("cmClose"));
  Type(edit, "ab");
  // The change command is posted once per typed character: two characters give two queued
  // commands.
  EXPECT_EQ(Invoker().GetQueueCount(), 2u);
  EXPECT_EQ(edit->OnKeyDown(vk::Return), 1);
  EXPECT_EQ(owner.events.back(), "event");
  // With an owner, Enter only sends it the event, and nothing new is queued.
  EXPECT_EQ(Invoker().GetQueueCount(), 2u);
  edit->SetOwnerListener(nullptr);
  EXPECT_EQ(edit->OnKeyDown(vk::Return), 1);
  // Without an owner the edit queues the command itself, once.
  EXPECT_EQ(Invoker().GetQueueCount(), 3u);
}

TEST_F(TextEditTest, StatesDimAndRestoreTheLook) {
  GTextEdit* edit = MakeFocused();
  Type(edit, "ab");
  edit->Disable();
  EXPECT_EQ(edit->GetState(), kEditDisabled);
  EXPECT_EQ(edit->IsFocused(), 0);
  // Disabling takes the focus, halves the caption's opacity to 128 and stops the caret.
  EXPECT_EQ(Look(edit)->GetCaption()->GetOpacity(), 128);
  EXPECT_EQ(Look(edit)->GetMarker().IsBlinking(), 0);
  edit->SetNormal();
  // The normal state restores full opacity.
  EXPECT_EQ(Look(edit)->GetCaption()->GetOpacity(), 255);
  edit->Activate();
  EXPECT_EQ(edit->IsFocused(), 1);
  EXPECT_EQ(edit->IsActive(), 1);
  edit->Appear();
  EXPECT_EQ(edit->IsFocused(), 0);
  EXPECT_EQ(edit->IsAppearDone(), 0);  // the look always has a frame left
}

TEST_F(TextEditTest, MaskAndFilterTexts) {
  GTextEdit edit;
  // With no mask every character is allowed.
  EXPECT_EQ(edit.IsCharAllowed(u'a'), 1);
  edit.SetMask(WString("ab"));
  EXPECT_EQ(edit.GetMask(), WString("ab"));
  EXPECT_EQ(edit.IsCharAllowed(u'c'), 0);
  edit.SetMask(WString(""));
  EXPECT_EQ(edit.GetMask(), WString(""));
  // An empty mask lifts the limit again.
  EXPECT_EQ(edit.IsCharAllowed(u'c'), 1);
}

TEST_F(TextEditTest, CaretWithoutACursorPictureIsALineOfTheColour) {
  auto s = Settings();
  s.cursorColour = 0x102030;
  GTextEdit* edit = Make(s);
  GMarker& marker = Look(edit)->GetMarker();
  // With no cursor picture the marker builds and owns its own bitmap slot.
  ASSERT_GE(marker.GetOwnSlot(), 0);
  OGraphicsResources* store = globals->GetGraphicsResources();
  // The marker frame holds the bitmap number shifted left by 8, so shifting right by 8 finds the
  // bitmap.
  const OBitmap* line = store->GetBitmap(marker.frame >> 8);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line, store->GetSlotTable()->GetSlot(marker.GetOwnSlot()));
  EXPECT_EQ(line->width, 3);
  // The line is 3 pixels wide and as tall as the box less 2 pixels top and bottom.
  EXPECT_EQ(line->height, 20 - 2 - 2);
  // Byte 2 of the first pixel holds 0x10 from cursorColour 0x102030.
  EXPECT_EQ(line->GetBits()[2], 0x10);
  EXPECT_EQ(line->GetAlpha()[0], 0);
  // The alpha of column 0 is 0 and of column 1 is 255, so only the middle of the 3 pixels is
  // drawn.
  EXPECT_EQ(line->GetAlpha()[1], 255);
  const int slot = marker.GetOwnSlot();
  edits.clear();  // destroying the edit gives the slot back
  EXPECT_EQ(store->GetSlotTable()->GetSlot(slot), nullptr);
}

// The window's clipboard keys reach the edit through the dialog.
class TextEditClipboardTest : public TextEditTest {
 protected:
  void TearDown() override {
    // The dialog is removed before the edits and globals are torn down.
    delete dialog;
    TextEditTest::TearDown();
  }
  GDialog* dialog = nullptr;
};

TEST_F(TextEditClipboardTest, PasteTypesTheClipboardCopyAndCutLeaveItAlone) {
  dialog = MakeDialog("Form");
  auto* edit = new GTextEdit;
  auto* look = new GStBMPTextEditAnimator;
  look->InitFromSettings(globals->GetGraphicsResources(), Settings());
  edit->SetAnimator(look);
  edit->SetGlobals(globals);
  edit->SetMaxTextLength(6);
  dialog->GetContext()->AddControl(edit);
  dialog->SetAppearState();
  dialog->OnMouseMove(15, 25);
  // The move and then the click inside the edit give it the focus through the dialog.
  dialog->OnLButtonDown(15, 25);
  ASSERT_EQ(edit->IsFocused(), 1);
  platform::headless::SetClipboard("lantern\n");
  // Pasting types the clipboard into the focused edit; the newline does not end up in the text.
  EXPECT_EQ(dialog->OnKeyDown(static_cast<int>(kKeyPaste)), 1);
  EXPECT_EQ(edit->GetText(), WString("lanter"));  // the longest text still holds
  platform::headless::SetClipboard("kept");
  dialog->OnKeyDown(static_cast<int>(kKeyCopy));
  dialog->OnKeyDown(static_cast<int>(kKeyCut));
  EXPECT_EQ(platform::headless::Clipboard(), "kept");
  // Copy and cut change neither the clipboard nor the text.
  EXPECT_EQ(edit->GetText(), WString("lanter"));
  // Pasting a null text or a text of zero length is refused.
  EXPECT_EQ(edit->OnPaste(nullptr, 3), 0);
  EXPECT_EQ(edit->OnPaste("x", 0), 0);
}

TEST_F(TextEditTest, RegistryBuildsAnEditFromItsCfg) {
  RegisterControlClassesK();
  CfgNode node;
  ASSERT_TRUE(ParseCfg(node,
                       "Type = TEXTEDIT\nName = player\n"
                       "MaxTextLength = 3\nMask = abc\nOnClick = cmClose\n"
                       "animator = {\n class = GStBMPTextEditAnimator\n pos_x = 30\n pos_y = 40\n Width = 60\n Height = 24\n TabLeft = 70\n"
                       " PasswordChar = '#'\n Fontname = Normal16\n Text = cab\n}\n"));
  // The registry reads the control keys into the edit and the animator block into its look.
  std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(&node, nullptr));
  ASSERT_NE(control, nullptr);
  auto* edit = dynamic_cast<GTextEdit*>(control.get());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetName(), WString("player"));
  EXPECT_EQ(edit->GetCommand(), WString("cmClose"));
  EXPECT_EQ(edit->GetMask(), WString("abc"));
  auto* look = dynamic_cast<GStBMPTextEditAnimator*>(edit->GetAnimator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetRect().left, 30);
  // right and bottom are inclusive: left 30 plus width 60 minus 1.
  EXPECT_EQ(look->GetRect().right, 30 + 60 - 1);
  EXPECT_EQ(look->GetRect().bottom, 40 + 24 - 1);
  EXPECT_EQ(look->GetCursor(), -1);
  EXPECT_EQ(edit->GetText(), WString("cab"));
  ASSERT_NE(look->GetCaption(), nullptr);
  // The caption has room for the box width divided by 5: 60 / 5 = 12 glyphs.
  EXPECT_EQ(look->GetCaption()->GetGlyphCapacity(), 60 / 5);
  // The PasswordChar from cfg shows in place of the text.
  EXPECT_EQ(look->GetCaption()->GetText().Mid(0, 1), WString("#"));
  // A left margin wider than the box falls back to 2.
  EXPECT_EQ(look->GetCaption()->GetPosition().x, (30 + 2) * 256);
  edit->SetFocus(1);
  EXPECT_EQ(edit->OnChar('a'), 1);  // the longest text is already reached
  EXPECT_EQ(edit->GetText(), WString("cab"));
}
