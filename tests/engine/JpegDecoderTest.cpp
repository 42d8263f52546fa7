#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/JpegDecoder.h"
#include "engine/JpegIdct.h"
#include "engine/JpegStreams.h"
#include "tests/engine/JpegTestUtil.h"

using namespace jpegtest;

namespace {

struct Layout {
  const char* name;
  int components, h, v;
};
// Grey samples, and colour samples after conversion, where a one-step difference
// in the luminance and one in a chroma sample add up (blue takes 1.772 of Cb).
constexpr int kSampleTolerance[2] = {1, 3};

constexpr Layout kLayouts[] = {{"grey", 1, 1, 1}, {"h1v1", 3, 1, 1}, {"h2v1", 3, 2, 1}, {"h1v2", 3, 1, 2}, {"h2v2", 3, 2, 2}};

// libjpeg transforms each block's columns first, our decoder its rows first:
// on the picture mirrored about its diagonal the two orders meet, so ours
// decoding the mirrored file must give libjpeg's picture mirrored, up to the
// colour conversion's rounding (exactly for grey). The file itself decodes to
// within one step of libjpeg's samples, as the transform's order allows.
void ExpectMatchesReference(const std::vector<uint8_t>& jpeg, const std::string& what) {
  const Decoded ref = ReferenceDecode(jpeg);
  for (const bool mirrored : {true, false}) {
    Decoded own;
    int error = 0;
    ASSERT_EQ(OwnDecode(mirrored ? TransposedCopy(jpeg) : jpeg, &own, &error), 0) << what << " error " << error;
    ASSERT_EQ(own.width, mirrored ? ref.height : ref.width) << what;
    ASSERT_EQ(own.height, mirrored ? ref.width : ref.height) << what;
    ASSERT_EQ(own.components, ref.components) << what;
    ASSERT_EQ(own.pixels.size(), ref.pixels.size()) << what;
    const int n = ref.components;
    const int tolerance = mirrored ? (n == 1 ? 0 : 1) : kSampleTolerance[n == 1 ? 0 : 1];
    for (int y = 0; y < ref.height; ++y)
      for (int x = 0; x < ref.width; ++x)
        for (int c = 0; c < n; ++c) {
          const int mine = own.pixels[((mirrored ? x * own.width + y : y * own.width + x)) * n + c];
          const int theirs = ref.pixels[(y * ref.width + x) * n + c];
          if (std::abs(mine - theirs) > tolerance)
            FAIL() << what << (mirrored ? " mirrored" : "") << ": sample " << c << " of pixel (" << x << ", " << y
                   << ") is " << mine << ", reference " << theirs;
        }
  }
}

}  // namespace

TEST(JpegDecoder, MatchesReferenceOnEveryLayoutSizeAndQuality) {
  const int sizes[][2] = {{1, 1}, {7, 5}, {17, 9}, {33, 31}, {63, 17}, {129, 65}, {250, 41}};
  const int qualities[] = {10, 35, 75, 90, 100};
  int n = 0;
  for (const Layout& l : kLayouts)
    for (const auto& s : sizes)
      for (int q : qualities) {
        EncodeOptions o;
        o.width = s[0];
        o.height = s[1];
        o.components = l.components;
        o.hSamp = l.h;
        o.vSamp = l.v;
        o.quality = q;
        o.restartInterval = (n++ % 3 == 0) ? 0 : n % 5;
        const std::string what = std::string(l.name) + " " + std::to_string(s[0]) + "x" + std::to_string(s[1]) +
                                 " q" + std::to_string(q) + " rst" + std::to_string(o.restartInterval);
        ExpectMatchesReference(Encode(o), what);
      }
}

TEST(JpegDecoder, MatchesReferenceWithRestartIntervals) {
  for (const Layout& l : kLayouts)
    for (int interval : {1, 2, 7, 8, 9}) {
      EncodeOptions o;
      o.width = 100;
      o.height = 70;
      o.components = l.components;
      o.hSamp = l.h;
      o.vSamp = l.v;
      o.restartInterval = interval;
      ExpectMatchesReference(Encode(o), std::string(l.name) + " rst " + std::to_string(interval));
    }
}

