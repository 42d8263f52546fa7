// Every control and look of the data-set family makes the round trip: read
// from a cfg dialog object, saved as XML, read back through the class
// registry's XML path (as the XML dialog builder reads it), and compared
// field by field; saving the copy again gives the same XML.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>

#include "OldControlsTestSupport.h"
#include "app/OXmlDataset.h"
#include "app/WDictionary.h"
#include "controls/ControlRegistrations.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/ControlRegistrationsL.h"
#include "controls/GCheckBox.h"
#include "controls/GListBox.h"
#include "controls/GProgressBar.h"
#include "controls/GRadioGroup.h"
#include "controls/GSliderBar.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "controls/GTabControl.h"
#include "controls/GTextColumn.h"
#include "controls/GTextEdit.h"
#include "engine/GBmpFont.h"
#include "engine/OBitmap.h"
#include "gui/GBmpFontManager.h"
#include "gui/GClassRegistry.h"
#include "gui/GDialog.h"
#include "gui/GDialogBuilder.h"

namespace {

using Compare = std::function<void(GBaseControl* original, GBaseControl* copy)>;

// Downcasts a control, giving null when the control is null or of another class.
template <typename T>
T* As(GBaseControl* c) {
  return c ? dynamic_cast<T*>(c) : nullptr;
}
// Downcasts a control's look in the same way, giving null when the control is null or its look is
// of another class.
template <typename T>
T* LookOf(GBaseControl* c) {
  return c ? dynamic_cast<T*>(c->GetAnimator()) : nullptr;
}

// Compares the eight text layout fields that saving and reading back must keep.
void ExpectSameLayout(const GTextLayoutParams& a, const GTextLayoutParams& b) {
  EXPECT_EQ(a.lineDistance, b.lineDistance);
  EXPECT_EQ(a.charWidth, b.charWidth);
  EXPECT_EQ(a.charHeight, b.charHeight);
  EXPECT_EQ(a.spaceSize, b.spaceSize);
  EXPECT_EQ(a.distance, b.distance);
  EXPECT_EQ(a.align, b.align);
  EXPECT_EQ(a.vertical, b.vertical);
  EXPECT_EQ(a.fixedFont, b.fixedFont);
}

// What every control keeps: class, type, name, group, command, look class and place.
void ExpectSameBase(GBaseControl* a, GBaseControl* b) {
  // An ASSERT inside a void helper ends only this helper, so the calling comparison goes on after
  // a failure here.
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetClassId(), b->GetClassId());
  EXPECT_EQ(a->GetType(), b->GetType());
  EXPECT_EQ(a->GetName(), b->GetName());
  EXPECT_EQ(a->GetGroupIndex(), b->GetGroupIndex());
  EXPECT_EQ(a->GetCommand(), b->GetCommand());
  // Both controls must have a look or both must lack one. With no look there is nothing more to
  // compare.
  ASSERT_EQ(a->GetAnimator() != nullptr, b->GetAnimator() != nullptr);
  if (!a->GetAnimator()) return;
  EXPECT_EQ(a->GetAnimator()->GetClassId(), b->GetAnimator()->GetClassId());
  EXPECT_EQ(a->GetAnimator()->GetName(), b->GetAnimator()->GetName());
  EXPECT_EQ(a->GetAnimator()->GetRect(), b->GetAnimator()->GetRect());
  EXPECT_EQ(a->GetAnimator()->GetPos().x, b->GetAnimator()->GetPos().x);
  EXPECT_EQ(a->GetAnimator()->GetPos().y, b->GetAnimator()->GetPos().y);
}

// Groups must match in cycling and child count, and each pair of children must match in its base
// fields and checked flag. This is how a radio group's chosen button and a tab control's pages are
// compared.
void ExpectSameChildren(GBaseControl* a, GBaseControl* b) {
  auto* ga = As<GBaseGroupControl>(a);
  auto* gb = As<GBaseGroupControl>(b);
  ASSERT_NE(ga, nullptr);
  ASSERT_NE(gb, nullptr);
  EXPECT_EQ(ga->GetCycled(), gb->GetCycled());
  ASSERT_EQ(ga->GetChildCount(), gb->GetChildCount());
  for (int16_t i = 0; i < static_cast<int16_t>(ga->GetChildCount()); ++i) {
    ExpectSameBase(ga->GetChildAt(i), gb->GetChildAt(i));
    EXPECT_EQ(ga->GetChildAt(i)->IsChecked(), gb->GetChildAt(i)->IsChecked());
  }
}

