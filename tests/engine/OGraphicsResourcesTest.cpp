#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "tests/FifoFiles.h"
#include "tests/engine/PictureFixture.h"

using namespace picturetest;

namespace {

// Byte offset of every entry of a data file, by name.
std::map<std::string, size_t> EntryOffsets(const std::vector<uint8_t>& f) {
  std::map<std::string, size_t> out;
  size_t pos = 0;
  while (pos + 30 <= f.size()) {
    const int kind = f[pos];
    const size_t w = f[pos + 2] | (f[pos + 3] << 8), h = f[pos + 4] | (f[pos + 5] << 8);
    out[reinterpret_cast<const char*>(&f[pos + 10])] = pos;
    size_t data, odd;
    if (kind == 22 || kind == 23) {
      const size_t l = f[pos + 30] | (f[pos + 31] << 8) | (f[pos + 32] << 16) | (size_t(f[pos + 33]) << 24);
      data = 4 + l;
      odd = l & 1;
    } else if (kind >= 16 && kind <= 20) {
      data = (f[pos + 30] | (f[pos + 31] << 8)) + w * h;
      odd = (w * h) & 1;
    } else {
      data = (kind <= 11 || kind == 13 ? 3 : 1) * w * h;
      odd = (w * h) & 1;
    }
    pos += 30 + data + odd;
  }
  return out;
}

void Put32At(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class StoreTest : public PictureTest {
 protected:
  std::unique_ptr<OGraphicsResources> Load(const std::string& folder, int memCount = 5, int loadCount = 0) {
    auto store = std::make_unique<OGraphicsResources>();
    store->Init(folder.c_str(), memCount, loadCount);
    return store;
  }
  // The builder's store with one file replaced, loaded afresh.
  std::unique_ptr<OGraphicsResources> LoadWithOneFile(const std::string& folder, const std::string& file,
                                                      const std::vector<uint8_t>& bytes) {
    std::filesystem::copy(BuilderFolder(), folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    WriteAll(folder + "/" + file, bytes);
    alerts.clear();
    exits.clear();
    return Load(folder);
  }
  OBitmap* Named(OGraphicsResources& s, const char* name) { return s.GetBitmap(s.FindBitmap(name, 0, -1)); }
};

}  // namespace

TEST_F(StoreTest, EveryStoredKindLoadsByName) {
  auto store = Load(BuilderFolder());
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(store->GetErrorCount(), 0) << store->GetLastError();
  struct Expect {
    const char* name;
    int kind, width, height;
  };
  const Expect table[] = {
      {"CURSOR", 2, 32, 32},         {"CURSOR_SHADOW", 14, 32, 32},      {"LOGO_PLAIN", 0, 120, 61},
      {"STAR_KEYED", 1, 31, 31},     {"ORB_MASKED", 2, 40, 40},          {"GLOW_ALPHA", 14, 48, 48},
      {"MOON_GREY", 12, 37, 37},     {"TILE_INDEXED", 16, 32, 32},       {"GEM_INDEXED_KEYED", 18, 33, 33},
      {"BADGE_INDEXED_MASK", 20, 30, 30}, {"SKY_JPEG", 0, 160, 120},   {"LANTERN_JPEG", 2, 48, 64},
  };
  for (const Expect& e : table) {
    const OBitmap* b = Named(*store, e.name);
    ASSERT_NE(b, nullptr) << e.name;
    EXPECT_EQ(b->kind, e.kind) << e.name;
    EXPECT_EQ(b->width, e.width) << e.name;
    EXPECT_EQ(b->height, e.height) << e.name;
  }
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(Named(*store, "STAR_KEYED")->value, 0xFF00FFu);
  // The cursor's alpha plane is the plane of the record before it; record 5 (a
  // three-byte kind without a bitmap of its own) gives the orb its alpha.
  EXPECT_EQ(Named(*store, "CURSOR")->alphaPlane, store->GetPlane(0));
  EXPECT_EQ(Named(*store, "ORB_MASKED")->alphaPlane, store->GetPlane(5));
  EXPECT_EQ(store->GetPlane(0)->useCount, 2);
  // The cursor's tip is drawn, its far corner is transparent.
  EXPECT_EQ(Named(*store, "CURSOR")->GetAlpha()[12 * 32 + 4], 0);
  EXPECT_EQ(Named(*store, "CURSOR")->GetAlpha()[31 * 32 + 31], 255);
}

TEST_F(StoreTest, JpegEntriesDecodeToTheirPictures) {
  auto store = Load(BuilderFolder());
  const OBitmap* sky = Named(*store, "SKY_JPEG");
  ASSERT_NE(sky, nullptr);
  // The builder cut it from the dusk background at (400, 300).
  const std::vector<uint8_t> tga = ReadAll(BuilderFolder() + "/Data0.dat");
  long total = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160 * 3; ++x)
      total += std::abs(sky->GetBits()[y * 480 + x] - tga[18 + ((y + 300) * 800 + 400) * 3 + x]);
  EXPECT_LT(total / (120.0 * 480), 3.0);
  const OBitmap* lantern = Named(*store, "LANTERN_JPEG");
  EXPECT_EQ(lantern->GetAlpha()[0], 255);  // a corner outside the glow
}

TEST_F(StoreTest, TableSizesFollowTheCounts) {
  auto store = Load(BuilderFolder(), 5, 0);
  EXPECT_EQ(store->GetRecordCount(), 37);
  EXPECT_EQ(store->GetStoredCount(), 23);  // every record but the fourteen kind-15 planes
  auto big = Load(BuilderFolder(), 5, 4100);
  EXPECT_EQ(big->GetRecordCount(), 8200);
  EXPECT_GE(big->GetStoredCount(), 4100);
  EXPECT_EQ(big->GetStoredCount(), 8186);  // the unfilled records count as empty pictures
  EXPECT_NE(big->GetBitmap(8184), nullptr);
  EXPECT_EQ(big->GetBitmap(8185), nullptr);  // the kind-3 record counts but makes none
  EXPECT_EQ(big->GetBitmap(8186 + 5), nullptr);
  EXPECT_EQ(big->GetBitmap(-1), nullptr);
  EXPECT_EQ(big->FindBitmap("CURSOR", 0, -1), store->FindBitmap("CURSOR", 0, -1));
}

TEST_F(StoreTest, FindBitmapIsExactAndReportsMisses) {
  auto store = Load(BuilderFolder());
  const int cursor = store->FindBitmap("CURSOR", 0, -1);
  EXPECT_GE(cursor, 0);
  EXPECT_EQ(store->FindBitmap("cursor", 0, -1), -1);
  EXPECT_EQ(store->FindBitmap("CURSOR", cursor + 1, -1), -1);
  EXPECT_EQ(store->FindBitmap("CURSOR", 0, cursor), -1);
  ASSERT_EQ(alerts.size(), 3u);
  EXPECT_EQ(alerts[0], "Cannot find bitmap cursor");
}

TEST_F(StoreTest, MissingFilesEndTheProgram) {
  const std::string missing = (temp / "nothing").string();
  platform::ShowCursor(false);  // as over the game's window
  Load(missing);
  EXPECT_EQ(platform::headless::CursorCounter(), 0);  // shown again for the box
  ASSERT_EQ(exits, std::vector<int>{255});
  EXPECT_EQ(alerts, std::vector<std::string>{"The data folder " + missing + " is missing! Please reinstall."});

  // A folder named as the game names it, from the current folder, with
  // Windows separators: the message gives the whole path, with "/".
  alerts.clear();
  exits.clear();
  std::filesystem::create_directories(temp / "data" / "800x600");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(temp / "data");
  const std::string data = std::filesystem::current_path().string();
  Load("800x600\\GAME");
  Load("800x600");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(alerts, (std::vector<std::string>{"The data folder " + data + "/800x600/GAME is missing! Please reinstall.",
                                              data + "/800x600/bmst.bin not found!"}));

  alerts.clear();
  exits.clear();
  const std::string folder = CopyOfBuilderFolder();
  std::filesystem::remove(folder + "/bmdt1.bin");
  auto store = Load(folder);
  EXPECT_EQ(exits, std::vector<int>{255});
  // The data file count comes from bmst.bin, which the message names too.
  EXPECT_EQ(alerts, std::vector<std::string>{"Cannot open file " + folder + "/bmdt1.bin (listed by " + folder +
                                             "/bmst.bin)"});
}

// A directory file that is there and cannot be read is named with what is
// wrong with it; "not found!" is for one that is not there.
TEST_F(StoreTest, AnUnreadableDirectoryFileSaysWhatIsWrongWithIt) {
  struct Case {
    const char* says;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {" not found!", [](const std::string&) {}},
      {" is a folder, not a file! Please reinstall.",
       [](const std::string& f) { ld_test::MakeSpecialFile(f, ld_test::SpecialFile::Folder); }},
      {" is not a regular file! Please reinstall.",
       [](const std::string& f) { ld_test::MakeSpecialFile(f, ld_test::SpecialFile::Fifo); }},
      {" is too large! Please reinstall.",
       [](const std::string& f) { ld_test::MakeSpecialFile(f, ld_test::SpecialFile::Oversized, uint64_t{1} << 31); }},
      {" is empty! Please reinstall.", [](const std::string& f) { WriteAll(f, {}); }},
      {" is too short! Please reinstall.", [](const std::string& f) { WriteAll(f, {1, 0}); }},
  };
  const std::string folder = CopyOfBuilderFolder();
  const std::string file = folder + "/bmst.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::filesystem::remove_all(file);
    c.make(file);
    alerts.clear();
    exits.clear();
    Load(folder);
    EXPECT_EQ(exits, std::vector<int>{255});
    EXPECT_EQ(alerts, std::vector<std::string>{file + c.says});
  }
}

