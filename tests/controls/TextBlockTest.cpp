/*
 * Checks how a text block (font, colour, text offset and layout numbers) is read from a cfg node
 * or an XML element and then applied to a GString. Each reader takes a defaults block by reference
 * and writes what it reads back into it. So a later read with the same defaults object inherits
 * every key the later node omits, and tests that need a clean start build a fresh
 * DefaultTextBlock. The key pair passed to the reader names the colour key and says whether the
 * offset keys are read. Caption translation and glyph placement of the applied string are checked
 * last.
 */
#include <gtest/gtest.h>

#include "FontControlTestSupport.h"
#include "controls/GTextBlock.h"
#include "engine/GBmpFont.h"
#include "engine/GString.h"
#include "engine/OClip.h"

namespace {

class TextBlockTest : public FontControlWorld {};

TEST_F(TextBlockTest, EmptyNodeGivesTheDefaultsAndTheCurrentFont) {
  auto cfg = Cfg("");
  GTextBlock defaults = DefaultTextBlock();
  // The key pair asks for the colour from Color and turns on reading of the text_x and text_y
  // offsets.
  const GTextBlock b = ReadTextBlockCfg(cfg.get(), globals, {"Color", true}, defaults);
  // With no Fontname key the block takes the font that is current in the world.
  EXPECT_EQ(b.font, CurrentFont());
  ASSERT_NE(b.font, nullptr);
  // Every field below is the DefaultTextBlock value, since the node sets nothing.
  EXPECT_EQ(b.colour, 0u);
  EXPECT_EQ(b.textX, 0);
  EXPECT_EQ(b.layout.lineDistance, 10);
  EXPECT_EQ(b.layout.charWidth, 20);
  EXPECT_EQ(b.layout.charHeight, 20);
  EXPECT_EQ(b.layout.spaceSize, 10);
  EXPECT_EQ(b.layout.distance, 2);
  EXPECT_EQ(b.layout.align, 0);
  EXPECT_EQ(b.layout.vertical, 0);
  EXPECT_EQ(b.layout.fixedFont, 0);
}

TEST_F(TextBlockTest, KeysFillTheBlockAndWrapToTheirFieldWidth) {
  auto cfg = Cfg(
      "Fontname = Title24\nColor = 0xFF8000\ntext_x = 4\ntext_y = -3\nAlign = 1\nDistance = 3\nFixedFont = 1\n"
      "HChar = 30\nSpaceSize = 300\nUnderLineDistance = -2\nVertical = 1\nWChar = 12\n");
  GTextBlock defaults = DefaultTextBlock();
  const GTextBlock b = ReadTextBlockCfg(cfg.get(), globals, {"Color", true}, defaults);
  EXPECT_EQ(b.font, Font("Title24"));
  EXPECT_EQ(b.colour, 0xFF8000u);
  EXPECT_EQ(b.textX, 4);
  EXPECT_EQ(b.textY, -3);
  EXPECT_EQ(b.layout.align, 1);
  EXPECT_EQ(b.layout.distance, 3);
  EXPECT_EQ(b.layout.fixedFont, 1);
  EXPECT_EQ(b.layout.charHeight, 30);
  EXPECT_EQ(b.layout.spaceSize, 44);  // 300 keeps its low 8 bits
  EXPECT_EQ(b.layout.lineDistance, -2);
  EXPECT_EQ(b.layout.vertical, 1);
  EXPECT_EQ(b.layout.charWidth, 12);
}

TEST_F(TextBlockTest, UnknownFontNameGivesTheCurrentFont) {
  auto cfg = Cfg("Fontname = NoSuchFont\n");
  GTextBlock defaults = DefaultTextBlock();
  // An unknown name falls back to the current font, the same result as giving no Fontname at all.
  EXPECT_EQ(ReadTextBlockCfg(cfg.get(), globals, {}, defaults).font, CurrentFont());
}

TEST_F(TextBlockTest, LaterBlockInheritsWhatItOmits) {
  auto first = Cfg("Fontname = Title24\nColor = 255\ntext_x = 7\nDistance = 5\nAlign = 2\n");
  auto second = Cfg("Color = 65280\n");
  GTextBlock defaults = DefaultTextBlock();
  const GTextBlock a = ReadTextBlockCfg(first.get(), globals, {"Color", true}, defaults);
  // The shared defaults now hold the first block's values, so this node, which sets only Color,
  // takes font, text_x, Distance and Align from the first block.
  const GTextBlock b = ReadTextBlockCfg(second.get(), globals, {"Color", true}, defaults);
  EXPECT_EQ(b.font, a.font);
  EXPECT_EQ(b.textX, 7);
  EXPECT_EQ(b.layout.distance, 5);
  EXPECT_EQ(b.layout.align, 2);
  EXPECT_EQ(b.colour, 65280u);
}

TEST_F(TextBlockTest, LabelColourKeyAndNoOffset) {
  auto cfg = Cfg("Color = 5\nColor0 = 9\ntext_x = 4\n");
  GTextBlock defaults = DefaultTextBlock();
  // Color0 is read instead of Color, and false skips the offset keys, so text_x = 4 never reaches
  // the block.
  const GTextBlock b = ReadTextBlockCfg(cfg.get(), globals, {"Color0", false}, defaults);
  EXPECT_EQ(b.colour, 9u);
  EXPECT_EQ(b.textX, 0);
  GTextBlock d2 = DefaultTextBlock();
  // With no colour key neither Color nor Color0 is read, and the fresh defaults give colour 0.
  EXPECT_EQ(ReadTextBlockCfg(cfg.get(), globals, {nullptr, false}, d2).colour, 0u);
}

TEST_F(TextBlockTest, DataSetFamilyUsesCapitalisedOffsetKeys) {
  const std::string xml = "<Block Fontname=\"Score20\" Color=\"7\" Text_x=\"3\" Text_y=\"4\" WChar=\"11\"/>";
  OXmlDataset file;
  ASSERT_TRUE(file.LoadFromMemory(xml.data(), xml.size(), 0));
  GTextBlock defaults = DefaultTextBlock();
  // The XML reader takes the capitalised Text_x and Text_y attributes for the offsets.
  const GTextBlock b = ReadTextBlockXml(file.GetFirstChild("Block"), globals, {"Color", true}, defaults);
  EXPECT_EQ(b.font, Font("Score20"));
  EXPECT_EQ(b.colour, 7u);
  EXPECT_EQ(b.textX, 3);
  EXPECT_EQ(b.textY, 4);
  EXPECT_EQ(b.layout.charWidth, 11);
  // SpaceSize is absent from the element, so the default 10 stays.
  EXPECT_EQ(b.layout.spaceSize, 10);
}

TEST_F(TextBlockTest, CaptionTranslationRule) {
  struct Case {
    const char* caption;
    int translate;
    const char* shown;
  } cases[] = {
      {"Play", 1, "Spielen"}, {"~Play", 1, "Play"}, {"~P", 1, "~P"}, {"Go", 1, "Go"},
      {"Play", 0, "Play"},    {"~Play", 0, "~Play"}, {"Other", 1, "Other"}, {"", 1, ""},
  };
  // With translate set, a known caption is translated. A leading ~ blocks translation and is
  // dropped, except on the two-character ~P, which stays whole. Unknown and empty captions pass
  // through unchanged. With translate 0 nothing changes, tilde included.
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(TranslateCaption(WString(c.caption), c.translate, globals)), c.shown) << c.caption;
  // Without globals there is nothing to translate with, so the caption comes back as given.
  EXPECT_EQ(Utf8(TranslateCaption(WString("Play"), 1, static_cast<GGlobalBase*>(nullptr))), "Play");
}

