/*
 * Tests the old-style controls: button, text label, edit box, list box, scroll bar and progress
 * bar. The first tests build them with no picture store and check only their state and return
 * values. The world-based tests draw them with the sample store and font into bitmap targets and
 * count pixels of a given colour. The last group builds GOldControlContainer from cfg text, routes
 * input through the container and counts the calls it makes to an owner listener. It also checks
 * that the class registry pairs each container and slider with its animator.
 */
#include <gtest/gtest.h>

#include <memory>

#include "OldControlsTestSupport.h"
#include "controls/ControlRegistrationsL.h"
#include "controls/GOldControlContainer.h"
#include "gui/GClassRegistry.h"
#include "app/KeyCodes.h"
#include "controls/OldControls.h"
#include "engine/GOldFont.h"

using namespace oldcontrols;

namespace {

// Counts each kind of event separately; each method returns the running total after its increment.
struct CountingListener : GControlListener {
  int OnControlEvent(GBaseControl*) override { return ++events; }
  int OnControlEvent2(GBaseControl*) override { return ++events2; }
  int events = 0;
  int events2 = 0;
};

}  // namespace

TEST(OldButtonTest, ClicksOnlyWhenPressed) {
  struct Case {
    int state;
    int clicks;
  } cases[] = {{kOldNormal, 0}, {kOldActive, 0}, {kOldPressed, 1}, {kOldDisabled, 0}};
  for (const Case& c : cases) {
    // way 0 is a mouse release, way 1 a Space key release and way 2 an Enter key press; all three
    // must give the same answer.
    for (int way = 0; way < 3; ++way) {
      GOldButton b;
      b.Init(nullptr, 0, 0, 1, 2, 3);
      if (c.state == kOldActive) b.SetActive();
      if (c.state == kOldPressed) b.SetPressed();
      if (c.state == kOldDisabled) b.SetDisabled();
      const int answer = way == 0 ? b.OnLButtonUp(0, 0) : way == 1 ? b.OnKeyUp(kOldKeySpace) : b.OnKeyDown(kOldKeyEnter);
      EXPECT_EQ(answer, c.clicks) << c.state << " " << way;
      EXPECT_EQ(b.GetClicked(), c.clicks) << c.state << " " << way;
    }
  }
}

TEST(OldButtonTest, StatesPickFramesAndDisabledBlends) {
  GOldButton b;
  // Position and frame are stored multiplied by 256: x 5 becomes 1280, and the first frame, 10,
  // becomes 2560. Pressing selects frame 12, and disabling goes back to frame 10 with kind 3 and
  // opacity 150.
  b.Init(nullptr, 5, 6, 10, 11, 12);
  EXPECT_EQ(b.frame, 10 * 256);
  EXPECT_EQ(b.x, 5 * 256);
  b.SetPressed();
  EXPECT_EQ(b.frame, 12 * 256);
  b.SetDisabled();
  EXPECT_EQ(b.frame, 10 * 256);
  EXPECT_EQ(b.kind, 3);
  EXPECT_EQ(b.opacity, 150);
  // Hide returns 0 and clears `visible`.
  EXPECT_EQ(b.Hide(), 0);
  EXPECT_EQ(b.visible, 0);
}

TEST(OldTextLabelTest, TextEndsInLineFeed) {
  GOldTextLabel label;
  // The text is stored with a trailing line feed, so "ab" counts as 3, and SetShownCount cannot
  // raise the count past that. A label reports itself as disabled and never as normal.
  label.Init(0, 0, nullptr, "ab", 0xFFFFFF, 0);
  EXPECT_EQ(label.GetText(), "ab\n");
  EXPECT_EQ(label.GetShownCount(), 3);
  label.SetShownCount(99);
  EXPECT_EQ(label.GetShownCount(), 3);
  EXPECT_EQ(label.IsDisabled(), 1);
  EXPECT_EQ(label.IsNormal(), 0);
}