TEST(JpegDecoder, OnePixelImages) {
  EncodeOptions o;
  o.width = o.height = 1;
  o.components = 1;
  std::vector<uint8_t> grey = Encode(o);
  JpegDecoder d;
  OJpegData s;
  s.SetData(static_cast<int>(grey.size()), grey.data());
  ASSERT_EQ(d.Begin(&s), 0);
  const uint8_t* row = nullptr;
  int length = 0;
  ASSERT_EQ(d.DecodeLine(&row, &length), 0);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(d.DecodeLine(&row, &length), 1);

  o.components = 3;
  std::vector<uint8_t> colour = Encode(o);
  s.SetData(static_cast<int>(colour.size()), colour.data());
  ASSERT_EQ(d.Begin(&s), 0);
  ASSERT_EQ(d.DecodeLine(&row, &length), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(row[3], 0);
  EXPECT_EQ(d.DecodeLine(&row, &length), 1);
}

TEST(JpegDecoder, SeventeenPixelWideH2V2Layout) {
  EncodeOptions o;
  o.width = 17;
  o.height = 3;
  std::vector<uint8_t> jpeg = Encode(o);
  JpegDecoder d;
  OJpegData s;
  s.SetData(static_cast<int>(jpeg.size()), jpeg.data());
  ASSERT_EQ(d.Begin(&s), 0);
  EXPECT_EQ(d.GetScanType(), 4);
  EXPECT_EQ(d.GetMcusPerRow(), 2);
  EXPECT_EQ(d.GetBlocksPerMcuRow(), 12);
  EXPECT_EQ(d.GetLineBufferSize(), 32 * 4);
}

TEST(JpegDecoder, ColourTablesClampRed) {
  // Y 200, Cb 128, Cr 255 everywhere.
  EncodeOptions o;
  o.width = o.height = 8;
  o.hSamp = o.vSamp = 1;
  o.quality = 100;
  o.inputIsYCbCr = true;
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 64; ++i) pixels.insert(pixels.end(), {200, 128, 255});
  Decoded own;
  ASSERT_EQ(OwnDecode(Encode(o, pixels), &own), 0);
  EXPECT_EQ(own.pixels[0], 255);  // red clamped
  EXPECT_EQ(own.pixels[1], 109);
  EXPECT_EQ(own.pixels[2], 200);  // blue
}

// The stream behind count filler bytes. Made at its full size first: growing
// it by insert makes GCC 12 at -O3 report a false out-of-bounds move.
static std::vector<uint8_t> AfterFiller(size_t count, const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> out(count + jpeg.size(), 0x11);
  std::copy(jpeg.begin(), jpeg.end(), out.begin() + static_cast<std::ptrdiff_t>(count));
  return out;
}

TEST(JpegDecoder, FindsSoiAfterLeadingBytes) {
  EncodeOptions o;
  const std::vector<uint8_t> jpeg = Encode(o);
  EXPECT_EQ(OwnDecode(AfterFiller(50, jpeg), nullptr), 0);
  const std::vector<uint8_t> six = AfterFiller(600, jpeg);
  int error = 0;
  EXPECT_EQ(OwnDecode(six, nullptr, &error), -1);
  EXPECT_EQ(error, kJpegNotJpeg);
}

TEST(JpegDecoder, TruncatedDataStillEndsTheImage) {
  EncodeOptions o;
  o.width = 64;
  o.height = 48;
  std::vector<uint8_t> jpeg = Encode(o);
  jpeg.resize(jpeg.size() / 2);
  Decoded own;
  ASSERT_EQ(OwnDecode(jpeg, &own), 0);
  EXPECT_EQ(own.pixels.size(), 64u * 48 * 3);
}