TEST_F(TextBlockTest, FixedFontPlacesCharactersAtTheFixedAdvance) {
  auto cfg = Cfg("FixedFont = 1\nWChar = 12\nDistance = 2\n");
  GTextBlock defaults = DefaultTextBlock();
  const GTextBlock b = ReadTextBlockCfg(cfg.get(), globals, {}, defaults);
  std::unique_ptr<GString> s(CreateGString(b.font, 10));
  ASSERT_NE(s, nullptr);
  ApplyTextBlock(s.get(), b, 100, 50);
  s->Layout(WString("Wi W"));
  // Glyph x positions are in 1/256 pixel; index 2 is the space between i and W.
  const int x0 = s->GetGlyphClip(0)->x, x1 = s->GetGlyphClip(1)->x, x3 = s->GetGlyphClip(3)->x;
  // In a fixed font every glyph advances WChar 12 plus Distance 2 = 14 pixels, whatever its own
  // width.
  EXPECT_EQ(x1 - x0, 14 * 256);
  EXPECT_EQ(x3 - x1, (14 + 10 + 2) * 256);  // the space advances SpaceSize + Distance
}

TEST_F(TextBlockTest, CapacityCutsALongCaption) {
  GTextBlock defaults = DefaultTextBlock();
  // A null node yields the defaults unchanged.
  const GTextBlock b = ReadTextBlockCfg(nullptr, globals, {}, defaults);
  std::unique_ptr<GString> s(CreateGString(b.font, 10));
  ASSERT_NE(s, nullptr);
  ApplyTextBlock(s.get(), b, 0, 0);
  s->Layout(WString("Fifteen letters"));
  // The string was created with room for 10 glyphs, so only 10 of the 15 characters are laid out.
  EXPECT_EQ(s->GetGlyphsUsed(), 10);
}

TEST_F(TextBlockTest, ApplyingMovesByTheOffsetAndSetsTheColour) {
  auto cfg = Cfg("text_x = 5\ntext_y = 6\nColor = 0x123456\n");
  GTextBlock defaults = DefaultTextBlock();
  const GTextBlock b = ReadTextBlockCfg(cfg.get(), globals, {"Color", true}, defaults);
  std::unique_ptr<GString> s(CreateGString(b.font, 4));
  ApplyTextBlock(s.get(), b, 10, 20);
  // The position is the base point plus the block offset: 10 + 5 and 20 + 6 pixels, scaled by 256.
  EXPECT_EQ(s->GetPosition().x, 15 * 256);
  EXPECT_EQ(s->GetPosition().y, 26 * 256);
  EXPECT_EQ(s->GetColor(), 0x123456u);
  ApplyTextBlock(nullptr, b, 0, 0);  // no string, nothing happens
}

}  // namespace