TEST_F(StoreTest, DamagedStoresStopWithAnError) {
  const std::string folder = CopyOfBuilderFolder();
  const std::vector<uint8_t> file0 = ReadAll(folder + "/bmdt0.bin");
  const std::vector<uint8_t> file1 = ReadAll(folder + "/bmdt1.bin");
  const std::vector<uint8_t> directory = ReadAll(folder + "/bmst.bin");
  const auto at1 = EntryOffsets(file1);
  struct Case {
    const char* name;
    std::string file;
    std::vector<uint8_t> bytes;
    int code;
    std::string alert;
  };
  std::vector<Case> cases;
  cases.push_back({"cut in an entry", "bmdt1.bin", std::vector<uint8_t>(file1.begin(), file1.begin() + 700), 255,
                   "Damaged file " + folder + "/bmdt1.bin"});
  cases.push_back({"cut in a header", "bmdt0.bin", std::vector<uint8_t>(file0.begin(), file0.begin() + 20), 255,
                   "Damaged file " + folder + "/bmdt0.bin"});
  std::vector<uint8_t> fewer = directory;
  fewer[2] = 5;
  fewer[3] = 0;
  const std::string counts = folder + "/bmst.bin";
  cases.push_back({"more entries than records", "bmst.bin", fewer, 255,
                   "Damaged file " + folder + "/bmdt0.bin (more pictures than " + counts + " announces)"});
  std::vector<uint8_t> wrongKind = file0;
  wrongKind[EntryOffsets(file0).at("LOGO_PLAIN")] = 14;  // read as one byte per pixel, the rest misread
  cases.push_back({"wrong kind", "bmdt0.bin", wrongKind, 255, "Damaged file " + folder + "/bmdt0.bin"});
  std::vector<uint8_t> big = file1;
  Put32At(big, at1.at("SKY_JPEG") + 30, 1048577);
  cases.push_back({"JPEG too big", "bmdt1.bin", big, 100, "Jpeg data too big!"});
  std::vector<uint8_t> huge = file1;
  Put32At(huge, at1.at("SKY_JPEG") + 30, 0xFFFFFFF0u);  // a length that must not turn negative
  cases.push_back({"JPEG length with the top bit set", "bmdt1.bin", huge, 100, "Jpeg data too big!"});
  for (const Case& c : cases) {
    auto store = LoadWithOneFile(folder, c.file, c.bytes);
    EXPECT_EQ(exits, std::vector<int>{c.code}) << c.name;
    EXPECT_EQ(alerts, std::vector<std::string>{c.alert}) << c.name;
  }
}