TEST(JpegDecoder, RefusesProgressiveImages) {
  EncodeOptions o;
  o.progressive = true;
  const std::vector<uint8_t> jpeg = Encode(o);
  JpegDecoder d;
  OJpegData s;
  s.SetData(static_cast<int>(jpeg.size()), jpeg.data());
  EXPECT_EQ(d.Begin(&s), -1);
  EXPECT_TRUE(d.IsProgressive());
  const uint8_t* row = nullptr;
  int length = 0;
  EXPECT_EQ(d.DecodeLine(&row, &length), -1);
}

// Edits of a valid file's frame header, each refused with its code.
TEST(JpegDecoder, RefusesBadFrameHeaders) {
  EncodeOptions o;
  const std::vector<uint8_t> base = Encode(o);
  const int sof = FindMarker(base, 0xC0);
  ASSERT_GT(sof, 0);
  struct Case {
    const char* name;
    int offset;  // from the segment length
    std::vector<uint8_t> bytes;
    int error;
  };
  const Case cases[] = {
      {"12-bit samples", 2, {12}, kJpegBadPrecision},
      {"height 0", 3, {0, 0}, kJpegBadHeight},
      {"width 8193", 5, {0x20, 0x01}, kJpegBadWidth},
      {"Cb sampled 2x2", 12, {0x22}, kJpegUnsupportedSamplingFactors},
      {"luma sampled 3x1", 9, {0x31}, kJpegUnsupportedSamplingFactors},
      {"quant table 4", 10, {4}, kJpegBadDqtTable},
      {"bad length", 0, {0, 18}, kJpegBadSofLength},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> jpeg = base;
    for (size_t i = 0; i < c.bytes.size(); ++i) jpeg[sof + c.offset + i] = c.bytes[i];
    int error = 0;
    EXPECT_EQ(OwnDecode(jpeg, nullptr, &error), -1) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  std::vector<uint8_t> arithmetic = base;
  arithmetic[sof - 1] = 0xC9;
  int error = 0;
  EXPECT_EQ(OwnDecode(arithmetic, nullptr, &error), -1);
  EXPECT_EQ(error, kJpegNoArithmeticSupport);
}

TEST(JpegDecoder, WrongRestartNumberIsRefused) {
  EncodeOptions o;
  o.width = 64;
  o.height = 32;
  o.restartInterval = 2;
  std::vector<uint8_t> jpeg = Encode(o);
  ExpectMatchesReference(jpeg, "restart interval 2");
  // The restart markers come in order RST0, RST1 ...; turn the second into RST5.
  int seen = 0;
  for (size_t i = FindMarker(jpeg, 0xDA); i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7) {
      EXPECT_EQ(jpeg[i + 1], 0xD0 + seen);
      if (++seen == 2) {
        jpeg[i + 1] = 0xD5;
        break;
      }
    }
  }
  ASSERT_EQ(seen, 2);
  int error = 0;
  EXPECT_EQ(OwnDecode(jpeg, nullptr, &error), -1);
  EXPECT_EQ(error, kJpegBadRestartMarker);
}

