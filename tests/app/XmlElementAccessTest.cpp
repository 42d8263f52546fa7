// The element accessor: the XML data set's reading rules as free-standing
// calls over one TinyXML element, its own or one passed in.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

#include "app/OXmlElementAccess.h"

namespace {

// Parses one document for each test and points e and other at its two elements. e carries every
// attribute form the getters handle, and its text holds numbers separated by a space and a tab.
class XmlElementAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.Parse("<R><E Hex=\"0x1F\" Dec=\"31\" Mixed=\"12abc\" Empty=\"\" F=\"2.5\" U=\"\xC3\xA9t\xC3\xA9\" "
              "L=\"1, 2,3\">4 5\t6</E><Other N=\"7\">1.5,2.5</Other></R>");
    ASSERT_FALSE(doc.Error());
    e = doc.RootElement()->FirstChildElement("E");
    other = doc.RootElement()->FirstChildElement("Other");
  }
  TiXmlDocument doc;
  TiXmlElement* e = nullptr;
  TiXmlElement* other = nullptr;
};

TEST_F(XmlElementAccessTest, AttributeGettersFollowTheDataSetRules) {
  OXmlElementAccess a(e);
  struct Case {
    const char* name;
    int integer;
  };
  // As in the data set, hex and decimal both give 31, "12abc" gives 12, and an empty or absent
  // attribute gives the default.
  for (const Case& c : {Case{"Hex", 31}, Case{"Dec", 31}, Case{"Mixed", 12}, Case{"Empty", -1}, Case{"None", -1}})
    EXPECT_EQ(a.GetI(c.name, -1), c.integer) << c.name;
  EXPECT_FLOAT_EQ(a.GetF("F", 0), 2.5f);
  EXPECT_DOUBLE_EQ(a.GetD("F", 0), 2.5);
  EXPECT_DOUBLE_EQ(a.GetD("None", 9.25), 9.25);
  EXPECT_EQ(a.GetS("U", "").ToUTF8(), "\xC3\xA9t\xC3\xA9");
  // An empty attribute string also yields the default.
  EXPECT_EQ(a.GetS("Empty", "dflt").ToUTF8(), "dflt");
  OVArrayEx<int> ints;
  // The separator string " ," splits on either character.
  ASSERT_TRUE(a.GetIArray("L", ints, " ,"));
  ASSERT_EQ(ints.GetCount(), 3u);
  EXPECT_EQ(ints[2], 3);
  EXPECT_FALSE(a.GetIArray("Empty", ints, ","));
}

TEST_F(XmlElementAccessTest, ElementTextAsNumbersAndArrays) {
  OXmlElementAccess a(e);
  OVArrayEx<int> ints;
  ASSERT_TRUE(a.GetValueIArray(ints, " \t"));
  ASSERT_EQ(ints.GetCount(), 3u);
  EXPECT_EQ(ints[0], 4);
  EXPECT_EQ(ints[2], 6);
  OVArrayEx<float> floats;
  // Another element passed in takes the place of the current one.
  ASSERT_TRUE(a.GetValueFArray(floats, ",", other));
  ASSERT_EQ(floats.GetCount(), 2u);
  EXPECT_FLOAT_EQ(floats[1], 2.5f);
  // The optional element argument works for attributes too and leaves the current element
  // unchanged, as GetValueI and GetElement show.
  EXPECT_EQ(a.GetI("N", 0, other), 7);
  EXPECT_EQ(a.GetValueI(0), 4);
  EXPECT_EQ(a.GetElement(), e);
}

TEST_F(XmlElementAccessTest, SettersWriteWhatTheGettersReadBack) {
  // An accessor with no element refuses setters and returns defaults.
  OXmlElementAccess a;
  EXPECT_FALSE(a.SetI("X", 1));
  EXPECT_FALSE(a.SetValueI(1));
  EXPECT_EQ(a.GetI("Hex", -1), -1);
  EXPECT_EQ(a.GetValueS("none").ToUTF8(), "none");
  a.SetElement(other);
  // A null attribute name is refused.
  EXPECT_FALSE(a.SetS(nullptr, WString("x")));
  ASSERT_TRUE(a.SetI("I", -12));
  ASSERT_TRUE(a.SetD("D", 0.125));
  ASSERT_TRUE(a.SetF("F", 1.5f));
  ASSERT_TRUE(a.SetS("S", WString("\xE9")));  // the system code page's e acute
  OVArrayEx<int> list;
  list.Add(3);
  list.Add(-4);
  ASSERT_TRUE(a.SetIArray("L", list, ";"));
  EXPECT_EQ(a.GetI("I", 0), -12);
  EXPECT_DOUBLE_EQ(a.GetD("D", 0), 0.125);
  EXPECT_FLOAT_EQ(a.GetF("F", 0), 1.5f);
  // The 8-bit é is stored as UTF-8, so it reads back as C3 A9.
  EXPECT_EQ(a.GetS("S", "").ToUTF8(), "\xC3\xA9");
  EXPECT_STREQ(other->Attribute("L"), "3;-4");
  // The element's value is its text, kept before any child elements.
  ASSERT_TRUE(a.SetValueIArray(list, ","));
  EXPECT_STREQ(other->GetText(), "3,-4");
  // Writing to a passed-in element leaves other as the current element, which SetValueF then
  // changes.
  ASSERT_TRUE(a.SetValueS(WString("word"), e));
  EXPECT_EQ(a.GetValueS("", e).ToUTF8(), "word");
  ASSERT_TRUE(a.SetValueF(0.5f));
  EXPECT_FLOAT_EQ(a.GetValueF(0), 0.5f);
}

}  // namespace