// Builds cfg text for one radio button object controlN, named rN and placed at pos_x x. The region
// ends at 19 to fit the 20 x 20 pictures the fixture adds, and the ID names the first of them.
std::string Radio(int n, int x, int group = 0) {
  return "control" + std::to_string(n) + " = {\n Type = 'RADIO BUTTON'\n Name = r" + std::to_string(n) +
         "\n Group = " + std::to_string(group) + "\n OnClick = 'cmShow(r" + std::to_string(n) +
         ")'\n animator = {\n  ID = RADIO\n  region_x2 = 19\n  region_y2 = 19\n  pos_x = " + std::to_string(x) +
         "\n }\n}\n";
}

// Builds cfg text for one text column object controlN, with the given name, x and items, ItemIndex
// 1, Selection 0 and a full set of look keys. The items are separated by cfg \n escapes, which the
// C++ literals at the call sites spell with a doubled backslash.
std::string Column(int n, const char* name, int x, const char* items) {
  return "control" + std::to_string(n) + " = {\n Type = 'BMP TEXT COLUMN'\n Name = " + name + "\n Text = '" + items +
         "'\n ItemIndex = 1\n Selection = 0\n animator = {\n  pos_x = " + std::to_string(x) +
         "\n  pos_y = 30\n  width = 50\n  height = 100\n  ItemWidth = 48\n  ItemHeight = 25\n  FrameX = -4\n  Color0 = 0x204060\n"
         "  Alpha = 200\n  AlignText = 1\n  SpaceSize = 7\n  UnderlineDistance = 3\n  Distance = 1\n"
         "  Fontname = Normal16\n  Color1 = 0x00FF00\n  MaxChar = 40\n  Caption = head\n }\n}\n";
}

// The column object itself, without its "control0 = { ... }" wrapper.
std::string ColumnAlone() {
  const std::string wrapped = Column(0, "one", 5, "x\\ny");
  // 13 characters are skipped, the length of the opening "control0 = {" line.
  const size_t open = std::string("control0 = {\n").size();
  // Dropping the last two characters removes the outer closing brace and its newline. The inner
  // animator block stays closed, so what remains is the column's own keys.
  return wrapped.substr(open, wrapped.size() - open - 2);
}

// Compares a text column by its items, item index, selection and look. Fonts are compared by
// pointer, so both sides must resolve to the same font object. FrameX is also checked against -4,
// so a negative value is known to survive the trip.
void ExpectSameColumn(GBaseControl* a, GBaseControl* b) {
  ExpectSameBase(a, b);
  auto* ca = As<GStBmpTextColumn>(a);
  auto* cb = As<GStBmpTextColumn>(b);
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(cb, nullptr);
  ASSERT_EQ(ca->GetItemCount(), cb->GetItemCount());
  for (int16_t i = 0; i < ca->GetItemCount(); ++i) EXPECT_EQ(ca->GetItem(i), cb->GetItem(i));
  EXPECT_EQ(ca->GetItemIndex(), cb->GetItemIndex());
  EXPECT_EQ(ca->GetSelection(), cb->GetSelection());
  auto* la = LookOf<GStBmpTextColumnAnimator>(a);
  auto* lb = LookOf<GStBmpTextColumnAnimator>(b);
  ASSERT_NE(la, nullptr);
  ASSERT_NE(lb, nullptr);
  EXPECT_EQ(la->GetItemWidth(), lb->GetItemWidth());
  EXPECT_EQ(la->GetFrameX(), lb->GetFrameX());
  EXPECT_EQ(la->GetFrameX(), -4);
  EXPECT_EQ(la->GetItemHeight(), lb->GetItemHeight());
  EXPECT_EQ(la->GetFrameColor(), lb->GetFrameColor());
  EXPECT_EQ(la->GetCaption(), lb->GetCaption());
  ASSERT_NE(la->GetFont(), nullptr);
  EXPECT_EQ(la->GetFont(), lb->GetFont());
  ASSERT_NE(la->GetString(), nullptr);
  ASSERT_NE(lb->GetString(), nullptr);
  EXPECT_EQ(la->GetString()->GetColor(), lb->GetString()->GetColor());
  EXPECT_EQ(la->GetString()->GetGlyphCapacity(), lb->GetString()->GetGlyphCapacity());
  ExpectSameLayout(la->GetString()->GetLayout(), lb->GetString()->GetLayout());
}

// One round-trip case: a label for the failure trace, the control's cfg text, and the check that
// runs on the original and its copy.
struct RoundTripCase {
  const char* what;
  std::string cfg;
  Compare compare;
};

