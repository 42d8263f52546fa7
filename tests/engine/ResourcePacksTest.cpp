/*
 * Tests the loaders that read a numbered pack file, DataN.dat, into a free slot of the store's
 * slot table: uncompressed TGA, JPM (a scrambled JPEG plus a transparency plane) and plain
 * scrambled JPEG. The fixture starts a store on the builder's folder, takes its slot table, and
 * keeps Data0.dat's raw bytes so decoded pixels can be compared with them. Tests that need damaged
 * or hand-built packs write them to the fixture's temporary folder. On success a loader returns 1
 * and reports the slot; on failure it returns 0, the caller's slot stays -1 and every slot stays
 * empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "engine/JpegStreams.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "engine/ResourcePacks.h"
#include "tests/engine/JpegTestUtil.h"
#include "tests/engine/PictureFixture.h"

using namespace picturetest;

namespace {

// Appends x low byte first, which is how the JPM header fields are laid out.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

class PackTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    store = std::make_unique<OGraphicsResources>();
    store->Init(BuilderFolder().c_str(), 4, 0);
    slots = store->GetSlotTable();
    // The pixel data follows the 18-byte TGA header.
    tga = ReadAll(BuilderFolder() + "/Data0.dat");
  }
  // Mean difference of a bitmap's pixels from the dusk background.
  double DifferenceFromDusk(const OBitmap* b) const {
    long total = 0;
    // The first 800 * 600 * 3 bitmap bytes are compared with the file's pixel bytes in order, so 0
    // means an exact copy.
    for (int i = 0; i < 800 * 600 * 3; ++i) total += std::abs(b->GetBits()[i] - tga[18 + i]);
    return total / (800.0 * 600 * 3);
  }
  std::string Folder() const { return temp.string(); }
  void WritePack(int n, const std::vector<uint8_t>& bytes) const {
    WriteAll(Folder() + "/Data" + std::to_string(n) + ".dat", bytes);
  }

  std::unique_ptr<OGraphicsResources> store;
  OBitmapSlotTable* slots = nullptr;
  std::vector<uint8_t> tga;
};

}  // namespace

TEST_F(PackTest, TheBuildersBackgroundInEveryForm) {
  const std::string folder = BuilderFolder();
  int slot = -1;
  ASSERT_EQ(LoadTgaFromPack(0, &slot, slots, folder.c_str()), 1);
  EXPECT_EQ(slot, 0);
  const OBitmap* fromTga = slots->GetSlot(0);
  EXPECT_EQ(fromTga->kind, 0);
  EXPECT_EQ(fromTga->width, 800);
  EXPECT_EQ(fromTga->height, 600);
  EXPECT_EQ(DifferenceFromDusk(fromTga), 0.0);

  slot = -1;
  // Data1 is the JPM pack; it loads as kind 2 with a transparency plane.
  ASSERT_EQ(LoadJpegFromPack(1, &slot, slots, folder.c_str(), kJpmStartKey), 1);
  const OBitmap* fromJpm = slots->GetSlot(slot);
  EXPECT_EQ(fromJpm->kind, 2);
  EXPECT_LT(DifferenceFromDusk(fromJpm), 2.0);
  const std::vector<uint8_t> jpm = ReadAll(folder + "/Data1.dat");
  // The JPM header is the magic at 0, width at 4, height at 8, JPEG offset at 12 and plane offset
  // at 16, each little-endian; the plane runs from that offset to the end of the file.
  const size_t alphaAt = jpm[16] | (jpm[17] << 8) | (jpm[18] << 16) | (size_t(jpm[19]) << 24);
  EXPECT_EQ(std::vector<uint8_t>(fromJpm->GetAlpha(), fromJpm->GetAlpha() + 800 * 600),
            std::vector<uint8_t>(jpm.begin() + alphaAt, jpm.end()));

  slot = -1;
  // Data2 is a plain JPEG pack; it decodes to kind 0 with no plane.
  ASSERT_EQ(DecodePackJpeg(2, &slot, slots, folder.c_str()), 1);
  EXPECT_EQ(slots->GetSlot(slot)->kind, 0);
  EXPECT_LT(DifferenceFromDusk(slots->GetSlot(slot)), 2.0);
  EXPECT_TRUE(exits.empty());
}

TEST_F(PackTest, LoadersRefuseTheOtherForms) {
  const std::string folder = BuilderFolder();
  // Each loader must turn down the packs of the other forms and leave every slot empty.
  for (int n : {1, 2, 5}) {
    int slot = -1;
    EXPECT_EQ(LoadTgaFromPack(n, &slot, slots, folder.c_str()), 0) << n;
    EXPECT_EQ(slot, -1);
  }
  for (int n : {0, 2, 3}) {
    int slot = -1;
    EXPECT_EQ(LoadJpegFromPack(n, &slot, slots, folder.c_str(), kJpmStartKey), 0) << n;
  }
  for (int n : {0, 3, 4, 9}) {
    int slot = -1;
    EXPECT_EQ(DecodePackJpeg(n, &slot, slots, folder.c_str()), 0) << n;
    EXPECT_EQ(slot, -1);
  }
  for (int i = 0; i < slots->GetCount(); ++i) EXPECT_EQ(slots->GetSlot(i), nullptr);
}

TEST_F(PackTest, GreyPicturesBecomeThreeEqualBytes) {
  int slot = -1;
  ASSERT_EQ(DecodePackJpeg(5, &slot, slots, BuilderFolder().c_str()), 1);
  const OBitmap* b = slots->GetSlot(slot);
  ASSERT_EQ(b->width, 800);
  // Samples every 997th pixel of the grey pack 5 for three equal channel bytes.
  for (int i = 0; i < 800 * 600; i += 997) {
    EXPECT_EQ(b->GetBits()[i * 3], b->GetBits()[i * 3 + 1]);
    EXPECT_EQ(b->GetBits()[i * 3], b->GetBits()[i * 3 + 2]);
  }
  // A grey JPEG inside a JPM pack.
  jpegtest::EncodeOptions o;
  o.width = 9;
  o.height = 7;
  o.components = 1;
  const std::vector<uint8_t> jpeg = jpegtest::Encode(o);
  std::vector<uint8_t> scrambled = jpeg;
  // The JPEG is scrambled with the same start key the loader is given, then framed with a 20-byte
  // header and 63 (9 * 7) plane bytes of 7.
  ScrambleBytes(scrambled.data(), nullptr, scrambled.size(), kJpmStartKey);
  std::vector<uint8_t> jpm = {'J', 'P', 'M', 0};
  Put32(jpm, 9);
  Put32(jpm, 7);
  Put32(jpm, 20);
  Put32(jpm, static_cast<uint32_t>(20 + jpeg.size()));
  jpm.insert(jpm.end(), scrambled.begin(), scrambled.end());
  jpm.insert(jpm.end(), 63, 7);
  WritePack(1, jpm);
  slot = -1;
  ASSERT_EQ(LoadJpegFromPack(1, &slot, slots, Folder().c_str(), kJpmStartKey), 1);
  const jpegtest::Decoded ref = jpegtest::ReferenceDecode(jpeg);
  const OBitmap* g = slots->GetSlot(slot);
  for (int i = 0; i < 63; ++i) {
    // The loaded grey may differ from the reference decode by 1 and is copied into each channel.
    EXPECT_NEAR(g->GetBits()[i * 3], ref.pixels[i], 1);
    EXPECT_EQ(g->GetBits()[i * 3 + 2], g->GetBits()[i * 3]);
    EXPECT_EQ(g->GetAlpha()[i], 7);
  }
}

TEST_F(PackTest, SmallTgaPacks) {
  // Type 2, 2 x 2, 24 bits: the 12 pixel bytes are kept in file order as kind 0.
  std::vector<uint8_t> t24 = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
  for (int i = 0; i < 12; ++i) t24.push_back(static_cast<uint8_t>(i + 1));
  WritePack(1, t24);
  int slot = -1;
  ASSERT_EQ(LoadTgaFromPack(1, &slot, slots, Folder().c_str()), 1);
  const OBitmap* b = slots->GetSlot(slot);
  EXPECT_EQ(b->kind, 0);
  EXPECT_EQ(std::vector<uint8_t>(b->GetBits(), b->GetBits() + 12), std::vector<uint8_t>(t24.begin() + 18, t24.end()));

  // A descriptor of 8 here reverses the rows, and each plane byte is 255 minus the file's fourth
  // byte: 30 becomes 225 and 10 becomes 245.
  std::vector<uint8_t> t32 = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
  // File row 0 (the bottom row), then file row 1 (the top row).
  t32.insert(t32.end(), {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 11, 12, 13, 40});
  WritePack(2, t32);
  slot = -1;
  ASSERT_EQ(LoadTgaFromPack(2, &slot, slots, Folder().c_str()), 1);
  b = slots->GetSlot(slot);
  EXPECT_EQ(b->kind, 2);
  EXPECT_EQ(std::vector<uint8_t>(b->GetBits(), b->GetBits() + 12),
            (std::vector<uint8_t>{7, 8, 9, 11, 12, 13, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(std::vector<uint8_t>(b->GetAlpha(), b->GetAlpha() + 4), (std::vector<uint8_t>{225, 215, 245, 235}));

  // Type 3, 3 x 1, 8 bits: the pixel bytes end up in a kind 14 picture whose plane holds 7 for the
  // third pixel.
  std::vector<uint8_t> t8 = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 8, 0, 9, 8, 7};
  WritePack(3, t8);
  // A slot chosen beforehand is kept and filled in place of a free one.
  slot = 3;  // a slot of the caller's choosing
  ASSERT_EQ(LoadTgaFromPack(3, &slot, slots, Folder().c_str()), 1);
  EXPECT_EQ(slot, 3);
  b = slots->GetSlot(3);
  EXPECT_EQ(b->kind, 14);
  EXPECT_EQ(b->GetAlpha()[2], 7);
}

TEST_F(PackTest, DamagedPacksFail) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"TGA shorter than its header says",
                   {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 24, 0, 1, 2, 3}});
  cases.push_back({"TGA of 16 bits", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 16, 0, 1, 2}});
  cases.push_back({"compressed TGA", {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3}});
  // A first byte of 5 means a 5-byte identification field.
  cases.push_back({"TGA with an identification field", {5, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3}});
  cases.push_back({"empty file", {}});
  // Builds a 20-byte JPM header, then pads or cuts the whole pack to total bytes.
  auto jpm = [](uint32_t w, uint32_t h, uint32_t jpegAt, uint32_t alphaAt, size_t total) {
    std::vector<uint8_t> v = {'J', 'P', 'M', 0};
    Put32(v, w);
    Put32(v, h);
    Put32(v, jpegAt);
    Put32(v, alphaAt);
    v.resize(total, 0);
    return v;
  };
  cases.push_back({"JPM alpha offset past the end", jpm(2, 2, 20, 5000, 100)});
  // An offset of 4 points inside the 20-byte header.
  cases.push_back({"JPM JPEG offset inside the header", jpm(2, 2, 4, 30, 100)});
  cases.push_back({"JPM offsets crossed", jpm(2, 2, 60, 30, 100)});
  // A plane from 90 to 100 holds 10 bytes, but 10 x 10 needs 100.
  cases.push_back({"JPM alpha shorter than the picture", jpm(10, 10, 20, 90, 100)});
  cases.push_back({"JPM huge picture", jpm(0xFFFFFFFFu, 0xFFFFFFFFu, 20, 30, 100)});
  {
    // A good JPEG of another size than the header says.
    jpegtest::EncodeOptions o;
    o.width = 8;
    o.height = 8;
    std::vector<uint8_t> j = jpegtest::Encode(o);
    ScrambleBytes(j.data(), nullptr, j.size(), kJpmStartKey);
    // The header says 9 x 8 over an 8 x 8 JPEG, followed by 72 (9 * 8) plane bytes.
    std::vector<uint8_t> v = jpm(9, 8, 20, static_cast<uint32_t>(20 + j.size()), 20);
    v.insert(v.end(), j.begin(), j.end());
    v.insert(v.end(), 72, 0);
    cases.push_back({"JPM picture of another size", v});
  }
  {
    // A plain JPEG pack whose picture fails at its first restart marker.
    jpegtest::EncodeOptions o;
    o.width = 32;
    o.height = 32;
    o.restartInterval = 1;
    std::vector<uint8_t> j = jpegtest::Encode(o);
    const int rst = jpegtest::FindMarker(j, 0xD0);
    ASSERT_GT(rst, 0);
    // Changes the byte just before the marker that FindMarker reports, so decoding fails at the
    // first restart.
    j[rst - 1] = 0xD5;
    std::vector<uint8_t> v(j.size());
    // Plain packs are scrambled byte by byte: each byte is XORed with a running key that starts at
    // 0x21 and is advanced by NextPackKey.
    uint8_t key = 0x21;
    for (size_t i = 0; i < j.size(); ++i) {
      v[i] = j[i] ^ key;
      key = NextPackKey(key);
    }
    cases.push_back({"plain JPEG that decodes to nothing", v});
  }
  // Every case is written as pack 4 and offered to all three loaders, each of which must fail and
  // fill nothing.
  for (const Case& c : cases) {
    WritePack(4, c.bytes);
    int slot = -1;
    EXPECT_EQ(LoadTgaFromPack(4, &slot, slots, Folder().c_str()), 0) << c.name;
    EXPECT_EQ(LoadJpegFromPack(4, &slot, slots, Folder().c_str(), kJpmStartKey), 0) << c.name;
    EXPECT_EQ(DecodePackJpeg(4, &slot, slots, Folder().c_str()), 0) << c.name;
    EXPECT_EQ(slot, -1) << c.name;
    for (int i = 0; i < slots->GetCount(); ++i) EXPECT_EQ(slots->GetSlot(i), nullptr) << c.name;
  }
}

TEST_F(PackTest, NoFreeSlotFails) {
  // Filling every slot with a 1 x 1 bitmap leaves no free slot, so a load of a good pack fails.
  for (int i = 0; i < slots->GetCount(); ++i) slots->AddBitmap(1, 1, 0, 0, nullptr, nullptr, -1);
  int slot = -1;
  EXPECT_EQ(LoadTgaFromPack(0, &slot, slots, BuilderFolder().c_str()), 0);
  EXPECT_EQ(slot, -1);
  slot = -1;
  EXPECT_EQ(DecodePackJpeg(2, &slot, slots, BuilderFolder().c_str()), 0);
  EXPECT_EQ(slot, -1);
}