// A store that holds fewer pictures than bmst.bin announces still loads: the
// missing ones are empty pictures, and the log names the file that lost them.
TEST_F(StoreTest, MissingPicturesAreLeftEmptyAndLogged) {
  const std::string folder = CopyOfBuilderFolder();
  const std::string counts = folder + "/bmst.bin";
  // The store's last data file: its pictures are the ones a short store lacks.
  int lastFile = 0;
  while (std::filesystem::exists(folder + "/bmdt" + std::to_string(lastFile + 1) + ".bin")) ++lastFile;
  const std::string last = "bmdt" + std::to_string(lastFile) + ".bin";
  const std::vector<uint8_t> file1 = ReadAll(folder + "/" + last);
  std::vector<uint8_t> more = ReadAll(folder + "/bmst.bin");
  more[2] = static_cast<uint8_t>(more[2] + 1);
  if (more[2] == 0) ++more[3];
  struct Case {
    const char* name;
    std::string file;
    std::vector<uint8_t> bytes;
    int missing;
    std::string damaged;
  };
  const Case cases[] = {
      {"one more record announced", "bmst.bin", more, 1, folder + "/" + last},
      {"an emptied data file", last, {}, static_cast<int>(EntryOffsets(file1).size()), folder + "/" + last},
  };
  for (const Case& c : cases) {
    auto store = LoadWithOneFile(folder, c.file, c.bytes);
    EXPECT_TRUE(exits.empty()) << c.name;
    EXPECT_TRUE(alerts.empty()) << c.name;
    EXPECT_EQ(store->GetErrorCount(), 1) << c.name;
    EXPECT_EQ(store->GetLastError(), "Damaged file " + c.damaged + " (fewer pictures than " + counts + " announces; " +
                                         std::to_string(c.missing) + " left empty)")
        << c.name;
    EXPECT_NE(Named(*store, "CURSOR"), nullptr) << c.name;  // the first file is whole
    int empty = 0;
    for (int i = 0; i < store->GetStoredCount(); ++i) {
      const OBitmap* b = store->GetBitmap(i);
      empty += b && b->width == 0 && b->height == 0 && b->name[0] == 0;
    }
    EXPECT_EQ(empty, c.missing) << c.name;
  }
}