// The parameterised test reads these cases by index. The dialog builder test also uses them and
// takes the first entry to be the check box.
const RoundTripCase kCases[] = {
    {"check box",
     "Type = CHECKBOX\nName = sound\nGroup = 2\nOnClick = 'cmToggle(sound)'\nanimator = {\n ID = CURSOR\n"
     " region_x1 = 1\n region_y1 = 2\n region_x2 = 30\n region_y2 = 20\n pos_x = 40\n pos_y = 50\n}\n",
     [](GBaseControl* a, GBaseControl* b) {
       ExpectSameBase(a, b);
       auto* la = LookOf<GStCheckBoxAnimator>(a);
       auto* lb = LookOf<GStCheckBoxAnimator>(b);
       ASSERT_NE(la, nullptr);
       ASSERT_NE(lb, nullptr);
       // A first frame of 0 or more shows the CURSOR pictures were found before the six frames are
       // compared.
       EXPECT_GE(la->GetFrames()[0], 0);
       for (int i = 0; i < 6; ++i) EXPECT_EQ(la->GetFrames()[i], lb->GetFrames()[i]) << i;
     }},
    {"radio group of radio buttons",
     "Type = 'RADIO GROUP'\nName = modes\nCycled = 1\nItemIndex = 1\n" + Radio(0, 0) + Radio(1, 30) + Radio(2, 60, 3),
     [](GBaseControl* a, GBaseControl* b) {
       ExpectSameBase(a, b);
       ExpectSameChildren(a, b);
       // The cfg's ItemIndex 1 must be kept by the original and match in the copy.
       EXPECT_EQ(As<GRadioGroup>(a)->GetItemIndex(), 1);
       EXPECT_EQ(As<GRadioGroup>(a)->GetItemIndex(), As<GRadioGroup>(b)->GetItemIndex());
       // The children read back from XML must be radio buttons again.
       EXPECT_EQ(As<GRadioGroup>(b)->GetChildAt(1)->GetClassId(), WString("GRadioButton"));
     }},
    {"tab control over a tab row and pages",
     "Type = 'TAB CONTROL'\nName = tabs\nTabIndex = 1\ncontrol0 = {\n Type = 'RADIO GROUP'\n Name = row\n" +
         Radio(0, 0) + Radio(1, 30) + "}\ncontrol1 = {\n Type = CONTAINER\n Name = page0\n}\n"
                                      "control2 = {\n Type = CONTAINER\n Name = page1\n}\n",
     [](GBaseControl* a, GBaseControl* b) {
       ExpectSameBase(a, b);
       ExpectSameChildren(a, b);
       EXPECT_EQ(As<GTabControl>(a)->GetTabIndex(), As<GTabControl>(b)->GetTabIndex());
       // The first child, the radio group named row, must come back as the copy's tab row.
       ASSERT_NE(As<GTabControl>(b)->GetTabRow(), nullptr);
       EXPECT_EQ(As<GTabControl>(b)->GetTabRow()->GetName(), WString("row"));
     }},
    {"list box of two text columns",
     "Type = 'LIST BOX'\nName = scores\nTypeScroll = 1\n" + Column(0, "who", 0, "ann\\nbob\\ncid") +
         Column(1, "pts", 60, "3\\n2\\n1"),
     [](GBaseControl* a, GBaseControl* b) {
       ExpectSameBase(a, b);
       auto* la = As<GListBox>(a);
       auto* lb = As<GListBox>(b);
       EXPECT_EQ(la->GetScrollType(), lb->GetScrollType());
       // Both columns given in the cfg must exist before they are compared pair by pair.
       ASSERT_EQ(la->GetColumnCount(), 2);
       ASSERT_EQ(la->GetColumnCount(), lb->GetColumnCount());
       for (uint16_t i = 0; i < 2; ++i) ExpectSameColumn(la->GetColumn(i), lb->GetColumn(i));
     }},
    {"bitmap text column", ColumnAlone(), ExpectSameColumn},
    {"progress bar",
     "Type = 'PROGRESS BAR'\nName = load\nanimator = {\n ID = 'BAR_FRONT,BAR_FILL,BAR_LEFT,BAR_RIGHT'\n"
     " pos_x = 100\n pos_y = 50\n region_x1 = 95\n region_y1 = 48\n region_x2 = 300\n region_y2 = 60\n"
     " mix = 10\n max = 90\n progress = 50\n passed_alpha = 200\n vertical = 0\n flip = 1\n}\n",
     [](GBaseControl* a, GBaseControl* b) {
       ExpectSameBase(a, b);
       auto* la = LookOf<GStProgressBarAnimator>(a);
       auto* lb = LookOf<GStProgressBarAnimator>(b);
       ASSERT_NE(la, nullptr);
       ASSERT_NE(lb, nullptr);
       // Part 1 is the bar picture each look builds for itself.
       for (int i : {0, 2, 3, 4}) EXPECT_EQ(la->GetPicture(i), lb->GetPicture(i)) << i;
       ASSERT_NE(la->GetBarBitmap(), nullptr);
       ASSERT_NE(lb->GetBarBitmap(), nullptr);
       EXPECT_EQ(la->GetBarBitmap()->width, lb->GetBarBitmap()->width);
       EXPECT_EQ(la->GetStart().x, lb->GetStart().x);
       EXPECT_EQ(la->GetStart().y, lb->GetStart().y);
       EXPECT_EQ(la->GetSecond().x, lb->GetSecond().x);
       EXPECT_EQ(la->GetSecond().y, lb->GetSecond().y);
       EXPECT_EQ(la->GetBarPos().x, lb->GetBarPos().x);
       EXPECT_EQ(la->GetBarPos().y, lb->GetBarPos().y);
       // The cfg key mix gives the minimum of 10.
       EXPECT_EQ(la->GetMinimum(), 10);
       EXPECT_EQ(la->GetMinimum(), lb->GetMinimum());
       EXPECT_EQ(la->GetMaximum(), lb->GetMaximum());
       EXPECT_EQ(la->GetProgress(), lb->GetProgress());
       EXPECT_EQ(la->GetPassedAlpha(), lb->GetPassedAlpha());
       EXPECT_EQ(la->GetVertical(), lb->GetVertical());
       EXPECT_EQ(la->GetFlip(), lb->GetFlip());
     }},
    {"slider bar",
     "Type = SLIDER\nName = volume\nGroup = 4\nMin = 5\nMax = 50\nStep = 2\nBigStep = 9\nTrackBarStyle = 1\n"
     "FixedPosition = 1\nanimator = {\n ID = 'SLBG,SLTHUMB'\n pos_x = 100\n pos_y = 50\n DoubleBackground = 1\n"
     " delta_min = 3\n delta_max = 6\n}\n",
     [](GBaseControl* a, GBaseControl* b) {
       ExpectSameBase(a, b);
       auto* sa = As<GSliderBar>(a);
       auto* sb = As<GSliderBar>(b);
       EXPECT_EQ(sa->GetMinimum(), sb->GetMinimum());
       EXPECT_EQ(sa->GetMaximum(), sb->GetMaximum());
       EXPECT_EQ(sa->GetStep(), sb->GetStep());
       EXPECT_EQ(sa->GetBigStep(), sb->GetBigStep());
       EXPECT_EQ(sa->GetTrackBarStyle(), sb->GetTrackBarStyle());
       EXPECT_EQ(sa->GetFixedPosition(), sb->GetFixedPosition());
       auto* la = LookOf<GStSliderBarAnimator>(a);
       auto* lb = LookOf<GStSliderBarAnimator>(b);
       ASSERT_NE(la, nullptr);
       ASSERT_NE(lb, nullptr);
       EXPECT_EQ(la->GetOrientation(), lb->GetOrientation());
       EXPECT_EQ(la->GetDoubleBackground(), lb->GetDoubleBackground());
       // DoubleBackground = 1 must make the copy build its second background clip.
       EXPECT_NE(lb->GetSecondBackgroundClip(), nullptr);
       // delta_min = 3 becomes the start delta.
       EXPECT_EQ(la->GetDeltaStart(), 3);
       EXPECT_EQ(la->GetDeltaStart(), lb->GetDeltaStart());
       EXPECT_EQ(la->GetDeltaEnd(), lb->GetDeltaEnd());
       EXPECT_EQ(la->GetTrackStart(), lb->GetTrackStart());
       EXPECT_EQ(la->GetTrackEnd(), lb->GetTrackEnd());
       EXPECT_EQ(la->GetBackgroundClip().frame, lb->GetBackgroundClip().frame);
       EXPECT_EQ(la->GetThumbClip().frame, lb->GetThumbClip().frame);
     }},
    {"bitmap-font button look",
     "Type = BUTTON\nName = play\nanimator = {\n class = GStBmpFontButtonAnimator\n ID = CURSOR\n"
     " Fontname = Score20\n Color = 0x102030\n text_x = 4\n text_y = 5\n SpaceSize = 6\n cpos_x = 100\n"
     " cpos_y = 50\n region_x2 = 40\n region_y2 = 20\n Caption = Play\n Translate = 1\n MaxTextLength = 12\n"
     " ActivState = {\n  Fontname = Normal16\n  Color = 0xFF0000\n  text_x = 6\n }\n"
     " PressState = {\n  Distance = 4\n  text_y = 7\n }\n}\n",
     [](GBaseControl* a, GBaseControl* b) {
       ExpectSameBase(a, b);
       auto* la = LookOf<GStBmpFontButtonAnimator>(a);
       auto* lb = LookOf<GStBmpFontButtonAnimator>(b);
       ASSERT_NE(la, nullptr);
       ASSERT_NE(lb, nullptr);
       // The cfg names the look class explicitly, and the copy must keep that class instead of a
       // default button look.
       EXPECT_EQ(lb->GetClassId(), WString("GStBmpFontButtonAnimator"));
       // Translate = 1 looks up Play in the fixture's dictionary, which gives Spielen. The source
       // text is compared separately next.
       EXPECT_EQ(la->GetCaptionText(), WString("Spielen"));
       EXPECT_EQ(la->GetCaptionText(), lb->GetCaptionText());
       EXPECT_EQ(la->GetCaptionSource(), lb->GetCaptionSource());
       EXPECT_EQ(la->GetTranslate(), lb->GetTranslate());
       EXPECT_EQ(la->GetCaption()->GetGlyphCapacity(), lb->GetCaption()->GetGlyphCapacity());
       EXPECT_EQ(la->GetNormalFrame(), lb->GetNormalFrame());
       EXPECT_EQ(la->GetHoverFrame(), lb->GetHoverFrame());
       EXPECT_EQ(la->GetPressedFrame(), lb->GetPressedFrame());
       // In this case every block has a font, including the ones given only in part by ActivState
       // and PressState. The copy must match it block by block in font, name, colour, offsets and
       // layout.
       for (int i = 0; i < GStBmpFontButtonAnimator::kBlockCount; ++i) {
         const GTextBlock& x = la->GetBlock(i);
         const GTextBlock& y = lb->GetBlock(i);
         EXPECT_NE(x.font, nullptr) << i;
         EXPECT_EQ(x.font, y.font) << i;
         EXPECT_EQ(x.fontName, y.fontName) << i;
         EXPECT_EQ(x.colour, y.colour) << i;
         EXPECT_EQ(x.textX, y.textX) << i;
         EXPECT_EQ(x.textY, y.textY) << i;
         ExpectSameLayout(x.layout, y.layout);
       }
     }},
    {"text edit",
     "Type = TEXTEDIT\nName = player\nHardMarker = 1\nGroup = 5\nMask = '###'\nFilter = 'abc'\nOnChange = cmTyped\n"
     "OnClick = cmEnter\nMaxTextLength = 8\nMarked = 1\nanimator = {\n class = GStBMPTextEditAnimator\n pos_x = 10\n"
     " pos_y = 20\n Width = 200\n Height = 30\n TabLeft = 4\n TabTop = 3\n CursorColor = 0xFF00FF\n"
     " PasswordChar = '*'\n Fontname = Normal16\n SpaceSize = 8\n Text = cab\n FixedHeight = 18\n Reg_x1 = 5\n"
     " Reg_y1 = 6\n Reg_x2 = 220\n Reg_y2 = 60\n}\n",
     [](GBaseControl* a, GBaseControl* b) {
       ExpectSameBase(a, b);
       auto* ea = As<GTextEdit>(a);
       auto* eb = As<GTextEdit>(b);
       // The mask must read as given in the cfg, and the copy must match it.
       EXPECT_EQ(ea->GetMask(), WString("###"));
       EXPECT_EQ(ea->GetMask(), eb->GetMask());
       EXPECT_EQ(ea->GetFilter(), eb->GetFilter());
       EXPECT_EQ(ea->GetChangeCommand(), eb->GetChangeCommand());
       EXPECT_EQ(ea->GetMaxTextLength(), eb->GetMaxTextLength());
       EXPECT_EQ(ea->GetMarked(), eb->GetMarked());
       EXPECT_EQ(ea->GetHardMarker(), eb->GetHardMarker());
       auto* la = LookOf<GStBMPTextEditAnimator>(a);
       auto* lb = LookOf<GStBMPTextEditAnimator>(b);
       ASSERT_NE(la, nullptr);
       ASSERT_NE(lb, nullptr);
       EXPECT_EQ(la->GetText(), WString("cab"));
       EXPECT_EQ(la->GetText(), lb->GetText());
       EXPECT_EQ(la->GetTabLeft(), lb->GetTabLeft());
       EXPECT_EQ(la->GetTabTop(), lb->GetTabTop());
       EXPECT_EQ(la->GetCursorColour(), lb->GetCursorColour());
       EXPECT_EQ(la->GetEditRegion(), lb->GetEditRegion());
       ASSERT_NE(la->GetCaption(), nullptr);
       ASSERT_NE(lb->GetCaption(), nullptr);
       EXPECT_EQ(la->GetCaption()->GetFont(), lb->GetCaption()->GetFont());
       ExpectSameLayout(la->GetLayout(), lb->GetLayout());
       // SpaceSize = 8 ends up in the layout.
       EXPECT_EQ(la->GetLayout().spaceSize, 8);
     }},
};