// Small hand-made files for the cases libjpeg will not write.
namespace {

struct Handmade {
  int components = 1;
  int sampling = 0x11;
  int quantForFrame = 0;
  int quantDc = 1;
  std::vector<uint8_t> dcCounts = std::vector<uint8_t>(16, 0);
  std::vector<uint8_t> dcSymbols;
  int scanComponents = -1;  // default: all
  std::vector<uint8_t> data;
};

void Put16(std::vector<uint8_t>& v, int x) {
  v.push_back(static_cast<uint8_t>(x >> 8));
  v.push_back(static_cast<uint8_t>(x));
}

std::vector<uint8_t> Build(const Handmade& h) {
  std::vector<uint8_t> j = {0xFF, 0xD8};
  // DQT: table 0, DC entry as asked, the rest 1.
  j.insert(j.end(), {0xFF, 0xDB});
  Put16(j, 67);
  j.push_back(0);
  j.push_back(static_cast<uint8_t>(h.quantDc));
  for (int i = 1; i < 64; ++i) j.push_back(1);
  // SOF0, 8x8.
  j.insert(j.end(), {0xFF, 0xC0});
  Put16(j, 8 + 3 * h.components);
  j.push_back(8);
  Put16(j, 8);
  Put16(j, 8);
  j.push_back(static_cast<uint8_t>(h.components));
  for (int c = 0; c < h.components; ++c) {
    j.push_back(static_cast<uint8_t>(c + 1));
    j.push_back(static_cast<uint8_t>(c == 0 ? h.sampling : 0x11));
    j.push_back(static_cast<uint8_t>(h.quantForFrame));
  }
  // DHT: DC table 0 as given; AC table 0 with one code "0" for end of block.
  j.insert(j.end(), {0xFF, 0xC4});
  Put16(j, static_cast<int>(2 + 17 + h.dcSymbols.size()));
  j.push_back(0x00);
  j.insert(j.end(), h.dcCounts.begin(), h.dcCounts.end());
  j.insert(j.end(), h.dcSymbols.begin(), h.dcSymbols.end());
  j.insert(j.end(), {0xFF, 0xC4});
  Put16(j, 2 + 17 + 1);
  j.push_back(0x10);
  j.push_back(1);
  for (int i = 1; i < 16; ++i) j.push_back(0);
  j.push_back(0x00);
  // SOS.
  const int n = h.scanComponents < 0 ? h.components : h.scanComponents;
  j.insert(j.end(), {0xFF, 0xDA});
  Put16(j, 6 + 2 * n);
  j.push_back(static_cast<uint8_t>(n));
  for (int c = 0; c < n; ++c) {
    j.push_back(static_cast<uint8_t>(c + 1));
    j.push_back(0x00);
  }
  j.insert(j.end(), {0, 63, 0});
  j.insert(j.end(), h.data.begin(), h.data.end());
  j.insert(j.end(), {0xFF, 0xD9});
  return j;
}

Handmade OneCodeDc(uint8_t symbol) {
  Handmade h;
  h.dcCounts[0] = 1;  // one code of length 1: "0"
  h.dcSymbols = {symbol};
  return h;
}

}  // namespace

TEST(JpegDecoder, HandmadeFileDecodes) {
  Handmade h = OneCodeDc(0);
  h.data = {0x00};
  Decoded own;
  ASSERT_EQ(OwnDecode(Build(h), &own), 0);
  ASSERT_EQ(own.pixels.size(), 64u);
  EXPECT_EQ(own.pixels[0], 128);
}

TEST(JpegDecoder, DequantisedCoefficientsDoNotWrap) {
  // DC category 8 with the value 200 and a DC quantiser of 255: 51000 does not
  // fit 16 bits. Stored whole it saturates to white, as the reference does.
  Handmade h = OneCodeDc(8);
  h.quantDc = 255;
  h.data = {0x64, 0x3F};  // "0" + 11001000 + EOB "0" + padding ones
  const std::vector<uint8_t> jpeg = Build(h);
  Decoded own;
  ASSERT_EQ(OwnDecode(jpeg, &own), 0);
  EXPECT_EQ(own.pixels[0], 255);
  EXPECT_EQ(ReferenceDecode(jpeg).pixels[0], 255);
}

