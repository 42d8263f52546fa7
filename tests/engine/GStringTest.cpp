/*
 * Checks how a GString turns text into glyph clips from a bitmap font of three glyphs: each clip's
 * frame is its glyph's bitmap index times 256, its x and y are 8.8 positions, and frame −1 marks a
 * clip with no glyph. The fixture builds the font in SetUp and keeps its store and code page as
 * members alongside it. Each test sets layout parameters, calls Layout with a text and reads back
 * clip positions, visibility and the measured width and height.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/GBmpFont.h"
#include "engine/GCodePage.h"
#include "engine/GString.h"
#include "engine/OClip.h"
#include "FontTestSupport.h"

namespace {

// A font of "ABC" with glyphs 4, 5 and 6 pixels wide and 10 high.
class GStringTest : public ::testing::Test {
 protected:
  void SetUp() override { font = MakeFont(kKindMasked); }
  // The code page maps A, B and C to glyph indexes 0, 1 and 2 of the sheet; the kind lets one test
  // build an indexed font.
  std::unique_ptr<GBmpFont> MakeFont(uint8_t kind) {
    int width = 0;
    const auto seps = fonttest::SeparatorsFor({4, 5, 6}, &width);
    OBitmap* sheet = fonttest::MakeSheet(*store, width, 11, kind, seps);
    const int32_t indexes[] = {0, 1, 2};
    page.reset(CreateCodePage(indexes, 3, WString("ABC"), WString()));
    return std::unique_ptr<GBmpFont>(GBmpFont::LoadGlyphs(sheet, store.get(), page.get(), 0));
  }
  std::unique_ptr<GString> Make(uint16_t capacity, GTextLayoutParams layout = {}) {
    std::unique_ptr<GString> s(CreateGString(font.get(), capacity));
    s->SetLayout(layout);
    return s;
  }
  int Glyph(char16_t c) { return font->GetGlyphBitmapIndex(c) * 256; }
  static int X(const GString& s, int i) { return s.GetGlyphClip(i)->x / 256; }
  static int Y(const GString& s, int i) { return s.GetGlyphClip(i)->y / 256; }
  static bool Holds(const GString& s, int i) { return s.GetGlyphClip(i)->frame != -1; }

  std::unique_ptr<OGraphicsResources> store = fonttest::MakeStore();
  std::unique_ptr<GCodePage> page;
  std::unique_ptr<GBmpFont> font;
};

TEST_F(GStringTest, CreationNeedsAFontAndStartsHiddenAndEmpty) {
  EXPECT_EQ(CreateGString(nullptr, 5), nullptr);
  std::unique_ptr<GString> s(CreateGString(font.get(), 5));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetGlyphCapacity(), 5);
  EXPECT_FALSE(s->IsVisible());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s->GetGlyphClip(i)->visible, 0);
    EXPECT_EQ(s->GetGlyphClip(i)->kind, kKindMasked);
    EXPECT_NE(s->GetGlyphClip(i)->tintRamp, nullptr);
  }
  // An index past the end gives the last clip, 4 of 0 to 4.
  EXPECT_EQ(s->GetGlyphClip(99), s->GetGlyphClip(4));
}

// The C++ literal holds a backslash and an n, the two characters that break a line. C's line
// starts at 50 + 10 + 3 = 63; the width is A's 4 plus B's 5.
TEST_F(GStringTest, LinesBreakAtBackslashN) {
  GTextLayoutParams layout;
  layout.lineDistance = 3;
  auto s = Make(8, layout);
  s->MoveTo(100 * 256, 50 * 256);
  s->SetVisible(1);
  s->Layout(WString("AB\\nC"));
  EXPECT_EQ(s->GetGlyphClip(0)->frame, Glyph(u'A'));
  EXPECT_EQ(s->GetGlyphClip(1)->frame, Glyph(u'B'));
  EXPECT_EQ(s->GetGlyphClip(2)->frame, Glyph(u'C'));
  EXPECT_EQ(s->GetGlyphClip(2)->visible, 1);
  EXPECT_FALSE(Holds(*s, 3));
  EXPECT_EQ(X(*s, 0), 100);
  EXPECT_EQ(X(*s, 1), 104);
  EXPECT_EQ(Y(*s, 1), 50);
  EXPECT_EQ(X(*s, 2), 100);
  EXPECT_EQ(Y(*s, 2), 63);
  EXPECT_EQ(s->GetWidth(), 9);
  EXPECT_EQ(s->GetHeight(), 20);  // line distance not counted

  s->Layout(WString("AB\\n"));  // a trailing break adds no line
  EXPECT_EQ(s->GetWidth(), 9);
  EXPECT_EQ(s->GetHeight(), 10);

  // Each empty line adds only the distance: 50 + 3 + 3 = 56.
  s->Layout(WString("\\n\\nC"));  // two empty lines advance by the distance alone
  EXPECT_EQ(Y(*s, 0), 56);
  EXPECT_EQ(s->GetHeight(), 10);
  EXPECT_EQ(s->GetWidth(), 6);

  s->Layout(WString("A\\nB"));
  EXPECT_TRUE(Holds(*s, 1));
  EXPECT_EQ(s->GetGlyphClip(1)->frame, Glyph(u'B'));

  s->Layout(WString(""));
  EXPECT_EQ(s->GetWidth(), 0);
  EXPECT_EQ(s->GetHeight(), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s->GetGlyphClip(i)->visible, 0);
}

// With room for three clips the space takes clip 1 with no glyph, B takes clip 2 and C is cut.
TEST_F(GStringTest, CapacityCutsTheLineAndSpacesTakePositions) {
  auto s = Make(3);
  s->SetVisible(1);
  s->Layout(WString("A B C"));
  EXPECT_EQ(s->GetGlyphClip(0)->frame, Glyph(u'A'));
  EXPECT_FALSE(Holds(*s, 1));
  EXPECT_EQ(s->GetGlyphClip(1)->visible, 0);
  EXPECT_EQ(s->GetGlyphClip(2)->frame, Glyph(u'B'));
  EXPECT_EQ(X(*s, 2), 4 + 5);  // space size 5
  EXPECT_EQ(s->GetWidth(), 4 + 5 + 5 + 5);  // the space before C counts
}

// Line heights 10, 12 and 10 give 32; B, in clip 2 after the space, sits 10 + 4 below A.
TEST_F(GStringTest, LineHeightsAddUpWithoutTheLineDistance) {
  GTextLayoutParams layout;
  layout.lineDistance = 4;
  layout.charHeight = 12;  // a leading space makes the line this high
  auto s = Make(8, layout);
  s->Layout(WString("A\\n B\\nC"));
  EXPECT_EQ(s->GetHeight(), 32);
  EXPECT_EQ(Y(*s, 2) - Y(*s, 0), 14);
}

// Distance 2 widens every advance: 4 + 2, 5 + 2, 6 + 2. Align 1 centres at 200 − 21/2 = 190 and
// 100 − 10/2 = 95, 2 takes 179 = 200 − 21, 3 takes 90 = 100 − 10, and 4 does both; the box starts
// 3 pixels above and left of the first glyph.
TEST_F(GStringTest, AlignmentsPlaceTheLineBox) {
  GTextLayoutParams layout;
  layout.distance = 2;  // "ABC" is 6 + 7 + 8 = 21 pixels wide, 10 high
  struct Case {
    uint8_t align;
    int left, top;
  };
  for (const Case& c : {Case{0, 200, 100}, Case{1, 190, 95}, Case{2, 179, 100}, Case{3, 200, 90},
                        Case{4, 179, 90}}) {
    layout.align = c.align;
    auto s = Make(4, layout);
    s->MoveTo(200 * 256, 100 * 256);
    s->Layout(WString("ABC"));
    EXPECT_EQ(X(*s, 0), c.left) << int{c.align};
    EXPECT_EQ(Y(*s, 0), c.top) << int{c.align};
    EXPECT_EQ(X(*s, 2), c.left + 6 + 7) << int{c.align};
    EXPECT_EQ(s->GetBox().left, c.left - 3) << int{c.align};
    EXPECT_EQ(s->GetBox().top, c.top - 3) << int{c.align};
  }
}

// Vertical text advances down by the height 10 plus 1 and keeps x, so the height is 2·11 and the
// width is the widest glyph, C's 6. A fixed font gives every glyph an 8 by 14 cell.
TEST_F(GStringTest, VerticalAndFixedFontAdvances) {
  GTextLayoutParams layout;
  layout.vertical = 1;
  layout.distance = 1;
  auto s = Make(4, layout);
  s->Layout(WString("AC"));
  EXPECT_EQ(X(*s, 1), 0);
  EXPECT_EQ(Y(*s, 1), 11);
  EXPECT_EQ(s->GetWidth(), 6);
  EXPECT_EQ(s->GetHeight(), 22);

  GTextLayoutParams fixed;
  fixed.fixedFont = 1;
  fixed.charWidth = 8;
  fixed.charHeight = 14;
  auto f = Make(4, fixed);
  f->Layout(WString("CAB"));
  EXPECT_EQ(X(*f, 1), 8);
  EXPECT_EQ(X(*f, 2), 16);
  EXPECT_EQ(f->GetWidth(), 24);
  EXPECT_EQ(f->GetHeight(), 14);
}

// Three Cs are 3·6 = 18 wide; measuring must leave the text, width and clips as they were.
TEST_F(GStringTest, MeasuringKeepsTheShownText) {
  auto s = Make(6);
  s->SetVisible(1);
  s->Layout(WString("AB"));
  const GTextSize size = s->GetTextSize(WString("CCC"));
  EXPECT_EQ(size.width, 18);
  EXPECT_EQ(size.height, 10);
  EXPECT_EQ(s->GetText(), WString("AB"));
  EXPECT_EQ(s->GetWidth(), 9);
  EXPECT_EQ(s->GetGlyphClip(1)->frame, Glyph(u'B'));
  EXPECT_EQ(s->GetGlyphClip(1)->visible, 1);
  EXPECT_FALSE(Holds(*s, 2));
}

// Layout while hidden shows nothing; showing twice is the same as once, and only clips 0 and 2
// hold glyphs.
TEST_F(GStringTest, VisibilityShowsOnlyClipsWithGlyphs) {
  auto s = Make(5);
  s->Layout(WString("A B"));
  EXPECT_EQ(s->GetGlyphClip(0)->visible, 0);
  s->SetVisible(1);
  s->SetVisible(1);
  const int shown[] = {1, 0, 1, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->GetGlyphClip(i)->visible, shown[i]) << i;
  s->SetVisible(0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->GetGlyphClip(i)->visible, 0) << i;
}

TEST_F(GStringTest, MovingShiftsClipsAndBox) {
  auto s = Make(3);
  s->Layout(WString("AB"));
  const ORect box = s->GetBox();
  // B moves from 4 to 14; a string with no clips ignores MoveTo.
  s->MoveTo(10 * 256, 20 * 256);
  EXPECT_EQ(X(*s, 1), 14);
  EXPECT_EQ(Y(*s, 1), 20);
  EXPECT_EQ(s->GetBox().left, box.left + 10);
  EXPECT_EQ(s->GetPosition().x, 10 * 256);

  std::unique_ptr<GString> empty(CreateGString(font.get(), 0));
  empty->MoveTo(5, 5);
  EXPECT_EQ(empty->GetPosition().x, 0);
  EXPECT_EQ(empty->GetGlyphClip(0), nullptr);
}

// Opacity below full switches each clip to the blended kind, and SetFont keeps the opacity while
// taking the new font's kind; BlendedKindOf maps rows 5 and 14 to themselves.
TEST_F(GStringTest, OpacitySwitchesToTheBlendedKind) {
  auto indexed = MakeFont(kKindIndexed);
  ASSERT_TRUE(indexed);
  std::unique_ptr<GString> s(CreateGString(indexed.get(), 2));
  EXPECT_EQ(s->GetGlyphClip(0)->kind, kKindIndexed);
  s->SetOpacity(128);
  EXPECT_EQ(s->GetGlyphClip(0)->kind, kKindIndexedAlpha);
  EXPECT_EQ(s->GetGlyphClip(1)->opacity, 128);
  EXPECT_EQ(s->GetOpacity(), 128);
  s->SetFont(font.get());
  EXPECT_EQ(s->GetGlyphClip(0)->kind, kKindMaskedAlpha);
  const uint8_t table[][2] = {{0, 7}, {1, 8}, {2, 3}, {12, 10}, {16, 17}, {18, 19}, {20, 21}, {5, 5}, {14, 14}};
  for (const auto& row : table) EXPECT_EQ(BlendedKindOf(row[0]), row[1]) << int{row[0]};
}

TEST_F(GStringTest, NumbersAndColours) {
  auto s = Make(4);
  s->SetNumber(-12);
  EXPECT_EQ(s->GetText(), WString("-12"));
  s->SetColor(0x00FF0000);
  EXPECT_EQ(s->GetColor(), 0x00FF0000u);
  // The colour becomes the first entry of each clip's tint ramp.
  EXPECT_EQ(s->GetGlyphClip(0)->tintRamp[0], 0x00FF0000u);
}

}  // namespace

namespace {

// The widest cells over the longest line: sizes saturate instead of overflowing.
TEST_F(GStringTest, HugeLinesSaturate) {
  // A capacity of 65535 is held to 32767; 32767 cells of 65535 + 127 would overflow, and the width
  // stops at 65535.
  std::unique_ptr<GString> s(CreateGString(font.get(), 65535));
  ASSERT_EQ(s->GetGlyphCapacity(), 32767);
  GTextLayoutParams layout;
  layout.fixedFont = 1;
  layout.charWidth = 65535;
  layout.charHeight = 65535;
  layout.distance = 127;
  s->SetLayout(layout);
  std::u16string text(32767, u'A');
  s->Layout(WString(text.c_str()));
  EXPECT_EQ(s->GetWidth(), 65535);
  EXPECT_EQ(s->GetHeight(), 65535);
  EXPECT_EQ(s->GetGlyphsUsed(), 32767);
}

}  // namespace