// Each instance takes its case from kCases by the parameter index. The original and the copy are
// held by the fixture, so TearDown can free them in a set order.
class DataSetRoundTrip : public ControlWorld, public ::testing::WithParamInterface<size_t> {
 protected:
  // Fonts and the dictionary are loaded before any look is created, and all three registration
  // sets run before CreateControlFromCfg can find a creator.
  void SetUp() override {
    ControlWorld::SetUp();
    ASSERT_TRUE(globals->GetBmpFontManager()->LoadConfig(WString("fonts.xml"), globals, globals->GetResourcePath()));
    // sizeof - 1 leaves the terminating null out of the length that is loaded.
    ASSERT_TRUE(dictionaryFile.LoadFromMemory(kDictionary, sizeof(kDictionary) - 1, 0));
    globals->GetDictionary()->SetDataset(dictionaryFile.GetFirstChild("Dictionary"));
    RegisterControlClasses();
    RegisterControlClassesK();
    RegisterControlClassesL();
    // Adds six 20 x 20 pictures in distinct colours. The first is named RADIO and the rest are
    // unnamed, so a look that takes six consecutive pictures from RADIO finds all of them.
    for (int i = 0; i < 6; ++i) AddPicture(20, 20, 0x101010 * (i + 1), i == 0 ? "RADIO" : "");
    // The progress bar's four named pictures follow, each with its own width.
    AddPicture(210, 20, 0x0000FF, "BAR_FRONT");
    AddPicture(200, 20, 0x00FF00, "BAR_FILL");
    AddPicture(6, 20, 0xFF0000, "BAR_LEFT");
    AddPicture(4, 20, 0xFF0000, "BAR_RIGHT");
    // The slider's background and thumb pictures, named by the slider's ID pair.
    AddPicture(200, 10, 0x808080, "SLBG");
    AddPicture(16, 20, 0xFFFFFF, "SLTHUMB");
  }
  void TearDown() override {
    original.reset();  // before the globals and their store go
    copy.reset();
    ControlWorld::TearDown();
  }

