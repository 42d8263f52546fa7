/*
 * Loads config files with OCfgDataset and checks several behaviours: children are found in file
 * order, the typed getters and setters work, and saving writes either text with CRLF lines or
 * binary under a nonzero value that the load must repeat. A failed load still leaves a node that
 * answers with defaults. The fixture writes its files into a folder under the temporary directory
 * and removes it after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/OCfgDataset.h"

namespace {

class CfgDatasetFiles : public ::testing::Test {
 protected:
  // The folder name is fixed. Tests in parallel processes still do not collide, because each
  // process gets its own temporary folder before any test runs.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "ld_cfg_dataset_test";
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const char* name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Path(const char* name) { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(CfgDatasetFiles, WalksObjectsInFileOrder) {
  OCfgDataset ds;
  // "0x3" is read as hexadecimal 3, and the "other" object falls outside the walk by name.
  ASSERT_TRUE(ds.Load(Write("a.cfg", "k { n = 1 } k { n = 2 } other { } k { n = 0x3 }").c_str(), 0));
  EXPECT_EQ(ds.GetFirstChild("missing"), nullptr);
  OBaseDataset* c = ds.GetFirstChild("k");
  std::vector<int> seen;
  // GetNextChild with a name moves to the next child of that name only.
  for (; c != nullptr; c = ds.GetNextChild(c, "k")) seen.push_back(c->GetI("n", -1));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  OBaseDataset* child = ds.GetFirstChild("k");
  // A child node cannot load or save a file; only the top dataset does.
  EXPECT_FALSE(child->Load(Path("a.cfg").c_str(), 0));
  EXPECT_FALSE(child->Save(Path("b.cfg").c_str(), 0));
}

TEST_F(CfgDatasetFiles, GettersAndSetters) {
  OCfgDataset ds;
  ASSERT_TRUE(ds.Load(Write("a.cfg", "i = 0x10 f = 2.5 s = text a = [1, x, 3]").c_str(), 0));
  EXPECT_EQ(ds.GetI("i", 0), 16);
  EXPECT_FLOAT_EQ(ds.GetF("f", 0), 2.5f);
  EXPECT_EQ(ds.GetS("s", "").ToUTF8(), "text");
  EXPECT_EQ(ds.GetS("none", "dflt").ToUTF8(), "dflt");
  OVArrayEx<int> ints;
  ints.Add(99);
  // The "x" in the array makes the read fail, and the output is emptied, so the 99 is gone.
  EXPECT_FALSE(ds.GetIArray("a", ints, ","));
  EXPECT_EQ(ints.GetCount(), 0u);
  // Setting an empty array fails.
  EXPECT_FALSE(ds.SetIArray("a", ints, ","));
  ints.Add(4);
  ints.Add(-5);
  EXPECT_TRUE(ds.SetIArray("a", ints, ","));
  OVArrayEx<int> back;
  ASSERT_TRUE(ds.GetIArray("a", back, ","));
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back[1], -5);
  EXPECT_TRUE(ds.SetI("i", 7));
  EXPECT_TRUE(ds.SetF("g", 0.5f));
  EXPECT_TRUE(ds.SetS("s", WString("new")));
  EXPECT_EQ(ds.GetI("i", 0), 7);
  // SetF stores the value as text with six decimals: 0.5 becomes "0.500000".
  EXPECT_STREQ(ds.GetNode()->Get("g", ""), "0.500000");
  EXPECT_EQ(ds.GetS("s", "").ToUTF8(), "new");
}

TEST_F(CfgDatasetFiles, SaveTextAndBinary) {
  OCfgDataset ds;
  ASSERT_TRUE(ds.Load(Write("a.cfg", "b = 2 o { k = v }").c_str(), 0));
  ASSERT_TRUE(ds.Save(Path("out.cfg").c_str(), 0));
  // Top-level pairs are written as "key = value", and an object as "name = {" with its members
  // indented by three spaces. Every line ends in CRLF.
  EXPECT_EQ(Read(Path("out.cfg")), "b = 2\r\no = {\r\n   k = v\r\n}\r\n");
  // Saving into a folder that does not exist fails.
  EXPECT_FALSE(ds.Save(Path("no/such/dir/out.cfg").c_str(), 0));
  ASSERT_TRUE(ds.Save(Path("out.bin").c_str(), 0xC5));
  OCfgDataset bin;
  // The binary file is read back with the same nonzero value it was saved with.
  ASSERT_TRUE(bin.Load(Path("out.bin").c_str(), 0xC5));
  OBaseDataset* o = bin.GetFirstChild("o");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetS("k", "").ToUTF8(), "v");
  OCfgDataset empty;
  // A dataset that was never loaded has nothing to save, so the save fails.
  EXPECT_FALSE(empty.Save(Path("x.cfg").c_str(), 0));
}

TEST_F(CfgDatasetFiles, FailedLoadLeavesAnEmptyNode) {
  OCfgDataset ds;
  EXPECT_FALSE(ds.Load(Path("missing.cfg").c_str(), 0));
  EXPECT_EQ(ds.GetI("a", 5), 5);
  // Even after a failed load the state reads kLoaded, and the getters return their defaults.
  EXPECT_EQ(ds.GetState(), OCfgDataset::kLoaded);
}

}  // namespace