TEST(OldEditTest, FirstKeyReplacesInitialText) {
  GOldEdit e;
  e.Init(nullptr, 0, 0, 0, 0, 200, 30, -1, 0, "", nullptr, 10, nullptr);
  // SetText puts the cursor at the end (5 for "hello"), and the first typed character then
  // replaces the whole text.
  e.SetText("hello");
  EXPECT_EQ(e.GetCursor(), 5);
  EXPECT_EQ(e.OnChar('x'), 1);
  EXPECT_EQ(e.GetText(), "x");
}

TEST(OldEditTest, CursorKeysKeepInitialText) {
  // Each of these keys clears the replace-on-first-key flag, so the 'z' that follows is inserted
  // instead of replacing the text.
  for (int key : {kOldKeyLeft, kOldKeyRight, kOldKeyBackspace}) {
    GOldEdit e;
    e.Init(nullptr, 0, 0, 0, 0, 200, 30, -1, 0, "", nullptr, 10, nullptr);
    e.SetText("abc");
    e.OnKeyDown(key);
    EXPECT_FALSE(e.GetText().empty()) << key;
    EXPECT_EQ(e.GetClearOnFirstKey(), 0) << key;
    e.OnChar('z');
    EXPECT_NE(e.GetText(), "z") << key;
  }
  GOldEdit e;
  e.Init(nullptr, 0, 0, 0, 0, 200, 30, -1, 0, "", nullptr, 10, nullptr);
  e.SetText("abc");
  // Home behaves differently: right after SetText it returns 1 and the text becomes empty.
  EXPECT_EQ(e.OnKeyDown(kOldKeyHome), 1);
  EXPECT_EQ(e.GetText(), "");
}

TEST(OldEditTest, KeysEditAtTheCursor) {
  GOldEdit e;
  e.Init(nullptr, 0, 0, 0, 0, 200, 30, -1, 0, "", nullptr, 10, nullptr);
  // After "abcd", Left puts the cursor before 'd' and Backspace removes 'c', leaving "abd". Home
  // and then Backspace at position 0 returns 0, Delete then removes 'a', and a control character
  // (7) is refused.
  for (char c : std::string("abcd")) e.OnChar(c);
  e.OnKeyDown(kOldKeyLeft);
  e.OnKeyDown(kOldKeyBackspace);
  EXPECT_EQ(e.GetText(), "abd");
  e.OnKeyDown(kOldKeyHome);
  EXPECT_EQ(e.OnKeyDown(kOldKeyBackspace), 0);
  e.OnKeyDown(kOldKeyDelete);
  EXPECT_EQ(e.GetText(), "bd");
  e.OnKeyDown(kOldKeyEnd);
  EXPECT_EQ(e.GetCursor(), 2);
  EXPECT_EQ(e.OnChar(7), 0);
}