  // The control as a "Control" element under parent: its keys, its look as
  // the "Animator" child, and a group's children as further "Control" elements.
  static OBaseDataset* SaveTree(GBaseControl* control, OXmlDataset* parent) {
    // Each call appends a new Control element, so saving several controls under one parent gives
    // siblings in call order.
    OXmlDataset* node = parent->AddChild(WString("Control"));
    EXPECT_NE(node, nullptr);
    // A failing save reports the class of the control that failed.
    EXPECT_EQ(control->Save(node), 1) << control->GetClassId().ToUTF8();
    if (GCAnimator* look = control->GetAnimator()) {
      EXPECT_EQ(look->Save(node->AddChild(WString("Animator"))), 1) << look->GetClassId().ToUTF8();
    }
    // Group children are saved as nested Control elements after the Animator child, recursing to
    // any depth.
    if (auto* group = dynamic_cast<GBaseGroupControl*>(control)) {
      for (int16_t i = 0; i < static_cast<int16_t>(group->GetChildCount()); ++i) SaveTree(group->GetChildAt(i), node);
    }
    // The new element is returned, so the caller can read the control back from it.
    return node;
  }
  // Prints the whole document as text. The two saves are compared with it, and it shows the XML
  // when reading back fails.
  static std::string Text(OXmlDataset& file) {
    TiXmlPrinter printer;
    file.GetDocument()->Accept(&printer);
    return printer.CStr();
  }