TEST_F(StoreTest, AShortPaletteHeaderIsRefused) {
  const std::string folder = CopyOfBuilderFolder();
  for (const char* file : {"bmdt0.bin", "bmdt1.bin"}) {
    std::vector<uint8_t> f = ReadAll(folder + "/" + file);
    const auto at = EntryOffsets(f);
    if (!at.count("TILE_INDEXED")) continue;
    // The header keeps its length word and two palette bytes; the rest of the entry follows as before.
    const size_t e = at.at("TILE_INDEXED") + 30;
    ASSERT_EQ(f[e] | (f[e + 1] << 8), 770);
    f[e] = 4;
    f[e + 1] = 0;
    f.erase(f.begin() + static_cast<long>(e + 4), f.begin() + static_cast<long>(e + 770));
    WriteAll(folder + "/" + file, f);
  }
  auto store = Load(folder);
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(store->GetErrorCount(), 1);
  EXPECT_NE(store->GetLastError().find("Short palette header (4 bytes) of the picture TILE_INDEXED"), std::string::npos)
      << store->GetLastError();
  const OBitmap* tile = Named(*store, "TILE_INDEXED");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->width, 0);
  EXPECT_EQ(tile->height, 0);
  EXPECT_NE(tile->kind, 16);
  // The entries behind it are read from their right places.
  const OBitmap* gem = Named(*store, "GEM_INDEXED_KEYED");
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->width, 33);
}