TEST(OldEditTest, TypingBeyondMaximumIsSwallowed) {
  GOldEdit e;
  // Max length 3 and the allowed characters "abc".
  e.Init(nullptr, 0, 0, 0, 0, 200, 30, -1, 0, "", nullptr, 3, "abc");
  EXPECT_EQ(e.OnChar('z'), 0);  // filtered out
  for (char c : std::string("abc")) EXPECT_EQ(e.OnChar(c), 1);
  // A fourth allowed character is accepted (returns 1), but the text stays at 3 characters.
  EXPECT_EQ(e.OnChar('a'), 1);
  EXPECT_EQ(e.GetText(), "abc");
  // The buffer size counts the terminator, so copying 3 characters into 3 bytes yields "ab". After
  // a cut empties the text, copying returns 0.
  char buffer[3];
  EXPECT_EQ(e.OnCopy(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(e.OnCut(buffer, sizeof buffer), 1);
  EXPECT_EQ(e.GetText(), "");
  EXPECT_EQ(e.OnCopy(buffer, sizeof buffer), 0);
}

TEST(OldListBoxTest, SelectionIsClampedToTheItems) {
  GOldListBox list;
  GOldListBox::Setup s;
  // A list with no store or font, used only to check how indexes are clamped.
  s.textArea.Set(0, 0, 99, 99);
  list.Init(s);
  for (const char* t : {"a", "b", "c", "d"}) list.AddItem(t);
  // -5 clamps to the first item and 7 to the last (3). GetItem returns null outside 0..3, and
  // RemoveItem(9) leaves the list unchanged.
  list.SetSelection(-5);
  EXPECT_EQ(list.GetSelection(), 0);
  list.SetSelection(list.GetCount() + 3);
  EXPECT_EQ(list.GetSelection(), 3);
  EXPECT_STREQ(list.GetItem(1), "b");
  EXPECT_EQ(list.GetItem(4), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
  list.RemoveItem(9);
  EXPECT_EQ(list.GetCount(), 4);
  list.RemoveItem(0);
  EXPECT_STREQ(list.GetItem(0), "b");
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(OldScrollBarTest, ValueClampsAndHeldKeysStep) {
  GScrollBar bar;
  // Range 0..10, value 5 and step 2, with no pictures (-1). SetValue(40) clamps to 10, and
  // narrowing the range to 0..4 pulls the value down to 4.
  bar.Init(nullptr, 0, 0, -1, -1, -1, -1, 0, 10, 5, 2);
  bar.SetValue(40);
  EXPECT_EQ(bar.GetValue(), 10);
  bar.SetRange(0, 4);
  EXPECT_EQ(bar.GetValue(), 4);
  // Holding Up only marks the key; each Update steps by 2 (4 to 2), and after the release Update
  // no longer moves the value.
  EXPECT_EQ(bar.OnKeyDown(kOldKeyUp), 1);
  bar.Update();
  EXPECT_EQ(bar.GetValue(), 2);
  bar.OnKeyUp(kOldKeyUp);
  bar.Update();
  EXPECT_EQ(bar.GetValue(), 2);
  bar.SetDisabled();
  EXPECT_EQ(bar.OnKeyDown(kOldKeyDown), 0);
}

TEST(OldProgressBarTest, SegmentsFollowTheValue) {
  GProgressBar bar;
  // No segment picture (-1) gives no segments, and the bar reports itself as disabled.
  bar.Init(nullptr, 0, 0, ORect(0, 0, 99, 9), -1, -1, -1, 0, 100, 50);
  EXPECT_EQ(bar.SegmentCount(), 0);  // no segment picture
  EXPECT_EQ(bar.IsDisabled(), 1);
}

// ---- with the sample store ----

class OldControlsWorld : public ControlWorld {
 protected:
  // A list box over the store and the sample font, its text area rows lines high.
  GOldListBox::Setup ListSetup(int rows) {
    GOldListBox::Setup s;
    s.store = Store();
    s.font = Font();
    // The area is a whole number of rows high; with line height h and 2 rows, its bottom is 2h -
    // 1.
    s.textArea.Set(0, 0, 149, rows * Font()->GetLineHeight() - 1);
    return s;
  }
};

TEST_F(OldControlsWorld, ScrollBarDragMapsThePointerToTheValue) {
  // The bar at (100, 50) takes the track's 110 by 10 size, so its rect is 100..209 by 50..59. The
  // 10-wide thumb leaves 100 pixels of travel for 0..100, so x 150 maps to 50, and any x past 200
  // maps to 100 with the thumb's left edge at 200.
  const int track = AddPicture(110, 10, 0x404040);
  const int thumb = AddPicture(10, 8, 0xFFFFFF);
  GScrollBar bar;
  bar.Init(Store(), 100, 50, track, thumb, -1, -1, 0, 100, 0, 1);
  EXPECT_EQ(bar.GetRect(), ORect(100, 50, 209, 59));
  bar.SetPressed();
  EXPECT_EQ(bar.OnLButtonDown(150, 55), 1);  // on the track: the thumb jumps there
  EXPECT_EQ(bar.GetValue(), 50);
  bar.OnMouseMove(500, 55);
  EXPECT_EQ(bar.GetValue(), 100);
  EXPECT_EQ(bar.GetParts().thumb.left, 100 + 100);
  bar.OnLButtonUp(0, 0);
  bar.OnMouseMove(100, 55);
  EXPECT_EQ(bar.GetValue(), 100);  // released: no more dragging
}

TEST_F(OldControlsWorld, ProgressBarPaintsWholeSegments) {
  // The area is 100 wide and each segment 10, so a value of 35 out of 100 gives 3 whole segments,
  // painting 3 * 10 * 5 = 150 green pixels. A flat range of 7..7 gives none.
  const int segment = AddPicture(10, 5, 0x00FF00);
  GProgressBar bar;
  bar.Init(Store(), 0, 0, ORect(0, 0, 99, 4), segment, -1, -1, 0, 100, 35);
  EXPECT_EQ(bar.SegmentCount(), 3);
  std::unique_ptr<OBitmap> target(MakeTarget(120, 10));
  bar.DrawClipped(target.get(), nullptr);
  EXPECT_EQ(CountColour(*target, 0x00FF00), 3 * 10 * 5);
  GProgressBar flat;
  flat.Init(Store(), 0, 0, ORect(0, 0, 99, 4), segment, -1, -1, 7, 7, 7);
  EXPECT_EQ(flat.SegmentCount(), 0);
}

TEST_F(OldControlsWorld, TextLabelPaintsItsLinesInsideTheArea) {
  ASSERT_NE(Font(), nullptr);
  GOldTextLabel label;
  // Two lines make the text box exactly two line heights tall.
  label.Init(10, 10, Font(), "Hi\nthere", 0xFF0000, 0);
  EXPECT_EQ(label.GetTextBox().Height(), 2 * Font()->GetLineHeight());
  std::unique_ptr<OBitmap> target(MakeTarget(200, 100));
  label.DrawClipped(target.get(), nullptr);
  const int all = CountColour(*target, 0xFF0000);
  EXPECT_GT(all, 0);
  std::unique_ptr<OBitmap> half(MakeTarget(200, 100));
  // This clip stops at the bottom of the first line, which starts at y 10, so some red is drawn,
  // but less than without a clip.
  const ORect firstLine(0, 0, 199, 10 + Font()->GetLineHeight() - 1);
  label.DrawClipped(half.get(), &firstLine);
  EXPECT_GT(CountColour(*half, 0xFF0000), 0);
  EXPECT_LT(CountColour(*half, 0xFF0000), all);
  label.Hide();
  std::unique_ptr<OBitmap> none(MakeTarget(200, 100));
  label.DrawClipped(none.get(), nullptr);
  EXPECT_EQ(CountColour(*none, 0xFF0000), 0);
}

TEST_F(OldControlsWorld, EditScrollsAndPaintsItsCursor) {
  ASSERT_NE(Font(), nullptr);
  GOldEdit e;
  // Width 60, height 40, cursor colour cyan and a maximum length of 100.
  e.Init(Store(), 0, 0, 0, 0, 60, 40, -1, 0x00FFFF, "", Font(), 100, nullptr);
  // Thirty W's are wider than the box, so the first visible character moves right while the cursor
  // stays inside the visible run, whose width stays within 60 + 1 - 5.
  for (int i = 0; i < 30; ++i) e.OnChar('W');
  EXPECT_GT(e.GetFirstVisible(), 0);
  EXPECT_LE(e.GetCursor(), e.GetFirstVisible() + e.GetVisibleCount());
  EXPECT_LE(Font()->GetTextWidthN(e.GetText().c_str() + e.GetFirstVisible(), e.GetVisibleCount()), 60 + 1 - 5);
  e.OnKeyDown(kOldKeyHome);
  EXPECT_EQ(e.GetFirstVisible(), 0);
  // Home scrolls back to the start, and a click at x 0 puts the cursor at 0.
  EXPECT_EQ(e.OnLButtonDown(0, 20), 1);
  EXPECT_EQ(e.GetCursor(), 0);
  e.SetActive();
  // After SetActive, eleven frames leave the blink counter negative, and drawing then paints more
  // than 2 * (40 - 8) cyan pixels.
  for (int i = 0; i < 11; ++i) e.Update();
  EXPECT_LT(e.GetBlink(), 0);
  std::unique_ptr<OBitmap> target(MakeTarget(100, 50));
  e.DrawClipped(target.get(), nullptr);
  EXPECT_GT(CountColour(*target, 0x00FFFF), 2 * (40 - 8));
}

TEST_F(OldControlsWorld, ListBoxRowsSelectAndPaint) {
  ASSERT_NE(Font(), nullptr);
  const int lineHeight = Font()->GetLineHeight();
  GOldListBox list;
  GOldListBox::Setup s = ListSetup(2);
  s.textColour = 0x0000FF;
  s.selectedColour = 0xFFFF00;
  // Three items in two rows give a scroll bar maximum of 3 - 2 = 1. A click just below one line
  // height picks row 1, and selecting item 2 scrolls so that the first visible item is item 1.
  list.Init(s);
  for (const char* t : {"one", "two", "three"}) list.AddItem(t);
  EXPECT_EQ(list.GetRows(), 2);
  EXPECT_EQ(list.GetScrollBar().GetMaximum(), 1);
  list.OnLButtonDown(10, lineHeight + 1);
  EXPECT_EQ(list.GetSelection(), 1);
  list.SetSelection(2);
  EXPECT_EQ(list.GetFirstVisible(), 1);
  std::unique_ptr<OBitmap> target(MakeTarget(160, 2 * lineHeight));
  list.DrawClipped(target.get(), nullptr);
  EXPECT_GT(CountColour(*target, 0x0000FF), 0);
  EXPECT_GT(CountColour(*target, 0xFFFF00), 0);
}

TEST_F(OldControlsWorld, ListBoxArrowReleasedWithFewItemsLeavesTheBarFree) {
  ASSERT_NE(Font(), nullptr);
  GOldListBox list;
  // Four rows, with a scroll bar at x 160 made of a track, a thumb and two arrows.
  GOldListBox::Setup s = ListSetup(4);
  s.barX = 160;
  s.barTrack = AddPicture(10, 60, 0x808080);
  s.barThumb = AddPicture(8, 8, 0xFFFFFF);
  s.barDec = AddPicture(10, 10, 0x00FF00);
  AddPicture(10, 10, 0x00FF00);  // the pressed look follows each arrow
  s.barInc = AddPicture(10, 10, 0x0000FF);
  AddPicture(10, 10, 0x0000FF);
  list.Init(s);
  for (const char* t : {"one", "two"}) list.AddItem(t);
  // With 2 items and 4 rows there is nothing to scroll.
  ASSERT_LT(list.GetCount(), list.GetRows());
  list.SetSelection(1);
  const ORect bar = list.GetScrollBar().GetRect();
  // The up arrow still moves the selection up, from 1 to 0.
  list.OnLButtonDown(bar.left + 2, bar.top + 2);  // the up arrow
  EXPECT_EQ(list.GetSelection(), 0);
  // Releasing the button must clear both held-arrow flags.
  list.OnLButtonUp(bar.left + 2, bar.top + 2);
  EXPECT_EQ(list.GetScrollBar().GetFlags() & (GScrollBar::kDecHeld | GScrollBar::kIncHeld), 0);
  // Nothing held: frames and a later click beside the arrows leave the selection alone.
  list.SetSelection(1);
  for (int i = 0; i < 3; ++i) list.Update();
  // This point is 30 pixels down the bar, below the up arrow, so the click does not move the
  // selection.
  list.OnLButtonDown(bar.left + 2, bar.top + 30);
  EXPECT_EQ(list.GetSelection(), 1);
}

// ---- the container ----

using OldContainerWorld = ControlWorld;

TEST_F(OldContainerWorld, OldTypeNamesTheOldControl) {
  AddPicture(20, 10, 0xFFFFFF, "OLDBTN");
  struct Case {
    const char* type;
    int16_t made;
  } cases[] = {{"button", GOldControlContainer::kOldButton}, {"EDIT", GOldControlContainer::kOldEdit},
               {"Text Label", GOldControlContainer::kOldTextLabel}, {"LIST BOX", GOldControlContainer::kOldListBox},
               {"LABEL", 0}, {"SPINNER", 0}, {"", 0}};
  for (const Case& c : cases) {
    CfgNode node;
    ASSERT_TRUE(Parse(node, std::string("Name = x\nID = OLDBTN\nOldType = '") + c.type + "'\n"));
    std::unique_ptr<GBaseControl> made(GOldControlContainer::CreateFromCfg(&node, globals));
    if (!c.made) {
      EXPECT_EQ(made, nullptr) << c.type;
      continue;
    }
    ASSERT_NE(made, nullptr) << c.type;
    auto* container = static_cast<GOldControlContainer*>(made.get());
    EXPECT_EQ(container->GetOldType(), c.made);
    // The cfg Name is given to both the container and the control it wraps.
    EXPECT_EQ(container->GetName(), "x");
    EXPECT_EQ(container->GetClassId(), "GOldControlContainer");
    EXPECT_EQ(container->GetOldControl()->GetName(), "x");
  }
}

TEST_F(OldContainerWorld, ButtonTakesThreeFramesAndInput) {
  // The button's frame is the picture's index times 256, and its rect is the 20 by 10 picture
  // placed at (30, 40), ending at (49, 49).
  const int n = AddPicture(20, 10, 0xFFFFFF, "OLDBTN");
  CfgNode node;
  ASSERT_TRUE(Parse(node, "OldType = BUTTON\nID = OLDBTN\npos_x = 30\npos_y = 40\n"));
  std::unique_ptr<GBaseControl> made(GOldControlContainer::CreateFromCfg(&node, globals));
  auto* c = static_cast<GOldControlContainer*>(made.get());
  auto* button = static_cast<GOldButton*>(c->GetOldControl());
  EXPECT_EQ(button->frame, n * 256);
  EXPECT_EQ(button->GetRect(), ORect(30, 40, 49, 49));
  EXPECT_EQ(c->AcceptsInput(), 1);
  // A release after Press counts as a click. Once the control is both disabled and hidden,
  // GetState returns -1.
  c->Press();
  EXPECT_EQ(c->IsPressed(), 1);
  c->OnLButtonUp(35, 45);
  EXPECT_EQ(button->GetClicked(), 1);
  c->SetEnabled(0);
  EXPECT_EQ(c->IsDisabled(), 1);
  c->SetVisible(0);
  EXPECT_EQ(c->IsHidden(), 1);
  EXPECT_EQ(c->GetState(), -1);

  // The animator takes its hit area from the container: (30, 40) is inside, and x 50 is one pixel
  // past the right edge.
  std::unique_ptr<GCAnimator> a(GOldControlContainerAnimator::Create(nullptr, globals, c));
  EXPECT_EQ(a->IsInRect(30, 40), 1);
  EXPECT_EQ(a->IsInRect(50, 40), 0);
  a->SetPos(7, 8);
  EXPECT_EQ(a->GetPos().x, 7);
  EXPECT_EQ(a->GetPos().y, 8);
  EXPECT_EQ(a->GetFramesLeft(), 0);
}

TEST_F(OldContainerWorld, LabelsTakeNoInput) {
  CfgNode node;
  // A text label takes no input, and its caption gains the trailing line feed, just as a
  // GOldTextLabel's text does.
  ASSERT_TRUE(Parse(node, "OldType = 'TEXT LABEL'\nCaption = Hello\nColor0 = 0xFF\n"));
  std::unique_ptr<GBaseControl> made(GOldControlContainer::CreateFromCfg(&node, globals));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->AcceptsInput(), 0);
  EXPECT_EQ(static_cast<GOldControlContainer*>(made.get())->GetOldControl()->GetText(), "Hello\n");
}

TEST_F(OldContainerWorld, EditReportsEachKeyThatChangesItsText) {
  CfgNode node;
  ASSERT_TRUE(Parse(node, "OldType = EDIT\nID = NONE\nregion_x2 = 200\nregion_y2 = 30\n"));
  std::unique_ptr<GBaseControl> made(GOldControlContainer::CreateFromCfg(&node, globals));
  ASSERT_NE(made, nullptr);
  CountingListener listener;
  made->SetOwnerListener(&listener);
  // Each typed character changes the text and raises the second event. Left changes nothing, so no
  // event is raised, while Backspace deletes a character and raises one. Neither clicking nor
  // copying raises the first event.
  made->OnChar('a');
  made->OnChar('b');
  EXPECT_EQ(listener.events2, 2);
  made->OnKeyDown(static_cast<int>(vk::Left));
  EXPECT_EQ(listener.events2, 2);
  made->OnKeyDown(static_cast<int>(vk::Back));
  EXPECT_EQ(listener.events2, 3);
  EXPECT_EQ(made->OnLButtonDown(0, 0), 0);
  char buffer[8];
  EXPECT_EQ(made->OnCopy(buffer, sizeof buffer), 1);
  EXPECT_EQ(listener.events, 0);
}

TEST_F(OldContainerWorld, ListReportsOnlyANewSelection) {
  CfgNode node;
  ASSERT_TRUE(Parse(node, "OldType = 'LIST BOX'\nregion_x2 = 150\nregion_y2 = 200\n"));
  std::unique_ptr<GBaseControl> made(GOldControlContainer::CreateFromCfg(&node, globals));
  ASSERT_NE(made, nullptr);
  auto* list = static_cast<GOldListBox*>(static_cast<GOldControlContainer*>(made.get())->GetOldControl());
  for (const char* t : {"one", "two", "three"}) list->AddItem(t);
  CountingListener listener;
  made->SetOwnerListener(&listener);
  // Rows are the sample font's line height tall; item 0 starts out selected.
  const int row = Font()->GetLineHeight();
  made->OnLButtonDown(10, 1);  // item 0, already selected
  EXPECT_EQ(listener.events2, 0);
  // Clicking row 1 and then pressing Down each pick a new item, so each raises one event.
  made->OnLButtonDown(10, row + 1);
  EXPECT_EQ(listener.events2, 1);
  EXPECT_EQ(list->GetSelection(), 1);
  made->OnKeyDown(static_cast<int>(vk::Down));
  EXPECT_EQ(listener.events2, 2);
}

TEST_F(OldContainerWorld, RegistryMakesContainersAndSlidersWithTheirAnimators) {
  // The 'OLD CONTROL' type gives a container with its own animator, which covers the 20 by 10
  // picture, and SLIDER gives a GSliderBar with a GStSliderBarAnimator.
  RegisterControlClassesL();
  AddPicture(20, 10, 0xFFFFFF, "OLDBTN");
  CfgNode button;
  ASSERT_TRUE(Parse(button, "Type = 'OLD CONTROL'\nOldType = BUTTON\nID = OLDBTN\nName = ok\n"));
  std::unique_ptr<GBaseControl> made(GClassRegistry::Instance().CreateControlFromCfg(&button, nullptr));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->GetAnimator(), nullptr);
  EXPECT_EQ(made->GetAnimator()->GetClassId(), "GOldControlContainerAnimator");
  EXPECT_EQ(made->GetAnimator()->IsInRect(5, 5), 1);

  CfgNode slider;
  ASSERT_TRUE(Parse(slider, "Type = SLIDER\nName = vol\nanimator = {\n ID = OLDBTN\n}\n"));
  std::unique_ptr<GBaseControl> s(GClassRegistry::Instance().CreateControlFromCfg(&slider, nullptr));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetClassId(), "GSliderBar");
  ASSERT_NE(s->GetAnimator(), nullptr);
  EXPECT_EQ(s->GetAnimator()->GetClassId(), "GStSliderBarAnimator");
}