  // Maps Play to Spielen, which the Translate cases expect.
  static constexpr char kDictionary[] = "<Dictionary><Row Key=\"Play\" Value=\"Spielen\"/></Dictionary>";
  OXmlDataset dictionaryFile;
  std::unique_ptr<GBaseControl> original;
  std::unique_ptr<GBaseControl> copy;
};

// Builds the control from cfg, saves it under a Dialog element, reads the saved element back
// through the XML path, compares the two, then saves the copy and requires the same XML.
TEST_P(DataSetRoundTrip, CfgThenSavedXmlGiveTheSameControl) {
  const RoundTripCase& c = kCases[GetParam()];
  SCOPED_TRACE(c.what);
  CfgNode cfg;
  std::string text = c.cfg;
  ASSERT_TRUE(cfg.ParseBuffer(text.data(), text.size()));
  GClassRegistry& registry = GClassRegistry::Instance();
  original.reset(registry.CreateControlFromCfg(&cfg, nullptr));
  ASSERT_NE(original, nullptr);
  ASSERT_NE(original->GetAnimator(), nullptr);

  OXmlDataset first;
  // 9 is the length of "<Dialog/>".
  ASSERT_TRUE(first.LoadFromMemory("<Dialog/>", 9, 0));
  OBaseDataset* saved = SaveTree(original.get(), static_cast<OXmlDataset*>(first.GetFirstChild("Dialog")));
  copy.reset(registry.CreateControlFromXml(saved, nullptr));
  ASSERT_NE(copy, nullptr) << Text(first);
  c.compare(original.get(), copy.get());

  OXmlDataset second;
  ASSERT_TRUE(second.LoadFromMemory("<Dialog/>", 9, 0));
  SaveTree(copy.get(), static_cast<OXmlDataset*>(second.GetFirstChild("Dialog")));
  // The second save, made from the copy, must match the first character for character, so reading
  // back neither loses nor adds a key.
  EXPECT_EQ(Text(first), Text(second));
}