TEST_F(StoreTest, BadAlphaReferencesGetAClearedPlane) {
  const std::string folder = CopyOfBuilderFolder();
  const std::vector<uint8_t> file0 = ReadAll(folder + "/bmdt0.bin");
  const auto at0 = EntryOffsets(file0);
  struct Case {
    const char* name;
    const char* picture;
    uint32_t value;
  };
  const Case cases[] = {
      {"index past the table", "CURSOR", 9999},
      {"indexed record", "CURSOR", 10},  // TILE_INDEXED
      {"plane smaller than the picture", "ORB_MASKED", 0},  // CURSOR_ALPHA is 32x32, the orb 40x40
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = file0;
    Put32At(f, at0.at(c.picture) + 6, c.value);
    WriteAll(folder + "/bmdt0.bin", f);
    auto store = Load(folder);
    EXPECT_TRUE(exits.empty()) << c.name;
    EXPECT_EQ(store->GetErrorCount(), 1) << c.name;
    const OBitmap* b = Named(*store, c.picture);
    ASSERT_NE(b, nullptr) << c.name;
    ASSERT_NE(b->alphaPlane, nullptr) << c.name;
    EXPECT_GE(b->alphaPlane->size, AlphaPlaneSize(b->width, b->height)) << c.name;
    EXPECT_EQ(b->GetAlpha()[b->width * b->height - 1], 0) << c.name;
  }
}

TEST_F(StoreTest, RefusedJpegEntriesLeaveAClearedPlane) {
  const std::string folder = CopyOfBuilderFolder();
  const std::vector<uint8_t> file1 = ReadAll(folder + "/bmdt1.bin");
  const size_t sky = EntryOffsets(file1).at("SKY_JPEG");
  struct Case {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"record wider than the picture", sky + 2, {161, 0}},
      {"record taller than the picture", sky + 4, {200, 0}},
      {"not JPEG data", sky + 34, {0x00, 0x00}},  // SOI destroyed (stored combined with 0x3D)
      {"record larger than any JPEG", sky + 2, {0x30, 0x75}},  // 30000 wide: left empty, not huge
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = file1;
    for (size_t i = 0; i < c.bytes.size(); ++i) f[c.at + i] = c.bytes[i];
    WriteAll(folder + "/bmdt1.bin", f);
    auto store = Load(folder);
    EXPECT_TRUE(exits.empty()) << c.name;
    EXPECT_EQ(store->GetErrorCount(), 1) << c.name;
    const OBitmap* b = Named(*store, "SKY_JPEG");
    ASSERT_NE(b, nullptr) << c.name;
    bool clear = true;
    for (int i = 0; i < b->width * b->height * 3; ++i) clear = clear && b->GetBits()[i] == 0;
    EXPECT_TRUE(clear) << c.name;
    if (b->width == 30000) ADD_FAILURE() << c.name;
    // The pictures after it are unharmed.
    EXPECT_NE(Named(*store, "LANTERN_JPEG"), nullptr) << c.name;
  }
}

TEST_F(StoreTest, ReloadRangeReplacesStoredPictures) {
  auto store = Load(BuilderFolder(), 5, 40);
  ASSERT_EQ(store->GetStoredCount(), 66);  // 80 records less the fourteen kind-15 planes
  const std::string game = BuilderFolder() + "/GAME";
  EXPECT_EQ(store->ReloadRange(game.c_str(), 20, 30), 1);
  EXPECT_EQ(store->FindBitmap("CUBE_BLUE", 0, -1), 20);
  EXPECT_EQ(store->FindBitmap("CUBE_PINK", 0, -1), 24);
  EXPECT_EQ(store->FindBitmap("CURSOR", 0, -1), 0);  // the base store's still comes first
  EXPECT_EQ(store->FindBitmap("CURSOR", 1, -1), 25);
  EXPECT_EQ(store->FindBitmap("CURSOR_SHADOW", 2, -1), 26);
  EXPECT_EQ(store->FindBitmap("CELL_BLACK", 20, -1), 27);  // the board's pictures follow
  EXPECT_NE(store->GetBitmap(31), nullptr);  // outside the range: untouched
  EXPECT_STREQ(store->GetFolder(), game.c_str());

  // A narrower range takes only the first pictures; again over the same range.
  EXPECT_EQ(store->ReloadRange(game.c_str(), 20, 21), 1);
  EXPECT_EQ(store->FindBitmap("CUBE_GREEN", 0, -1), 21);
  EXPECT_EQ(store->FindBitmap("CUBE_YELLOW", 0, 22), -1);
  // last below first: as many as the new store has records.
  EXPECT_EQ(store->ReloadRange(game.c_str(), 50, 0), 1);
  EXPECT_EQ(store->FindBitmap("CURSOR_SHADOW", 50, -1), 56);
  // Past the stored pictures nothing is replaced.
  EXPECT_EQ(store->ReloadRange(game.c_str(), 66, 90), 0);
  EXPECT_EQ(store->ReloadRange(game.c_str(), 67, 90), 0);
  EXPECT_TRUE(exits.empty());
}

