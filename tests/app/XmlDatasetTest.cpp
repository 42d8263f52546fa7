/*
 * Exercises the XML data set: loading from memory and from files, walking child elements and
 * attributes as data sets, typed getters and setters, and the dictionary built on top of it. An
 * OXmlDataset answers getters for its current element, which a GetFirstChild call on it sets. The
 * data sets it hands out for children and attributes are kept and handed out again on later walks.
 * Files pass through a scrambler keyed by a byte, and the dictionary reads its key and value rows
 * once, when it is given a data set.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/OXmlDataset.h"
#include "app/Scrambler.h"
#include "app/WDictionary.h"

namespace {

// The exact size is passed, so the text needs no terminator and may hold more than one top-level
// element.
bool LoadText(OXmlDataset& ds, const std::string& text, uint8_t key = 0) {
  return ds.LoadFromMemory(text.data(), text.size(), key);
}

std::string Utf8(const WString& s) { return s.ToUTF8(); }

TEST(XmlDataset, SeveralTopLevelElements) {
  OXmlDataset ds;
  ASSERT_TRUE(LoadText(ds,
                       "<?xml version=\"1.0\"?>\r\n<Game><Lang Key=\"en\"/></Game>\r\n"
                       "<Lang><Row Key=\"de\" Folder=\"DE\"/><Row Key=\"en\" Folder=\"EN\" Dict=\"d.xml\"/></Lang>\r\n"));
  // The document may have several top-level elements, and the root finds each one by name.
  OBaseDataset* game = ds.GetFirstChild("Game");
  ASSERT_NE(game, nullptr);
  OBaseDataset* lang = game->GetFirstChild("Lang");
  ASSERT_NE(lang, nullptr);
  EXPECT_EQ(Utf8(lang->GetS("Key", "")), "en");
  OBaseDataset* langs = ds.GetFirstChild("Lang");
  ASSERT_NE(langs, nullptr);
  std::string folders;
  // Rows come back in document order.
  for (OBaseDataset* row = langs->GetFirstChild("Row"); row; row = langs->GetNextChild(row, "Row"))
    folders += Utf8(row->GetS("Folder", "")) + ";";
  EXPECT_EQ(folders, "DE;EN;");
}

TEST(XmlDataset, RootAnswersForItsFirstElement) {
  OXmlDataset ds;
  ASSERT_TRUE(LoadText(ds, "<Options Lang=\"ru\" Size=\"0x10\"/>"));
  // Before any GetFirstChild call the root has no current element and returns the default.
  EXPECT_EQ(Utf8(ds.GetS("Lang", "none")), "none");
  OBaseDataset* first = ds.GetFirstChild(nullptr);
  ASSERT_NE(first, nullptr);
  // GetFirstChild(nullptr) on the root makes its first element the one the root answers for.
  EXPECT_EQ(Utf8(ds.GetS("Lang", "")), "ru");
  // A value written as 0x10 is read as hex, giving 16.
  EXPECT_EQ(ds.GetI("Size", 0), 16);
  EXPECT_EQ(Utf8(ds.GetName()), "Options");
}

// A named walk steps over text and comments but ends at the first sibling
// element of another name; it does not look further for one of the same name.
TEST(XmlDataset, NamedWalkEndsAtASiblingOfAnotherName) {
  OXmlDataset ds;
  ASSERT_TRUE(LoadText(ds, "<D><Row n=\"1\"/><!-- c --><Row n=\"2\"/>text<Other/><Row n=\"3\"/></D>"));
  OBaseDataset* d = ds.GetFirstChild("D");
  ASSERT_NE(d, nullptr);
  std::vector<int> seen;
  // The named walk stops at Other, so Row 3 is never reached.
  for (OBaseDataset* r = d->GetFirstChild("Row"); r; r = d->GetNextChild(r, "Row")) seen.push_back(r->GetI("n", 0));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  int any = 0;
  // The unnamed walk counts the four elements and skips the comment and the text.
  for (OBaseDataset* r = d->GetFirstChild(nullptr); r; r = d->GetNextChild(r, nullptr)) ++any;
  EXPECT_EQ(any, 4);
  // A null or non-child starting point ends the walk.
  EXPECT_EQ(d->GetNextChild(nullptr, "Row"), nullptr);
  EXPECT_EQ(d->GetNextChild(d, "Row"), nullptr);
  EXPECT_EQ(d->GetFirstChild("Missing"), nullptr);
}

// Looking rows up again and again (the bonus texts do it on every hint) hands
// out the same data sets instead of piling new ones up until the next load.
TEST(XmlDataset, WalkingTheRowsAgainHandsOutTheSameDataSets) {
  OXmlDataset ds;
  ASSERT_TRUE(LoadText(ds, "<D a=\"1\" b=\"2\"><Row n=\"1\"/><Row n=\"2\"/><Row n=\"3\"/></D>"));
  OBaseDataset* d = ds.GetFirstChild("D");
  ASSERT_NE(d, nullptr);
  const auto walk = [&] {
    std::vector<OBaseDataset*> seen;
    for (OBaseDataset* r = d->GetFirstChild("Row"); r; r = d->GetNextChild(r, "Row")) seen.push_back(r);
    for (OBaseDataset* a = d->GetFirstAttribute(); a; a = d->GetNextAttribute(a)) seen.push_back(a);
    return seen;
  };
  const std::vector<OBaseDataset*> first = walk();
  ASSERT_EQ(first.size(), 5u);
  // A hundred more walks must return the very same pointers as the first, in the same order: the
  // three rows, then attributes a and b.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(walk(), first);
  // Asking the root for D again also returns the same data set.
  EXPECT_EQ(ds.GetFirstChild("D"), d);
  EXPECT_EQ(first[1]->GetI("n", 0), 2);
  EXPECT_EQ(Utf8(first[4]->GetName()), "b");
}

TEST(XmlDataset, NamedGetters) {
  OXmlDataset ds;
  ASSERT_TRUE(LoadText(ds,
                       "<E h=\"0x1F\" d=\"31\" m=\"12abc\" e=\"\" f=\"2.5\" u=\"\xd0\x9f\xd1\x80\" "
                       "a=\"1, 2,,3\" fa=\"0.5;1.5\" crlf=\"one\r\ntwo\"/>"));
  // The result is not needed here: the call itself makes ds answer for E.
  ds.GetFirstChild("E");
  // "0x1F" is read as hex and "12abc" by its leading digits. An empty or missing attribute gives
  // the default.
  EXPECT_EQ(ds.GetI("h", 0), 31);
  EXPECT_EQ(ds.GetI("d", 0), 31);
  EXPECT_EQ(ds.GetI("m", 0), 12);
  EXPECT_EQ(ds.GetI("e", 5), 5);
  EXPECT_EQ(ds.GetI("missing", 6), 6);
  EXPECT_FLOAT_EQ(ds.GetF("f", 0), 2.5f);
  EXPECT_FLOAT_EQ(ds.GetF("missing", 1.25f), 1.25f);
  EXPECT_TRUE(ds.GetS("missing", "").IsEmpty());
  WString u = ds.GetS("u", "");
  // The UTF-8 bytes decode to two UTF-16 units, the first being U+041F as checked below.
  ASSERT_EQ(u.GetLength(), 2);
  EXPECT_EQ(u[0], u'\u041f');
  // The carriage return and line feed in the attribute survive unchanged.
  EXPECT_EQ(Utf8(ds.GetS("crlf", "")), "one\r\ntwo");
  OVArrayEx<int> ints;
  // Each character of the separator string splits, and the empty piece between the two commas is
  // skipped, giving 1, 2, 3.
  ASSERT_TRUE(ds.GetIArray("a", ints, ", "));
  ASSERT_EQ(ints.GetCount(), 3u);
  EXPECT_EQ(ints[2], 3);
  // An empty attribute yields false, not an empty array.
  EXPECT_FALSE(ds.GetIArray("e", ints, ","));
  OVArrayEx<float> floats;
  ASSERT_TRUE(ds.GetFArray("fa", floats, ";"));
  ASSERT_EQ(floats.GetCount(), 2u);
  EXPECT_FLOAT_EQ(floats[1], 1.5f);
}

TEST(XmlDataset, LongArraysHaveNoFixedLimit) {
  OXmlDataset ds;
  ASSERT_TRUE(LoadText(ds, "<E/>"));
  OBaseDataset* e = ds.GetFirstChild("E");
  OVArrayEx<int> many;
  for (int i = 0; i < 2000; ++i) many.Add(i * 1000);
  // 2000 values of up to seven digits each are written to an attribute and to the element text,
  // then read back whole.
  ASSERT_TRUE(e->SetIArray("a", many, ","));
  ASSERT_TRUE(e->SetValueIArray(many, " "));
  OVArrayEx<int> back;
  ASSERT_TRUE(e->GetIArray("a", back, ","));
  ASSERT_EQ(back.GetCount(), 2000u);
  EXPECT_EQ(back[1999], 1999000);
  OVArrayEx<int> text;
  ASSERT_TRUE(e->GetValueIArray(text, " "));
  EXPECT_EQ(text.GetCount(), 2000u);
}

TEST(XmlDataset, OwnValuesAttributesAndSetters) {
  OXmlDataset ds;
  ASSERT_TRUE(LoadText(ds, "<E a=\"1\" b=\"x\">42</E>"));
  OBaseDataset* e = ds.GetFirstChild("E");
  // The element's own text is its value, read here as an int and as a string.
  EXPECT_EQ(e->GetValueI(0), 42);
  EXPECT_EQ(Utf8(e->GetValueS("")), "42");
  std::string names;
  // Attributes are walked as data sets whose name is the attribute name and whose value is its
  // text.
  for (OBaseDataset* a = e->GetFirstAttribute(); a; a = e->GetNextAttribute(a))
    names += Utf8(a->GetName()) + "=" + Utf8(a->GetValueS("")) + ";";
  EXPECT_EQ(names, "a=1;b=x;");
  // The 8-bit é becomes one UTF-16 unit.
  EXPECT_TRUE(e->SetValueS(WString("\xe9")));
  EXPECT_EQ(e->GetValueS("").GetLength(), 1);
  EXPECT_TRUE(e->SetF("f", 0.5f));
  EXPECT_TRUE(e->SetI("i", -3));
  EXPECT_TRUE(e->SetS("s", WString("t")));
  EXPECT_EQ(e->GetI("i", 0), -3);
  EXPECT_FLOAT_EQ(e->GetF("f", 0), 0.5f);
  EXPECT_EQ(Utf8(e->GetS("s", "")), "t");
  OXmlDataset empty;
  // A data set with no document refuses setters, and its getters fall back to their defaults.
  EXPECT_FALSE(empty.SetI("i", 1));
  EXPECT_FALSE(empty.SetValueI(1));
  EXPECT_EQ(empty.GetValueI(7), 7);
}

TEST(XmlDataset, AddChildren) {
  OXmlDataset ds;
  ASSERT_TRUE(LoadText(ds, "<Top><B/></Top>"));
  OBaseDataset* top = ds.GetFirstChild("Top");
  OBaseDataset* b = top->GetFirstChild("B");
  auto* xtop = static_cast<OXmlDataset*>(top);
  ASSERT_NE(xtop->AddChild(WString("C")), nullptr);
  // AddChildBefore puts A ahead of B, while AddChild appends C after it.
  ASSERT_NE(xtop->AddChildBefore(b, WString("A")), nullptr);
  std::string order;
  for (OBaseDataset* c = top->GetFirstChild(nullptr); c; c = top->GetNextChild(c, nullptr)) order += Utf8(c->GetName());
  EXPECT_EQ(order, "ABC");
}

TEST(XmlDataset, ParseErrorsLeaveNoDocument) {
  OXmlDataset ds;
  // A mismatched closing tag fails the load and leaves no document behind.
  EXPECT_FALSE(LoadText(ds, "<a><b></a>"));
  EXPECT_EQ(ds.GetDocument(), nullptr);
  EXPECT_FALSE(LoadText(ds, ""));
  // Parse reads text from a WString and still works after the failed loads.
  EXPECT_TRUE(ds.Parse(WString("<a x=\"1\"/>")));
  EXPECT_NE(ds.GetFirstChild("a"), nullptr);
}

class XmlFiles : public ::testing::Test {
 protected:
  // Each test gets a fresh folder under the system temporary folder and runs inside it, so plain
  // relative names land there.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "ld_xml_test";
  std::filesystem::path oldCwd_;
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // The working folder is restored first, so the removal does not take away the folder the
    // process stands in.
    std::filesystem::current_path(oldCwd_);
    std::filesystem::remove_all(dir_);
  }
  static void Write(const char* name, std::string bytes, int key = 0) {
    // A nonzero key transforms the bytes in place before writing. This produces the file that Load
    // with the same key reads back.
    if (key) UnscrambleBytes(bytes.data(), nullptr, bytes.size(), key);
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(XmlFiles, ScrambledLoadAndSave) {
  Write("opts.xml", "<Game Lang=\"en\"/>", 0xC5);
  OXmlDataset ds;
  ASSERT_TRUE(ds.Load("opts.xml", 0xC5));
  ds.GetFirstChild(nullptr);
  EXPECT_EQ(Utf8(ds.GetS("Lang", "")), "en");
  OXmlDataset wrong;
  // A wrong key fails the load and leaves no document.
  EXPECT_FALSE(wrong.Load("opts.xml", 0x11));
  EXPECT_EQ(wrong.GetDocument(), nullptr);
  EXPECT_FALSE(wrong.Load("missing.xml", 0));
  // Saving a data set that never loaded anything fails.
  EXPECT_FALSE(wrong.Save("x.xml", 0));

  ASSERT_TRUE(ds.Save("plain.xml", 0));
  EXPECT_NE(Read("plain.xml").find("Lang=\"en\""), std::string::npos);
  ASSERT_TRUE(ds.Save("again.xml", 0x33));
  // With a key, the saved file no longer holds the attribute name as text.
  EXPECT_EQ(Read("again.xml").find("Lang"), std::string::npos);
  OXmlDataset back;
  ASSERT_TRUE(back.Load("again.xml", 0x33));
  back.GetFirstChild("Game");
  EXPECT_EQ(Utf8(back.GetS("Lang", "")), "en");
  // An unwritable path fails both with and without a key.
  EXPECT_FALSE(ds.Save("no/such/dir/x.xml", 0));
  EXPECT_FALSE(ds.Save("no/such/dir/x.xml", 0x33));
}

TEST_F(XmlFiles, ScrambledDocumentHelpersWriteNoPlainCopy) {
  TiXmlDocument doc;
  doc.Parse("<Secret v=\"1\"/>");
  ASSERT_TRUE(SaveXmlScrambled(doc, "s.xml", 0xC5));
  // Scrambled saving must not leave a plain-text copy in the working folder.
  EXPECT_FALSE(std::filesystem::exists("debug.txt"));
  EXPECT_EQ(Read("s.xml").find("Secret"), std::string::npos);
  TiXmlDocument back;
  ASSERT_TRUE(LoadXmlScrambled(back, "s.xml", 0xC5));
  ASSERT_NE(back.FirstChildElement("Secret"), nullptr);
}

// ---- the dictionary ----

class CountingXml : public OXmlDataset {
 public:
  // Counts calls, so a test can show that the dictionary walks its data set only when the data set
  // is given.
  int firstChildCalls = 0;
  OBaseDataset* GetFirstChild(const char* name) override {
    ++firstChildCalls;
    return OXmlDataset::GetFirstChild(name);
  }
};

// The table covers a duplicate key, a non-Row element, a value with CR LF and a row without a
// value.
const char kDictionary[] =
    "<Dictionary>"
    "<Row Key=\"Play\" Value=\"Spielen\"/>"
    "<Row Key=\"Play\" Value=\"Second\"/>"
    "<Note Key=\"Hidden\" Value=\"no\"/>"
    "<Row Key=\"Two\" Value=\"line one\r\nline two\r\n\"/>"
    "<Row Key=\"Empty\"/>"
    "</Dictionary>";

TEST(Dictionary, LooksUpKeysOnce) {
  OXmlDataset file;
  ASSERT_TRUE(file.LoadFromMemory(kDictionary, sizeof(kDictionary) - 1, 0));
  auto* node = static_cast<OXmlDataset*>(file.GetFirstChild("Dictionary"));
  ASSERT_NE(node, nullptr);
  WDictionary dict;
  EXPECT_EQ(Utf8(dict.GetText(WString("Play"))), "Play");
  // SetDataset returns 1. Before it is called, GetText echoes the key.
  EXPECT_EQ(dict.SetDataset(node), 1);
  // The first of two rows with the same key wins. Keys are case-sensitive, so "play" falls back to
  // itself.
  EXPECT_EQ(Utf8(dict.GetText(WString("Play"))), "Spielen");
  EXPECT_EQ(Utf8(dict.GetText(WString("play"))), "play");
  // Only Row elements are read, so Hidden is unknown and is echoed back.
  EXPECT_EQ(Utf8(dict.GetText(WString("Hidden"))), "Hidden");
  // Each CR LF in a value becomes a backslash followed by n.
  EXPECT_EQ(Utf8(dict.GetText(WString("Two"))), "line one\\nline two\\n");
  // A row without a Value gives empty text, not the key.
  EXPECT_TRUE(dict.GetText(WString("Empty")).IsEmpty());
}

TEST(Dictionary, LookupsDoNotWalkTheDataSet) {
  const std::string text = "<Row Key=\"A\" Value=\"B\"/>";
  CountingXml xml;
  ASSERT_TRUE(xml.LoadFromMemory(text.data(), text.size(), 0));
  WDictionary dict;
  dict.SetDataset(&xml);
  // SetDataset walks once, and the ten lookups that follow add no calls.
  EXPECT_EQ(xml.firstChildCalls, 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Utf8(dict.GetText(WString("A"))), "B");
  EXPECT_EQ(xml.firstChildCalls, 1);
}

}  // namespace