// Runs one test instance for each entry in kCases.
INSTANTIATE_TEST_SUITE_P(EveryControl, DataSetRoundTrip, ::testing::Range<size_t>(0, std::size(kCases)));

using DataSetFamily = DataSetRoundTrip;

// An XML button look is read, then saved again. Keys that were read come back as written, and
// blocks that were never given stay absent.
TEST_F(DataSetFamily, LooksSaveTheirOwnClassAndKeys) {
  const std::string xml =
      "<Control Type=\"BUTTON\" Name=\"go\"><Animator Class=\"GStBmpFontButtonAnimator\" ID=\"CURSOR\" "
      "Fontname=\"Score20\" Caption=\"~Go\" Translate=\"1\" Pos_x=\"10\" Pos_y=\"20\" Reg_x1=\"0\" Reg_y1=\"0\" "
      "Reg_x2=\"39\" Reg_y2=\"19\" MaxTextLength=\"6\"><ActiveState Fontname=\"Normal16\" Text_x=\"3\"/>"
      "</Animator></Control>";
  OXmlDataset file;
  ASSERT_TRUE(file.LoadFromMemory(xml.data(), xml.size(), 0));
  original.reset(GClassRegistry::Instance().CreateControlFromXml(file.GetFirstChild("Control"), nullptr));
  auto* look = LookOf<GStBmpFontButtonAnimator>(original.get());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetCaptionText(), WString("Go"));  // "~" keeps the text untranslated
  // The ActiveState element fills kBlockOver.
  EXPECT_EQ(look->GetBlock(GStBmpFontButtonAnimator::kBlockOver).font,
            globals->GetBmpFontManager()->GetFont(WString("Normal16")));
  EXPECT_EQ(look->GetBlock(GStBmpFontButtonAnimator::kBlockOver).textX, 3);
  // No PressState element was given, so the pressed block has no font.
  EXPECT_EQ(look->GetBlock(GStBmpFontButtonAnimator::kBlockPressed).font, nullptr);
  // Pos (10, 20) plus the region size of 40 x 20 gives the rectangle (10, 20, 49, 39).
  EXPECT_EQ(look->GetRect(), ORect(10, 20, 49, 39));

  OXmlDataset out;
  ASSERT_TRUE(out.LoadFromMemory("<Root/>", 7, 0));
  OXmlDataset* node = static_cast<OXmlDataset*>(out.GetFirstChild("Root"))->AddChild(WString("Animator"));
  ASSERT_EQ(look->Save(node), 1);
  EXPECT_EQ(node->GetS("Class", "").ToUTF8(), "GStBmpFontButtonAnimator");
  // The caption is saved with its "~" prefix, so a later read again leaves it untranslated.
  EXPECT_EQ(node->GetS("Caption", "").ToUTF8(), "~Go");
  EXPECT_EQ(node->GetS("Fontname", "").ToUTF8(), "Score20");
  EXPECT_EQ(node->GetI("MaxTextLength", 0), 6);
  OBaseDataset* active = node->GetFirstChild("ActiveState");
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetS("Fontname", "").ToUTF8(), "Normal16");
  EXPECT_EQ(active->GetI("Text_x", 0), 3);
  EXPECT_EQ(node->GetFirstChild("PressState"), nullptr);  // a look never read stays unread

  // The column's look and the slider's look write their own class, not a label's.
  for (const char* type : {"BMP TEXT COLUMN", "SLIDER"}) {
    CfgNode cfg;
    // Both types get the same animator keys.
    std::string text = std::string("Type = '") + type + "'\nanimator = {\n ID = 'SLBG,SLTHUMB'\n Fontname = Normal16\n}\n";
    ASSERT_TRUE(cfg.ParseBuffer(text.data(), text.size()));
    std::unique_ptr<GBaseControl> control(GClassRegistry::Instance().CreateControlFromCfg(&cfg, nullptr));
    ASSERT_NE(control, nullptr);
    OXmlDataset* lookNode = static_cast<OXmlDataset*>(out.GetFirstChild("Root"))->AddChild(WString("Animator"));
    ASSERT_EQ(control->GetAnimator()->Save(lookNode), 1);
    // The saved Class key must equal the look's own class id.
    EXPECT_EQ(lookNode->GetS("Class", ""), control->GetAnimator()->GetClassId()) << type;
  }
}