TEST_F(StoreTest, ReloadRangeFromAMissingStoreEndsTheProgram) {
  auto store = Load(BuilderFolder(), 5, 40);
  const std::string missing = (temp / "none").string();
  EXPECT_EQ(store->ReloadRange(missing.c_str(), 0, 10), 0);
  EXPECT_EQ(exits, std::vector<int>{255});
  // The alert says what is wrong, as a start-up's does, not the bare path.
  EXPECT_EQ(alerts, std::vector<std::string>{"The data folder " + missing + " is missing! Please reinstall."});
}

TEST_F(StoreTest, FreeBitmapsReleasesTheirPlanes) {
  auto store = Load(BuilderFolder());
  const int cursor = store->FindBitmap("CURSOR", 0, -1);
  ASSERT_NE(store->GetPlane(0), nullptr);
  store->FreeBitmaps(cursor, cursor);
  EXPECT_EQ(store->GetBitmap(cursor), nullptr);
  EXPECT_EQ(store->GetPlane(0), nullptr);  // its alpha record
  EXPECT_EQ(store->GetPlane(1), nullptr);  // its own pixels
  EXPECT_NE(store->GetPlane(2), nullptr);  // the shadow stays
  store->FreeBitmaps(5, 2);  // first past last: nothing
  EXPECT_NE(store->GetBitmap(2), nullptr);
}

TEST_F(StoreTest, RunTimeSlots) {
  auto store = Load(BuilderFolder(), 3);
  OBitmapSlotTable* slots = store->GetSlotTable();
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->AddBitmap(4, 4, 0, 2, nullptr, nullptr, -1), 0);
  EXPECT_EQ(slots->AddBitmap(4, 4, 0, 0, nullptr, nullptr, -1), 1);
  EXPECT_EQ(slots->AddBitmap(4, 4, 0, 14, nullptr, nullptr, -1), 2);
  EXPECT_EQ(slots->AddBitmap(4, 4, 0, 0, nullptr, nullptr, -1), kNoSlot);
  EXPECT_EQ(slots->AddBitmap(4, 4, 0, 0, nullptr, nullptr, 3), kNoSlot);
  EXPECT_EQ(store->GetBitmap(store->GetStoredCount() + 1), slots->GetSlot(1));
  const int runTime = store->GetRecordCount();
  // Slot 0 listed its pixel and alpha planes, slot 1 its pixels, slot 2 its alpha.
  for (int i = 0; i < 4; ++i) EXPECT_NE(store->GetPlane(runTime + i), nullptr) << i;
  EXPECT_EQ(store->GetPlane(runTime + 4), nullptr);
  slots->Free(0);
  EXPECT_EQ(store->GetPlane(runTime + 0), nullptr);
  EXPECT_EQ(store->GetPlane(runTime + 1), nullptr);
  EXPECT_EQ(slots->AddBitmap(8, 8, 0, 2, nullptr, nullptr, -1), 0);
  EXPECT_NE(store->GetPlane(runTime + 0), nullptr);
  EXPECT_NE(store->GetPlane(runTime + 1), nullptr);
  // A slot can be replaced in place, and sharing a stored plane lists nothing.
  OBitmap* shadow = Named(*store, "CURSOR_SHADOW");
  EXPECT_EQ(slots->AddBitmap(32, 32, 0, 14, nullptr, shadow->alphaPlane, 2), 2);
  EXPECT_EQ(slots->GetSlot(2)->alphaPlane, shadow->alphaPlane);
  EXPECT_EQ(store->GetPlane(runTime + 3), nullptr);
  EXPECT_EQ(slots->AddBitmap(-5, 4, 0, 0, nullptr, nullptr, 1), kNoSlot);  // cannot be made
}
