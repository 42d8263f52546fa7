/*
 * Tests the byte sources and file caches that feed the JPEG decoder, and the JPEG writer.
 * OJpegData serves bytes from a memory block, ODataFileCache keeps numbered "DataN.dat" files from
 * a folder in a fixed number of slots, and TJPEG_Datas opens such a file through its cache and
 * XORs each byte with a key that NextPackKey advances. SaveJpeg output is checked by decoding it
 * with libjpeg. Every test that touches the disk gets its own TempFolder, removed when it goes out
 * of scope.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/JpegStreams.h"
#include "engine/OBitmap.h"
#include "engine/OSysBitmap.h"
#include "engine/ResourcePacks.h"
#include "tests/engine/JpegTestUtil.h"

namespace fs = std::filesystem;

namespace {

class TempFolder {
 public:
  TempFolder() {
    // The run's random seed and the current test's name make the folder distinct per test, so this
    // must be built while a test is running.
    path_ = fs::temp_directory_path() / ("ld_jpeg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that used the same seed.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  std::string path() const { return path_.string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Creates or truncates the file; an empty vector leaves a zero-byte file.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  fs::path path_;
};

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector. The extra parentheses stop the line being
  // parsed as a function declaration.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// end is set to 1 when a read leaves nothing unread, even if bytes were returned, and stays 0 when
// bytes remain.
TEST(OJpegData, ReadsUpToTheEndAndReportsIt) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  OJpegData s;
  uint8_t buffer[4096];
  int end = 0;
  EXPECT_EQ(s.Read(buffer, 4096, &end), 0);  // no data yet
  EXPECT_EQ(end, 1);
  s.SetData(10, bytes.data());
  EXPECT_EQ(s.Read(buffer, 4096, &end), 10);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(buffer[9], 10);
  EXPECT_EQ(s.Read(buffer, 4096, &end), 0);
  EXPECT_EQ(end, 1);
  // Setting the same block again starts reading from its first byte.
  s.SetData(10, bytes.data());
  EXPECT_EQ(s.Read(buffer, 4, &end), 4);
  EXPECT_EQ(end, 0);
}

// With two slots, loading a number that is already loaded returns nullptr, a third number is
// refused, and unloading moves the remaining entry to index 0 with its number, bytes and folder
// intact.
TEST(ODataFileCache, LoadsEachFileOnce) {
  TempFolder dir;
  dir.Write("Data7.dat", {1, 2, 3});
  dir.Write("Data8.dat", {4, 5});
  std::unique_ptr<ODataFileCache> cache(CreateDataFileCache(2));
  size_t size = 0;
  const uint8_t* first = cache->Load(7, &size, dir.path().c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(cache->Load(7, &size, dir.path().c_str()), nullptr);
  EXPECT_EQ(cache->IsLoaded(7, nullptr), 1);
  // An entry loaded from a folder is not found when a different folder is asked for.
  EXPECT_EQ(cache->IsLoaded(7, "A"), 0);
  ASSERT_NE(cache->Load(8, &size, dir.path().c_str()), nullptr);
  EXPECT_EQ(cache->Load(9, &size, dir.path().c_str()), nullptr);  // full
  cache->Unload(7, nullptr);
  ASSERT_EQ(cache->GetCount(), 1);
  EXPECT_EQ(cache->GetEntry(0).number, 8u);
  EXPECT_EQ(cache->GetEntry(0).buffer[1], 5);
  EXPECT_STREQ(cache->GetEntry(0).folder, dir.path().c_str());
}

TEST(ODataFileCache, EntryWithoutFolderIsNotMatchedByFolder) {
  TempFolder dir;
  dir.Write("Data7.dat", {1});
  const fs::path old = fs::current_path();
  // A null folder makes Load read from the current directory, which is restored before the checks.
  fs::current_path(dir.path());
  std::unique_ptr<ODataFileCache> cache(CreateDataFileCache(1));
  size_t size = 0;
  EXPECT_NE(cache->Load(7, &size, nullptr), nullptr);
  fs::current_path(old);
  EXPECT_EQ(cache->IsLoaded(7, nullptr), 1);
  EXPECT_EQ(cache->IsLoaded(7, "A"), 0);
}

// Neither a zero-byte file nor an absent one takes a slot.
TEST(ODataFileCache, EmptyAndMissingFilesAreNotLoaded) {
  TempFolder dir;
  dir.Write("Data1.dat", {});
  std::unique_ptr<ODataFileCache> cache(CreateDataFileCache(1));
  size_t size = 0;
  EXPECT_EQ(cache->Load(1, &size, dir.path().c_str()), nullptr);
  EXPECT_EQ(cache->Load(2, &size, dir.path().c_str()), nullptr);
  EXPECT_EQ(cache->GetCount(), 0);
}

// Splitting eight bytes into reads of 3 and 5 must give the same bytes as one read of 8, so the
// key carries over between Read calls.
TEST(TJPEG_Datas, UnscramblesWithTheRollingKey) {
  TempFolder dir;
  // Scramble a known text with the key rule, starting from an arbitrary key.
  const std::vector<uint8_t> plain = {0xFF, 0xD8, 0xFF, 0xE0, 0x10, 0x20, 0x30, 0x40, 0x50};
  std::vector<uint8_t> stored;
  uint8_t key = 0x33;
  for (uint8_t b : plain) {
    stored.push_back(b ^ key);
    // The key advances once per byte, whatever its value.
    key = NextPackKey(key);
  }
  dir.Write("Data3.dat", stored);
  std::unique_ptr<TJPEG_Datas> s(CreateJpegDatas(1));
  ASSERT_EQ(s->Open(3, dir.path().c_str()), 1);
  uint8_t a[8], b[8];
  int end = 0;
  EXPECT_EQ(s->Read(a, 3, &end), 3);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(s->Read(a + 3, 5, &end), 5);
  // Opening again releases the first copy and starts over with a fresh key.
  ASSERT_EQ(s->Open(3, dir.path().c_str()), 1);
  // Reopening the same number still leaves exactly one cached copy.
  EXPECT_EQ(s->GetCache()->GetCount(), 1);
  EXPECT_EQ(s->Read(b, 8, &end), 8);
  EXPECT_EQ(std::vector<uint8_t>(a, a + 8), std::vector<uint8_t>(plain.begin(), plain.begin() + 8));
  EXPECT_EQ(std::vector<uint8_t>(b, b + 8), std::vector<uint8_t>(plain.begin(), plain.begin() + 8));
  // Close empties the cache and resets the current file number to -1.
  s->Close();
  EXPECT_EQ(s->GetCache()->GetCount(), 0);
  EXPECT_EQ(s->GetCurrentFile(), -1);
}

// Whatever the first stored byte, it reads back as 0xFF; opening a number with no file returns 0.
TEST(TJPEG_Datas, FirstByteAlwaysReadsAsFF) {
  TempFolder dir;
  for (uint8_t first : {0x00, 0x12, 0xFF}) {
    dir.Write("Data1.dat", {first, 0x55});
    std::unique_ptr<TJPEG_Datas> s(CreateJpegDatas(1));
    ASSERT_EQ(s->Open(1, dir.path().c_str()), 1);
    uint8_t b = 0;
    int end = 0;
    EXPECT_EQ(s->Read(&b, 1, &end), 1);
    EXPECT_EQ(b, 0xFF);
  }
  std::unique_ptr<TJPEG_Datas> s(CreateJpegDatas(1));
  EXPECT_EQ(s->Open(99, dir.path().c_str()), 0);
}

TEST(NextPackKey, FollowsTheDoublingRule) {
  // t = 2k; t % 9 == 1 gives t + 1, else t + 2, low 8 bits kept.
  EXPECT_EQ(NextPackKey(5), 11);      // t = 10, 10 % 9 == 1
  EXPECT_EQ(NextPackKey(0), 2);       // t = 0
  EXPECT_EQ(NextPackKey(0x80), 2);    // t = 256, 256 % 9 == 4: 258 & 255
  EXPECT_EQ(NextPackKey(0xFF), 0x00); // t = 510, 510 % 9 == 6: 512 & 255
}

class SaveJpegTest : public ::testing::Test {
 protected:
  TempFolder dir;
};

TEST_F(SaveJpegTest, WritesWhatLibjpegReadsBack) {
  OBitmap* b = CreateBitmap(21, 13, 0, 0);
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 21 * 13; ++i) {
    // The bitmap holds blue, green, red per pixel while libjpeg returns red, green, blue, so
    // pixels[0] is compared with 30.
    b->GetBits()[i * 3 + 0] = 200;  // blue
    b->GetBits()[i * 3 + 1] = 100;
    b->GetBits()[i * 3 + 2] = 30;  // red
  }
  const std::string file = dir.File("a.jpg");
  EXPECT_EQ(SaveJpeg(file.c_str(), b, 90, true), 1);
  delete b;
  const jpegtest::Decoded d = jpegtest::ReferenceDecode(ReadAll(file));
  ASSERT_EQ(d.width, 21);
  ASSERT_EQ(d.height, 13);
  EXPECT_NEAR(d.pixels[0], 30, 3);
  EXPECT_NEAR(d.pixels[1], 100, 3);
  EXPECT_NEAR(d.pixels[2], 200, 3);
}

TEST_F(SaveJpegTest, QualityOutsideRangeMeansHundred) {
  OBitmap* b = CreateBitmap(16, 16, 0, 0);
  const std::vector<uint8_t> pic = jpegtest::MakePicture(16, 16, 3, 9);
  std::copy(pic.begin(), pic.end(), b->GetBits());
  for (const char* name : {"q5.jpg", "q150.jpg", "q100.jpg"}) {
    // Picks the quality from the name: "q5" has '5' at index 1, "q150" has '5' at index 2, and
    // "q100" falls through to 100.
    const int q = name[1] == '5' ? 5 : name[2] == '5' ? 150 : 100;
    EXPECT_EQ(SaveJpeg(dir.File(name).c_str(), b, q, true), 1);
  }
  delete b;
  // Byte-identical files show that 5 and 150 are both encoded exactly as 100.
  EXPECT_EQ(ReadAll(dir.File("q5.jpg")), ReadAll(dir.File("q100.jpg")));
  EXPECT_EQ(ReadAll(dir.File("q150.jpg")), ReadAll(dir.File("q100.jpg")));
}

TEST_F(SaveJpegTest, ReportsFailures) {
  OBitmap* b = CreateBitmap(4, 4, 0, 0);
  // A path inside a folder that does not exist cannot be opened, so SaveJpeg returns 0.
  EXPECT_EQ(SaveJpeg(dir.File("no/such/folder/a.jpg").c_str(), b, 90, true), 0);
  delete b;
  OBitmap* indexed = CreateBitmap(4, 4, 0, 16);
  EXPECT_EQ(SaveJpeg(dir.File("i.jpg").c_str(), indexed, 90, true), 0);
  delete indexed;
}

TEST_F(SaveJpegTest, UsesTheBitmapsRealStride) {
  // A system bitmap of width 5 has rows of 16 bytes, not 15.
  OSysBitmap* sys = CreateSysBitmap(5, 4, 24);
  ASSERT_NE(sys, nullptr);
  {
    OSysBitmapLock lock(*sys);
    // Five pixels of 3 bytes make 15 bytes, padded to a row pitch of 16.
    ASSERT_EQ(sys->GetPitch(), 16);
    // Green pixels; the padding byte of each row is white noise a wrong
    // stride would pull in.
    for (int y = 0; y < 4; ++y) {
      uint8_t* row = sys->GetBits() + y * 16;
      for (int x = 0; x < 5; ++x) {
        row[x * 3 + 0] = 0;
        row[x * 3 + 1] = 200;
        row[x * 3 + 2] = 0;
      }
      row[15] = 255;
    }
    // The bitmap is still locked here, so SaveJpeg reads the rows while they are accessible.
    EXPECT_EQ(SaveJpeg(dir.File("s.jpg").c_str(), sys, 100, true), 1);
  }
  delete sys;
  const jpegtest::Decoded d = jpegtest::ReferenceDecode(ReadAll(dir.File("s.jpg")));
  ASSERT_EQ(d.width, 5);
  for (int i = 0; i < 20; ++i) {
    EXPECT_NEAR(d.pixels[i * 3 + 0], 0, 12) << i;
    EXPECT_NEAR(d.pixels[i * 3 + 1], 200, 12) << i;
    EXPECT_NEAR(d.pixels[i * 3 + 2], 0, 12) << i;
  }
}