// Registering a second creator for a form already taken fails for both XML and cfg, and the
// control count stays the same. The first XML creator still builds the check box and its default
// look.
TEST_F(DataSetFamily, EachFormKeepsItsOwnCreatorUnderOneClassId) {
  GClassRegistry& registry = GClassRegistry::Instance();
  const uint32_t controls = registry.GetControlCount();
  // A second creator of the same form is refused; the first one stays.
  EXPECT_EQ(registry.RegisterControlXml("CHECKBOX", "Other", &GButton::CreateFromXml), 0);
  EXPECT_EQ(registry.RegisterControl("CHECKBOX", "Other", &GButton::CreateFromCfg), 0);
  EXPECT_EQ(registry.GetControlCount(), controls);
  OXmlDataset file;
  const std::string xml = "<Control Type=\"CHECKBOX\" Name=\"c\"/>";
  ASSERT_TRUE(file.LoadFromMemory(xml.data(), xml.size(), 0));
  original.reset(registry.CreateControlFromXml(file.GetFirstChild("Control"), nullptr));
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->GetClassId(), WString("GCheckBox"));
  EXPECT_NE(LookOf<GStCheckBoxAnimator>(original.get()), nullptr);  // the default look, by its XML creator
}

}  // namespace

namespace {

// Every case is saved as a sibling under one Dialog element, then built through the XML dialog
// builder. Each built control must match the original's class and look class, in the same order.
TEST_F(DataSetFamily, TheXmlDialogBuilderMakesEverySavedControl) {
  OXmlDataset file;
  const std::string empty = "<Dialog Name=\"saved\"/>";
  ASSERT_TRUE(file.LoadFromMemory(empty.data(), empty.size(), 0));
  auto* root = static_cast<OXmlDataset*>(file.GetFirstChild("Dialog"));
  std::vector<std::unique_ptr<GBaseControl>> made;
  for (const RoundTripCase& c : kCases) {
    CfgNode cfg;
    std::string text = c.cfg;
    ASSERT_TRUE(cfg.ParseBuffer(text.data(), text.size())) << c.what;
    made.emplace_back(GClassRegistry::Instance().CreateControlFromCfg(&cfg, nullptr));
    ASSERT_NE(made.back(), nullptr) << c.what;
    SaveTree(made.back().get(), root);
  }
  std::unique_ptr<GDialog> dialog(MakeDialog("built"));
  GDialogBuilderNewDataset builder;
  builder.Init(dialog.get(), globals->GetDialogStateFactory(), nullptr, globals->GetLog());
  // BuildFromDataset must return 1, and the dialog takes its name from the Dialog element's Name
  // attribute.
  ASSERT_EQ(builder.BuildFromDataset(file), 1);
  EXPECT_EQ(dialog->GetName(), WString("saved"));
  const std::vector<GBaseControl*>& built = dialog->GetContext()->controls;
  // There must be one built control for each saved one, in saving order.
  ASSERT_EQ(built.size(), made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(built[i]->GetClassId(), made[i]->GetClassId()) << kCases[i].what;
    ASSERT_NE(built[i]->GetAnimator(), nullptr) << kCases[i].what;
    EXPECT_EQ(built[i]->GetAnimator()->GetClassId(), made[i]->GetAnimator()->GetClassId()) << kCases[i].what;
  }
  // The built check box answers a click inside its rectangle.
  GBaseControl* box = built[0];
  // A box built from cfg starts hidden, as the registry test shows, and a hidden box ignores the
  // mouse, so SetNormal must come first.
  box->SetNormal();
  const ORect r = box->GetAnimator()->GetRect();
  EXPECT_EQ(box->IsChecked(), 0);
  // Pressing and releasing one pixel inside the rectangle's corner must check the box.
  box->OnLButtonDown(r.left + 1, r.top + 1);
  box->OnLButtonUp(r.left + 1, r.top + 1);
  EXPECT_EQ(box->IsChecked(), 1);
}

}  // namespace