TEST(JpegDecoder, RefusesDamagedTablesAndScans) {
  struct Case {
    const char* name;
    Handmade h;
    int error;
  };
  std::vector<Case> cases;
  {
    Handmade h = OneCodeDc(16);  // DC category above 15
    h.data = {0x00};
    cases.push_back({"DC category 16", h, kJpegDecodeError});
  }
  {
    Handmade h;
    h.dcCounts[0] = 3;  // three codes of length 1
    h.dcSymbols = {0, 1, 2};
    h.data = {0x00};
    cases.push_back({"over-subscribed table", h, kJpegBadDhtCounts});
  }
  {
    Handmade h;
    h.dcCounts[1] = 4;
    h.dcCounts[2] = 1;  // four of length 2 fill the tree, a fifth of length 3 overflows it
    h.dcSymbols = {0, 1, 2, 3, 4};
    h.data = {0x00};
    cases.push_back({"over-subscribed at a longer length", h, kJpegBadDhtCounts});
  }
  {
    Handmade h = OneCodeDc(0);
    h.dcCounts[15] = 255;
    h.dcSymbols.resize(256);
    cases.push_back({"more than 255 codes", h, kJpegBadDhtCounts});
  }
  {
    Handmade h = OneCodeDc(0);
    h.quantForFrame = 7;
    cases.push_back({"frame quant table 7", h, kJpegBadDqtTable});
  }
  {
    Handmade h = OneCodeDc(0);
    h.quantForFrame = 2;
    cases.push_back({"undefined quant table", h, kJpegUndefinedQuantTable});
  }
  {
    Handmade h = OneCodeDc(0);
    h.components = 3;
    h.scanComponents = 1;
    cases.push_back({"first scan lacks components", h, kJpegIncompleteScan});
  }
  {
    Handmade h = OneCodeDc(0);
    h.components = 2;
    cases.push_back({"two components", h, kJpegUnsupportedColorspace});
  }
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_EQ(OwnDecode(Build(c.h), nullptr, &error), -1) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(JpegDecoder, DecoderServesImageAfterImage) {
  JpegDecoder d;
  OJpegData s;
  for (const Layout& l : kLayouts) {
    EncodeOptions o;
    o.width = 40;
    o.height = 24;
    o.components = l.components;
    o.hSamp = l.h;
    o.vSamp = l.v;
    const std::vector<uint8_t> jpeg = Encode(o);
    s.SetData(static_cast<int>(jpeg.size()), jpeg.data());
    ASSERT_EQ(d.Begin(&s), 0) << l.name;
    const uint8_t* row;
    int length, rows = 0, rc;
    while ((rc = d.DecodeLine(&row, &length)) == 0) ++rows;
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(rows, 24);
  }
}

// Past the last row the decoder reads on to the end marker, however much
// padding lies between, so the stream is left behind the picture.
TEST(JpegDecoder, ReadsOnToTheEndMarkerAfterTheLastRow) {
  EncodeOptions o;
  o.width = 24;
  o.height = 20;
  std::vector<uint8_t> jpeg = Encode(o);
  ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  jpeg.insert(jpeg.end() - 2, 20000, 0x00);  // padding of the coded data, three input buffers long
  JpegDecoder d;
  OJpegData s;
  s.SetData(static_cast<int>(jpeg.size()), jpeg.data());
  ASSERT_EQ(d.Begin(&s), 0);
  const uint8_t* row;
  int length, rows = 0;
  while (rows < 20 && d.DecodeLine(&row, &length) == 0) ++rows;
  EXPECT_EQ(rows, 20);
  EXPECT_EQ(d.GetTotalRead(), static_cast<int64_t>(jpeg.size()));
  EXPECT_EQ(d.DecodeLine(&row, &length), 1);
}

TEST(JpegIdct, WideAndScalarAgreeOnEveryBlock) {
  // Random blocks from quiet to the extremes of 16 bits, sparse and dense.
  uint32_t s = 99;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  };
  for (int n = 0; n < 20000; ++n) {
    alignas(16) int16_t in[64] = {};
    const int scale = n % 4 == 0 ? 32767 : n % 4 == 1 ? 2047 : n % 4 == 2 ? 255 : 31;
    const int density = 1 + n % 64;
    for (int i = 0; i < 64; ++i)
      if (static_cast<int>(next() % 64) < density) in[i] = static_cast<int16_t>(static_cast<int>(next() % (2 * scale + 1)) - scale);
    if (n % 97 == 0)
      for (int16_t& v : in) v = (n & 1) ? 32767 : -32767;
    uint8_t a[64], b[64];
    JpegIdctScalar(in, a);
    JpegIdctSimd(in, b);
    ASSERT_EQ(std::vector<uint8_t>(a, a + 64), std::vector<uint8_t>(b, b + 64)) << "block " << n;
  }
}
