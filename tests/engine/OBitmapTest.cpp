/*
 * Tests OBitmap and OSysBitmap. CreateBitmap is checked kind by kind for which planes it makes,
 * their sizes, pitch and pixel size, and for refused kinds and sizes. Other tests cover planes
 * shared through use counts, borrowed memory that is never freed, name truncation and GetRect.
 * OSysBitmap is tested for row strides rounded up to four bytes, pixels that are reachable only
 * while locked, views over caller memory, and the exact bytes that SaveBmp writes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OSysBitmap.h"

namespace {

// One row per kind, giving what a 10 x 4 bitmap of that kind is expected to have.
struct KindCase {
  uint8_t kind;
  bool pixels;
  size_t pixelBytes;  // for a 10 x 4 bitmap
  bool alpha;
  int pitch;
  int pixelSize;
};

// 10 x 4: colour plane ((4 + 1) * 10 + 1) * 3 = 153; indexed 5 * 10 + 771 = 821; alpha 51.
const KindCase kKinds[] = {
    {0, true, 153, false, 30, 3},  {1, true, 153, false, 30, 3},  {2, true, 153, true, 30, 3},
    {3, true, 153, true, 30, 3},   {4, true, 153, true, 30, 3},   {5, true, 153, true, 30, 3},
    {6, true, 153, false, 30, 3},  {7, true, 153, false, 30, 3},  {8, true, 153, false, 30, 3},
    {9, true, 153, false, 30, 3},  {10, true, 153, false, 30, 3}, {11, true, 153, false, 30, 3},
    {12, true, 153, false, 30, 3}, {13, true, 153, false, 30, 3}, {14, false, 0, true, 30, 3},
    {15, true, 153, false, 30, 3}, {16, true, 821, false, 10, 1}, {17, true, 821, false, 10, 1},
    {18, true, 821, false, 10, 1}, {19, true, 821, false, 10, 1}, {20, true, 821, true, 10, 1},
};

// Owners delete system bitmaps through OBitmap pointers.
static_assert(std::has_virtual_destructor_v<OBitmap>);

// Kinds 16 and up use one byte per pixel, and their pixel plane begins with a two-byte value, 770,
// stored low byte first.
TEST(OBitmap, EachKindGetsItsPlanesAndPitch) {
  for (const KindCase& c : kKinds) {
    // The cast makes the trace print the kind as a number rather than as a character.
    SCOPED_TRACE(static_cast<int>(c.kind));
    std::unique_ptr<OBitmap> b(CreateBitmap(10, 4, 0, c.kind));
    ASSERT_TRUE(b);
    EXPECT_EQ(c.pixels, b->GetBits() != nullptr);
    if (c.pixels) {
      EXPECT_EQ(c.pixelBytes, b->pixelPlane->size);
    }
    EXPECT_EQ(c.alpha, b->GetAlpha() != nullptr);
    if (c.alpha) {
      EXPECT_EQ(51u, b->alphaPlane->size);
    }
    EXPECT_EQ(c.pitch, b->GetPitch());
    EXPECT_EQ(c.pixelSize, b->GetPixelSize());
    if (c.kind >= 16) {
      EXPECT_EQ(2, b->GetBits()[0]);  // 770, little-endian
      EXPECT_EQ(3, b->GetBits()[1]);
    }
  }
}

// Kinds 21 and 22 and negative widths or heights each make CreateBitmap return null.
TEST(OBitmap, RefusesKind21AndNegativeSizes) {
  EXPECT_EQ(nullptr, CreateBitmap(10, 4, 0, 21));
  EXPECT_EQ(nullptr, CreateBitmap(10, 4, 0, 22));
  EXPECT_EQ(nullptr, CreateBitmap(-1, 4, 0, 0));
  EXPECT_EQ(nullptr, CreateBitmap(1, -4, 0, 0));
}

// Passing a's planes to a second bitmap raises the use count to 2. Deleting it brings both counts
// back to 1, and a's pixels can still be written.
TEST(OBitmap, SharedPlaneOutlivesOneOwner) {
  std::unique_ptr<OBitmap> a(CreateBitmap(4, 4, 0, 2));
  OBitmapPlane* pixels = a->pixelPlane;
  OBitmapPlane* alpha = a->alphaPlane;
  auto* b = CreateBitmap(4, 4, 0, 2, pixels, alpha);
  EXPECT_EQ(2, pixels->useCount);
  EXPECT_EQ(a->GetBits(), b->GetBits());
  delete b;
  EXPECT_EQ(1, pixels->useCount);
  EXPECT_EQ(1, alpha->useCount);
  a->GetBits()[0] = 7;  // still alive (ASan would object otherwise)
}

// A plane made over caller bytes starts with use count 0 and does not own them, so deleting the
// bitmap leaves the 9s in place.
TEST(OBitmap, BorrowedPlaneIsNotFreed) {
  std::vector<uint8_t> bytes(64, 9);
  OBitmapPlane* plane = CreateBitmapPlane(bytes.size(), bytes.data());
  EXPECT_EQ(0, plane->useCount);
  EXPECT_EQ(0, plane->owns);
  delete CreateBitmap(2, 2, 0, 0, plane);
  EXPECT_EQ(9, bytes[0]);
}

// Longer names are cut to the first 19 characters rather than refused.
TEST(OBitmap, NameKeepsNineteenCharacters) {
  OBitmap b;
  b.SetName("abcdefghijklmnopqrs");  // 19
  EXPECT_STREQ("abcdefghijklmnopqrs", b.name);
  b.SetName("abcdefghijklmnopqrstuvwxyz");
  EXPECT_STREQ("abcdefghijklmnopqrs", b.name);
}

// The rectangle is both returned and written into the argument; for a single pixel every
// coordinate is 0.
TEST(OBitmap, GetRectOfOnePixel) {
  std::unique_ptr<OBitmap> b(CreateBitmap(1, 1, 0, 0));
  ORect r(5, 5, 5, 5);
  EXPECT_EQ(ORect(0, 0, 0, 0), b->GetRect(r));
  EXPECT_EQ(ORect(0, 0, 0, 0), r);
}

// At 24 bits, 801 pixels take 2403 bytes, rounded up to 2404; 800 pixels take 2400, already a
// multiple of four; 1 pixel takes 3, rounded up to 4.
TEST(OSysBitmap, StrideRoundsRowsToFourBytes) {
  EXPECT_EQ(2404, OSysBitmap::StrideFor(801, 24));
  EXPECT_EQ(2400, OSysBitmap::StrideFor(800, 24));
  EXPECT_EQ(4, OSysBitmap::StrideFor(1, 24));
  std::unique_ptr<OSysBitmap> b(CreateSysBitmap(801, 3, 24));
  EXPECT_EQ(2404, b->GetPitch());
  EXPECT_EQ(3, b->GetPixelSize());
  EXPECT_EQ(nullptr, b->GetAlpha());
}

// The write at stride * 9 - 1 lands in a ninth row of an eight-row bitmap, so an extra row is
// allocated.
TEST(OSysBitmap, PixelsOnlyWhileLocked) {
  std::unique_ptr<OSysBitmap> b(CreateSysBitmap(8, 8, 24));
  EXPECT_EQ(nullptr, b->GetBits());
  {
    OSysBitmapLock lock(*b);
    EXPECT_EQ(b->bits, b->GetBits());
    b->GetBits()[b->stride * 9 - 1] = 1;  // the spare row is there
  }
  EXPECT_EQ(nullptr, b->GetBits());
}

// Destroying the view leaves the vector alive, and the byte written through it is seen in mem.
TEST(OSysBitmap, ViewsForeignMemoryWithoutOwningIt) {
  std::vector<uint8_t> mem(OSysBitmap::StrideFor(5, 24) * 4, 0);
  {
    std::unique_ptr<OSysBitmap> v(CreateSysBitmapView(mem.data(), 5, 3, OSysBitmap::StrideFor(5, 24)));
    EXPECT_FALSE(v->OwnsBits());
    v->LockBits();
    v->GetBits()[0] = 42;
  }
  EXPECT_EQ(42, mem[0]);
}

// Reads the whole file as raw bytes.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The file is a 54-byte header plus 2400 * 600 pixel bytes, 1440054 in all. The height is stored
// as -600, which marks rows as top-down in BMP. Offset 14 holds the 40-byte info header size, 28
// the bit count, 34 the image size and 38 the horizontal pixels-per-metre field.
TEST(OSysBitmap, SaveBmpOfBackBuffer) {
  std::unique_ptr<OSysBitmap> b(CreateSysBitmap(800, 600, 24));
  b->bits[0] = 0x11;
  b->bits[2400 * 600 - 1] = 0x22;
  const std::string path = std::string(LD_BINARY_DIR) + "/obitmap_test.bmp";
  ASSERT_EQ(1, b->SaveBmp(path.c_str()));
  // SaveBmp locks the pixels itself and unlocks them again before returning.
  EXPECT_EQ(nullptr, b->GetBits());  // unlocked again
  std::vector<uint8_t> f = ReadFile(path);
  ASSERT_EQ(1440054u, f.size());
  auto u32 = [&](size_t o) { return uint32_t(f[o]) | uint32_t(f[o + 1]) << 8 | uint32_t(f[o + 2]) << 16 | uint32_t(f[o + 3]) << 24; };
  EXPECT_EQ('B', f[0]);
  EXPECT_EQ('M', f[1]);
  EXPECT_EQ(1440054u, u32(2));
  EXPECT_EQ(54u, u32(10));
  EXPECT_EQ(40u, u32(14));
  EXPECT_EQ(800u, u32(18));
  EXPECT_EQ(static_cast<uint32_t>(-600), u32(22));
  EXPECT_EQ(24, f[28]);
  EXPECT_EQ(1440000u, u32(34));
  EXPECT_EQ(2816u, u32(38));
  EXPECT_EQ(0x11, f[54]);
  EXPECT_EQ(0x22, f.back());
  std::remove(path.c_str());
}

// SaveBmp returns 0 both when the file cannot be created and when the view has no pixel memory.
TEST(OSysBitmap, SaveBmpFailsWithoutFileOrPixels) {
  std::unique_ptr<OSysBitmap> b(CreateSysBitmap(4, 4, 24));
  EXPECT_EQ(0, b->SaveBmp("/nonexistent-dir/x.bmp"));
  std::unique_ptr<OSysBitmap> empty(CreateSysBitmapView(nullptr, 4, 4, 12));
  const std::string path = std::string(LD_BINARY_DIR) + "/obitmap_empty.bmp";
  EXPECT_EQ(0, empty->SaveBmp(path.c_str()));
}

}  // namespace
