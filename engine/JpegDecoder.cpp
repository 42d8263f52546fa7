#include "engine/JpegDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/OBitmap.h"

namespace {

// Natural (row-major) position of the k-th coefficient in zig-zag order.
constexpr uint8_t kZigZag[64 + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
    // Guard entries so a bad run can never index outside the block.
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

constexpr int kFastBits = 9;

enum Marker : int {
  kSof0 = 0xC0,
  kSof1 = 0xC1,
  kSof2 = 0xC2,
  kDht = 0xC4,
  kJpg = 0xC8,
  kSof9 = 0xC9,
  kDac = 0xCC,
  kRst0 = 0xD0,
  kRst7 = 0xD7,
  kSoi = 0xD8,
  kEoi = 0xD9,
  kSos = 0xDA,
  kDqt = 0xDB,
  kDri = 0xDD,
  kTem = 0x01,
};

inline uint8_t ClampSample(int v) {
  return static_cast<uint8_t>(static_cast<unsigned>(v) > 255u ? (v < 0 ? 0 : 255) : v);
}

// Keeps every coefficient in a range for which the 32-bit inverse DCT below
// cannot overflow, whatever a damaged file holds. Real images never come near it.
constexpr int32_t kCoefLimit = 32767;
inline int32_t ClampCoef(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -kCoefLimit, kCoefLimit));
}
inline int32_t ClampPass1(int32_t v) { return std::clamp(v, -kCoefLimit, kCoefLimit); }

inline int Extend(uint32_t v, int s) {
  return v < (1u << (s - 1)) ? static_cast<int>(v) - (1 << s) + 1 : static_cast<int>(v);
}

// Integer inverse DCT (Loeffler, Ligtenberg and Moschytz) with 13 fraction bits
// in the constants and 2 extra bits kept between the passes.
constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr int32_t kFix0_298631336 = 2446;
constexpr int32_t kFix0_390180644 = 3196;
constexpr int32_t kFix0_541196100 = 4433;
constexpr int32_t kFix0_765366865 = 6270;
constexpr int32_t kFix0_899976223 = 7373;
constexpr int32_t kFix1_175875602 = 9633;
constexpr int32_t kFix1_501321110 = 12299;
constexpr int32_t kFix1_847759065 = 15137;
constexpr int32_t kFix1_961570560 = 16069;
constexpr int32_t kFix2_053119869 = 16819;
constexpr int32_t kFix2_562915447 = 20995;
constexpr int32_t kFix3_072711026 = 25172;

void InverseDct(const int32_t* in, uint8_t* out) {
  int32_t ws[64];
  // First pass: the eight coefficient columns.
  for (int c = 0; c < 8; ++c) {
    const int32_t* col = in + c;
    int32_t* w = ws + c;
    if ((col[8] | col[16] | col[24] | col[32] | col[40] | col[48] | col[56]) == 0) {
      const int32_t dc = ClampPass1(col[0] * (1 << kPass1Bits));
      for (int r = 0; r < 8; ++r) w[r * 8] = dc;
      continue;
    }
    int32_t z2 = col[16], z3 = col[48];
    int32_t z1 = (z2 + z3) * kFix0_541196100;
    int32_t tmp2 = z1 + z3 * -kFix1_847759065;
    int32_t tmp3 = z1 + z2 * kFix0_765366865;
    z2 = col[0];
    z3 = col[32];
    int32_t tmp0 = (z2 + z3) * (1 << kConstBits);
    int32_t tmp1 = (z2 - z3) * (1 << kConstBits);
    const int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;

    tmp0 = col[56];
    tmp1 = col[40];
    tmp2 = col[24];
    tmp3 = col[8];
    z1 = tmp0 + tmp3;
    z2 = tmp1 + tmp2;
    z3 = tmp0 + tmp2;
    int32_t z4 = tmp1 + tmp3;
    const int32_t z5 = (z3 + z4) * kFix1_175875602;
    tmp0 *= kFix0_298631336;
    tmp1 *= kFix2_053119869;
    tmp2 *= kFix3_072711026;
    tmp3 *= kFix1_501321110;
    z1 *= -kFix0_899976223;
    z2 *= -kFix2_562915447;
    z3 = z3 * -kFix1_961570560 + z5;
    z4 = z4 * -kFix0_390180644 + z5;
    tmp0 += z1 + z3;
    tmp1 += z2 + z4;
    tmp2 += z2 + z3;
    tmp3 += z1 + z4;

    constexpr int kShift = kConstBits - kPass1Bits;
    constexpr int32_t kRound = 1 << (kShift - 1);
    w[0] = ClampPass1((tmp10 + tmp3 + kRound) >> kShift);
    w[56] = ClampPass1((tmp10 - tmp3 + kRound) >> kShift);
    w[8] = ClampPass1((tmp11 + tmp2 + kRound) >> kShift);
    w[48] = ClampPass1((tmp11 - tmp2 + kRound) >> kShift);
    w[16] = ClampPass1((tmp12 + tmp1 + kRound) >> kShift);
    w[40] = ClampPass1((tmp12 - tmp1 + kRound) >> kShift);
    w[24] = ClampPass1((tmp13 + tmp0 + kRound) >> kShift);
    w[32] = ClampPass1((tmp13 - tmp0 + kRound) >> kShift);
  }
  // Second pass: the eight rows, back to samples.
  constexpr int kShift = kConstBits + kPass1Bits + 3;
  constexpr int32_t kRound = 1 << (kShift - 1);
  for (int r = 0; r < 8; ++r) {
    const int32_t* w = ws + r * 8;
    uint8_t* o = out + r * 8;
    if ((w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) == 0) {
      const uint8_t v = ClampSample(((w[0] + (1 << (kPass1Bits + 2))) >> (kPass1Bits + 3)) + 128);
      std::memset(o, v, 8);
      continue;
    }
    int32_t z2 = w[2], z3 = w[6];
    int32_t z1 = (z2 + z3) * kFix0_541196100;
    int32_t tmp2 = z1 + z3 * -kFix1_847759065;
    int32_t tmp3 = z1 + z2 * kFix0_765366865;
    int32_t tmp0 = (w[0] + w[4]) * (1 << kConstBits) + kRound;
    int32_t tmp1 = (w[0] - w[4]) * (1 << kConstBits) + kRound;
    const int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;

    tmp0 = w[7];
    tmp1 = w[5];
    tmp2 = w[3];
    tmp3 = w[1];
    z1 = tmp0 + tmp3;
    z2 = tmp1 + tmp2;
    z3 = tmp0 + tmp2;
    int32_t z4 = tmp1 + tmp3;
    const int32_t z5 = (z3 + z4) * kFix1_175875602;
    tmp0 *= kFix0_298631336;
    tmp1 *= kFix2_053119869;
    tmp2 *= kFix3_072711026;
    tmp3 *= kFix1_501321110;
    z1 *= -kFix0_899976223;
    z2 *= -kFix2_562915447;
    z3 = z3 * -kFix1_961570560 + z5;
    z4 = z4 * -kFix0_390180644 + z5;
    tmp0 += z1 + z3;
    tmp1 += z2 + z4;
    tmp2 += z2 + z3;
    tmp3 += z1 + z4;

    o[0] = ClampSample(((tmp10 + tmp3) >> kShift) + 128);
    o[7] = ClampSample(((tmp10 - tmp3) >> kShift) + 128);
    o[1] = ClampSample(((tmp11 + tmp2) >> kShift) + 128);
    o[6] = ClampSample(((tmp11 - tmp2) >> kShift) + 128);
    o[2] = ClampSample(((tmp12 + tmp1) >> kShift) + 128);
    o[5] = ClampSample(((tmp12 - tmp1) >> kShift) + 128);
    o[3] = ClampSample(((tmp13 + tmp0) >> kShift) + 128);
    o[4] = ClampSample(((tmp13 - tmp0) >> kShift) + 128);
  }
}

}  // namespace

static_assert(sizeof(JpegDecoder::HuffTable::fast) / sizeof(uint16_t) == (1u << kFastBits));

JpegDecoder::JpegDecoder() = default;

JpegDecoder::~JpegDecoder() { FreeBlocks(); }

void JpegDecoder::Free() {
  FreeBlocks();
  ready_ = false;
  stream_ = nullptr;
}

void JpegDecoder::Stop(int code) {
  if (errorCode_ == 0) errorCode_ = code;
  FreeBlocks();
  ready_ = false;
  throw Fail{};
}

void* JpegDecoder::Alloc(size_t size) {
  int slot = 0;
  while (slot < kMaxBlocks && blocks_[slot]) ++slot;
  if (slot == kMaxBlocks) Stop(kJpegTooManyBlocks);
  void* p = std::calloc(1, size + 8);
  if (!p) Stop(kJpegNotEnoughMemory);
  blocks_[slot] = p;
  return p;  // calloc memory is already aligned to 8 bytes
}

void JpegDecoder::FreeBlocks() {
  for (void*& b : blocks_) {
    std::free(b);
    b = nullptr;
  }
  line0_ = line1_ = nullptr;
  samples_ = nullptr;
}

// ---- Input -----------------------------------------------------------------

void JpegDecoder::FillInput() {
  inPos_ = 0;
  inLeft_ = 0;
  while (!streamEnded_ && inLeft_ < kInBufSize) {
    if (!stream_) {
      streamEnded_ = 1;
      break;
    }
    int end = 0;
    const int want = kInBufSize - inLeft_;
    const int n = stream_->Read(inBuf_ + inLeft_, want, &end);
    if (n < 0 || n > want) Stop(kJpegStreamReadError);
    inLeft_ += n;
    totalRead_ += n;
    // A stream that gives nothing without saying so has ended as well.
    if (end || n == 0) streamEnded_ = 1;
  }
  // EOI markers behind the data, so a scan that runs on finds an end.
  for (int i = 0; i < 128; i += 2) {
    inBuf_[inLeft_ + i] = 0xFF;
    inBuf_[inLeft_ + i + 1] = kEoi;
  }
}

int JpegDecoder::GetChar() {
  if (stuffedCount_) return stuffed_[--stuffedCount_];
  if (inLeft_ == 0) {
    FillInput();
    if (inLeft_ == 0) {
      eofToggle_ ^= 1;
      return eofToggle_ ? 0xFF : kEoi;
    }
  }
  --inLeft_;
  return inBuf_[inPos_++];
}

void JpegDecoder::StuffChar(uint8_t c) {
  if (stuffedCount_ < static_cast<int>(sizeof(stuffed_))) stuffed_[stuffedCount_++] = c;
}

int JpegDecoder::Get16() {
  const int hi = GetChar();
  return (hi << 8) | GetChar();
}

// A byte of coded data: stuffed zeros dropped; at a marker 0xFF comes back and
// the marker stays in the input to be found later.
inline int JpegDecoder::GetCodedByte() {
  if (stuffedCount_ == 0 && inLeft_ >= 2) {
    const int c = inBuf_[inPos_];
    if (c != 0xFF) {
      ++inPos_;
      --inLeft_;
      return c;
    }
    if (inBuf_[inPos_ + 1] == 0) {
      inPos_ += 2;
      inLeft_ -= 2;
    }
    return 0xFF;
  }
  const int c = GetChar();
  if (c != 0xFF) return c;
  const int c2 = GetChar();
  if (c2 == 0) return 0xFF;
  StuffChar(static_cast<uint8_t>(c2));
  StuffChar(0xFF);
  return 0xFF;
}

inline void JpegDecoder::FillBits() {
  while (bitCount_ <= 56) {
    bitBuf_ |= static_cast<uint64_t>(GetCodedByte()) << (56 - bitCount_);
    bitCount_ += 8;
  }
}

inline uint32_t JpegDecoder::GetBits(int n) {
  if (n == 0) return 0;
  if (bitCount_ < n) FillBits();
  const uint32_t v = static_cast<uint32_t>(bitBuf_ >> (64 - n));
  bitBuf_ <<= n;
  bitCount_ -= n;
  return v;
}

void JpegDecoder::ResetBits() {
  bitBuf_ = 0;
  bitCount_ = 0;
  FillBits();
}

// Needs at least 16 bits in the buffer.
inline int JpegDecoder::DecodeHuff(const HuffTable& t) {
  const uint32_t e = t.fast[bitBuf_ >> (64 - kFastBits)];
  if (e != 0xFFFF) {
    const int len = static_cast<int>(e >> 8);
    bitBuf_ <<= len;
    bitCount_ -= len;
    return static_cast<int>(e & 0xFF);
  }
  const uint32_t top = static_cast<uint32_t>(bitBuf_ >> 48);
  int len = kFastBits + 1;
  while (len <= 16 && top >= t.maxCode[len]) ++len;
  if (len > 16) {
    // No such code: damaged data reads as zero.
    bitBuf_ <<= 16;
    bitCount_ -= 16;
    return 0;
  }
  const int index = static_cast<int>(bitBuf_ >> (64 - len)) + t.delta[len];
  bitBuf_ <<= len;
  bitCount_ -= len;
  return (index >= 0 && index < 256) ? t.values[index] : 0;
}

// ---- Headers -----------------------------------------------------------------

void JpegDecoder::LocateSoi() {
  int last = GetChar();
  int cur = GetChar();
  if (last == 0xFF && cur == kSoi) return;
  int left = 511;
  for (;;) {
    if (--left < 0) Stop(kJpegNotJpeg);
    last = cur;
    cur = GetChar();
    if (last == 0xFF && cur == kSoi) break;
  }
  // The SOI we searched for must be followed by the next marker.
  const int next = GetChar();
  if (next != 0xFF) Stop(kJpegNotJpeg);
  StuffChar(0xFF);
}

int JpegDecoder::NextMarker() {
  int c;
  do {
    do {
      c = GetChar();
    } while (c != 0xFF);
    do {
      c = GetChar();
    } while (c == 0xFF);
  } while (c == 0);
  return c;
}

// Reads table and control segments until a frame header, a scan, EOI or SOI.
int JpegDecoder::ProcessMarkers() {
  for (;;) {
    const int c = NextMarker();
    switch (c) {
      case kDht:
        ReadDht();
        break;
      case kDqt:
        ReadDqt();
        break;
      case kDri:
        ReadDri();
        break;
      case kDac:
        Stop(kJpegNoArithmeticSupport);
      case kJpg:
      case kTem:
        Stop(kJpegUnexpectedMarker);
      case kSos:
      case kEoi:
        return c;
      default:
        if (c >= kRst0 && c <= kRst7) Stop(kJpegUnexpectedMarker);
        if (c >= 0xC0 && c <= 0xCF) return c;  // a frame header
        SkipVariableMarker();
        break;
    }
  }
}

void JpegDecoder::ReadDht() {
  int left = Get16();
  if (left < 2) Stop(kJpegBadDhtMarker);
  left -= 2;
  while (left > 0) {
    if (left < 17) Stop(kJpegBadDhtMarker);
    const int index = GetChar();
    uint8_t counts[17] = {};
    int total = 0;
    for (int i = 1; i <= 16; ++i) {
      counts[i] = static_cast<uint8_t>(GetChar());
      total += counts[i];
    }
    if (total > 255) Stop(kJpegBadDhtCounts);
    if (left < 17 + total) Stop(kJpegBadDhtMarker);
    if ((index & 0xEF) > 3) Stop(kJpegBadDhtIndex);
    const int slot = (index & 0x0F) + ((index & 0x10) ? 4 : 0);
    HuffTable& t = huff_[slot];
    std::memset(&t, 0, sizeof(t));
    for (int i = 0; i < total; ++i) t.values[i] = static_cast<uint8_t>(GetChar());
    left -= 17 + total;

    // Canonical codes: by increasing length, consecutive values, doubling between lengths.
    uint8_t sizes[256];
    uint16_t codes[256];
    int k = 0;
    for (int len = 1; len <= 16; ++len)
      for (int i = 0; i < counts[len]; ++i) sizes[k++] = static_cast<uint8_t>(len);
    uint32_t code = 0;
    k = 0;
    for (int len = 1; len <= 16; ++len) {
      t.delta[len] = k - static_cast<int32_t>(code);
      for (int i = 0; i < counts[len]; ++i) codes[k++] = static_cast<uint16_t>(code++);
      // More codes than this length can hold: the table cannot be decoded.
      if (code > (1u << len)) Stop(kJpegBadDhtCounts);
      t.maxCode[len] = code << (16 - len);
      code <<= 1;
    }
    t.maxCode[17] = 0xFFFFFFFFu;
    std::fill(std::begin(t.fast), std::end(t.fast), static_cast<uint16_t>(0xFFFF));
    for (int i = 0; i < total; ++i) {
      const int len = sizes[i];
      if (len > kFastBits) continue;
      const int first = codes[i] << (kFastBits - len);
      const int n = 1 << (kFastBits - len);
      for (int j = 0; j < n; ++j) t.fast[first + j] = static_cast<uint16_t>((len << 8) | t.values[i]);
    }
    huffDefined_[slot] = true;
  }
}

void JpegDecoder::ReadDqt() {
  int left = Get16();
  if (left < 2) Stop(kJpegBadDqtMarker);
  left -= 2;
  while (left > 0) {
    const int n = GetChar();
    const int precision = n >> 4;
    const int id = n & 0x0F;
    if (id >= 4) Stop(kJpegBadDqtTable);
    const int bytes = precision ? 128 : 64;
    if (left < 1 + bytes) Stop(kJpegBadDqtLength);
    for (int i = 0; i < 64; ++i) quant_[id][i] = static_cast<uint16_t>(precision ? Get16() : GetChar());
    quantDefined_[id] = true;
    left -= 1 + bytes;
  }
}

void JpegDecoder::ReadDri() {
  if (Get16() != 4) Stop(kJpegBadDriLength);
  restartInterval_ = Get16();
}

void JpegDecoder::SkipVariableMarker() {
  int left = Get16();
  if (left < 2) Stop(kJpegBadVariableMarker);
  left -= 2;
  while (left-- > 0) GetChar();
}

void JpegDecoder::ReadSof() {
  const int length = Get16();
  if (GetChar() != 8) Stop(kJpegBadPrecision);
  height_ = Get16();
  if (height_ < 1 || height_ > 8192) Stop(kJpegBadHeight);
  width_ = Get16();
  if (width_ < 1 || width_ > 8192) Stop(kJpegBadWidth);
  componentCount_ = GetChar();
  if (componentCount_ > 4) Stop(kJpegTooManyComponents);
  if (length != 8 + componentCount_ * 3) Stop(kJpegBadSofLength);
  for (int i = 0; i < componentCount_; ++i) {
    compId_[i] = GetChar();
    const int hv = GetChar();
    compH_[i] = hv >> 4;
    compV_[i] = hv & 0x0F;
    compQuant_[i] = GetChar();
    if (compQuant_[i] >= 4) Stop(kJpegBadDqtTable);
  }
}

void JpegDecoder::ReadSos() {
  const int length = Get16();
  scanCount_ = GetChar();
  if (scanCount_ < 1 || scanCount_ > 4 || length != 6 + 2 * scanCount_) Stop(kJpegBadSosLength);
  for (int i = 0; i < scanCount_; ++i) {
    const int id = GetChar();
    const int tables = GetChar();
    int c = 0;
    while (c < componentCount_ && compId_[c] != id) ++c;
    if (c == componentCount_) Stop(kJpegBadSosComponentId);
    scanComp_[i] = c;
    scanDc_[i] = tables >> 4;
    scanAc_[i] = (tables & 0x0F) + 4;
  }
  spectralStart_ = GetChar();
  spectralEnd_ = GetChar();
  const int a = GetChar();
  approxHigh_ = a >> 4;
  approxLow_ = a & 0x0F;
  if (!progressive_) {
    spectralStart_ = 0;
    spectralEnd_ = 63;
  }
}

void JpegDecoder::SetUpFrame() {
  if (componentCount_ == 1) {
    scanType_ = 0;
    mcuWidth_ = mcuHeight_ = 8;
    blocksPerMcu_ = 1;
    bytesPerPixel_ = 1;
  } else if (componentCount_ == 3) {
    if (compH_[1] != 1 || compV_[1] != 1 || compH_[2] != 1 || compV_[2] != 1)
      Stop(kJpegUnsupportedSamplingFactors);
    const int h = compH_[0], v = compV_[0];
    if (h == 1 && v == 1) {
      scanType_ = 1;
      mcuWidth_ = mcuHeight_ = 8;
    } else if (h == 2 && v == 1) {
      scanType_ = 2;
      mcuWidth_ = 16;
      mcuHeight_ = 8;
    } else if (h == 1 && v == 2) {
      scanType_ = 3;
      mcuWidth_ = 8;
      mcuHeight_ = 16;
    } else if (h == 2 && v == 2) {
      scanType_ = 4;
      mcuWidth_ = mcuHeight_ = 16;
    } else {
      Stop(kJpegUnsupportedSamplingFactors);
    }
    blocksPerMcu_ = h * v + 2;
    bytesPerPixel_ = 4;
  } else {
    Stop(kJpegUnsupportedColorspace);
  }
  mcusPerRow_ = (width_ + mcuWidth_ - 1) / mcuWidth_;
  blocksPerMcuRow_ = blocksPerMcu_ * mcusPerRow_;
  if (blocksPerMcuRow_ > 6144) Stop(kJpegAssertionError);
  lineLength_ = bytesPerPixel_ * width_;
  lineBufferSize_ = ((width_ + 15) & ~15) * bytesPerPixel_;
  line0_ = static_cast<uint8_t*>(Alloc(lineBufferSize_));
  line1_ = static_cast<uint8_t*>(Alloc(lineBufferSize_));
  samples_ = static_cast<uint8_t*>(Alloc(static_cast<size_t>(blocksPerMcuRow_) * 64));
  for (int i = 0; i < 256; ++i) {
    const int k = i - 128;
    crR_[i] = (91882 * k + 32768) >> 16;
    cbB_[i] = (116130 * k + 32768) >> 16;
    crG_[i] = -46802 * k;
    cbG_[i] = -22554 * k + 32768;
  }
  linesLeft_ = height_;
  rowsLeftInMcu_ = 0;
}

void JpegDecoder::SetUpScan() {
  // Only the first scan is decoded, so it must carry every component of the
  // frame; otherwise part of the picture would never be written.
  if (scanCount_ != componentCount_) Stop(kJpegIncompleteScan);
  for (int c = 0; c < componentCount_; ++c) {
    int seen = 0;
    for (int i = 0; i < scanCount_; ++i) seen += scanComp_[i] == c;
    if (seen != 1) Stop(kJpegIncompleteScan);
  }
  for (int i = 0; i < scanCount_; ++i) {
    if (!quantDefined_[compQuant_[scanComp_[i]]]) Stop(kJpegUndefinedQuantTable);
    if (scanDc_[i] > 3 || !huffDefined_[scanDc_[i]]) Stop(kJpegUndefinedHuffTable);
    if (spectralEnd_ > 0 && (scanAc_[i] > 7 || !huffDefined_[scanAc_[i]])) Stop(kJpegUndefinedHuffTable);
  }
  // Block order of an MCU as coded, and where each block sits in our layout
  // (luminance blocks row by row, then Cb, then Cr).
  if (componentCount_ == 1) {
    mcuOrder_[0] = 0;
    mcuSlot_[0] = 0;
  } else {
    int offset[4] = {};
    for (int c = 1; c < componentCount_; ++c) offset[c] = offset[c - 1] + compH_[c - 1] * compV_[c - 1];
    int k = 0;
    for (int i = 0; i < scanCount_; ++i) {
      const int c = scanComp_[i];
      for (int b = 0; b < compH_[c] * compV_[c]; ++b, ++k) {
        mcuOrder_[k] = c;
        mcuSlot_[k] = offset[c] + b;
      }
    }
  }
  std::fill(std::begin(lastDc_), std::end(lastDc_), 0);
  restartsLeft_ = restartInterval_;
  nextRestart_ = 0;
  ResetBits();
}

int JpegDecoder::Begin(TJPEG_Stream* stream) {
  FreeBlocks();
  stream_ = stream;
  width_ = height_ = 0;
  progressive_ = 0;
  std::fill(std::begin(huffDefined_), std::end(huffDefined_), false);
  std::fill(std::begin(quantDefined_), std::end(quantDefined_), false);
  componentCount_ = scanCount_ = 0;
  restartInterval_ = 0;
  inPos_ = inLeft_ = 0;
  streamEnded_ = 0;
  eofToggle_ = 0;
  totalRead_ = 0;
  stuffedCount_ = 0;
  bitBuf_ = 0;
  bitCount_ = 0;
  scanType_ = bytesPerPixel_ = lineLength_ = lineBufferSize_ = 0;
  mcusPerRow_ = blocksPerMcuRow_ = 0;
  linesLeft_ = 0;
  std::fill(std::begin(coef_), std::end(coef_), 0);
  errorCode_ = 0;
  ready_ = false;
  try {
    FillInput();
    LocateSoi();
    const int frame = ProcessMarkers();
    if (frame == kSof0 || frame == kSof1) {
      ReadSof();
    } else if (frame == kSof2) {
      ReadSof();
      progressive_ = 1;
    } else if (frame == kSof9) {
      Stop(kJpegNoArithmeticSupport);
    } else {
      Stop(kJpegUnsupportedMarker);
    }
    if (progressive_) {
      stream_ = nullptr;
      return -1;
    }
    SetUpFrame();
    const int scan = ProcessMarkers();
    if (scan != kSos) Stop(kJpegUnexpectedMarker);
    ReadSos();
    SetUpScan();
  } catch (const Fail&) {
    stream_ = nullptr;
    return -1;
  }
  ready_ = true;
  return 0;
}

// ---- Coded data ---------------------------------------------------------------

void JpegDecoder::ProcessRestart() {
  // What is left in the bit buffer is the interval's padding.
  bitBuf_ = 0;
  bitCount_ = 0;
  int i = 1536;
  for (; i > 0; --i)
    if (GetChar() == 0xFF) break;
  if (i == 0) Stop(kJpegBadRestartMarker);
  int c = 0xFF;
  for (; i > 0; --i)
    if ((c = GetChar()) != 0xFF) break;
  if (i == 0 || c != kRst0 + nextRestart_) Stop(kJpegBadRestartMarker);
  std::fill(std::begin(lastDc_), std::end(lastDc_), 0);
  nextRestart_ = (nextRestart_ + 1) & 7;
  restartsLeft_ = restartInterval_;
  ResetBits();
}

void JpegDecoder::DecodeBlock(int component, uint8_t* samples) {
  const uint16_t* q = quant_[compQuant_[component]];
  int scanIndex = 0;
  while (scanComp_[scanIndex] != component) ++scanIndex;
  const HuffTable& dc = huff_[scanDc_[scanIndex]];
  const HuffTable& ac = huff_[scanAc_[scanIndex]];

  if (bitCount_ < 32) FillBits();
  const int s = DecodeHuff(dc);
  if (s > 15) Stop(kJpegDecodeError);
  const int diff = s ? Extend(GetBits(s), s) : 0;
  // Wraps like a 16-bit coefficient instead of overflowing on damaged data.
  const int32_t pred = static_cast<int16_t>(static_cast<uint16_t>(lastDc_[component] + diff));
  lastDc_[component] = pred;
  coef_[0] = ClampCoef(static_cast<int64_t>(pred) * q[0]);

  int end = 1;
  for (int k = 1; k < 64;) {
    if (bitCount_ < 32) FillBits();
    const int rs = DecodeHuff(ac);
    const int r = rs >> 4;
    const int size = rs & 15;
    if (size) {
      k += r;
      if (k > 63) Stop(kJpegDecodeError);
      const int v = Extend(GetBits(size), size);
      coef_[kZigZag[k]] = ClampCoef(static_cast<int64_t>(v) * q[k]);
      end = ++k;
    } else if (r == 15) {
      k += 16;
      if (k > 64) Stop(kJpegDecodeError);
    } else {
      break;
    }
  }

  if (end == 1) {
    // Only the DC term: a flat block.
    const int32_t w = ClampPass1(coef_[0] * (1 << kPass1Bits));
    std::memset(samples, ClampSample(((w + (1 << (kPass1Bits + 2))) >> (kPass1Bits + 3)) + 128), 64);
    coef_[0] = 0;
    return;
  }
  InverseDct(coef_, samples);
  for (int k = 0; k < end; ++k) coef_[kZigZag[k]] = 0;
}

void JpegDecoder::DecodeMcuRow() {
  for (int m = 0; m < mcusPerRow_; ++m) {
    if (restartInterval_) {
      if (restartsLeft_ == 0) ProcessRestart();
      --restartsLeft_;
    }
    uint8_t* mcu = samples_ + static_cast<size_t>(m) * blocksPerMcu_ * 64;
    for (int b = 0; b < blocksPerMcu_; ++b) DecodeBlock(mcuOrder_[b], mcu + mcuSlot_[b] * 64);
  }
}

// ---- Output ---------------------------------------------------------------------

void JpegDecoder::ConvertRow(int row, uint8_t* out) {
  const int stride = blocksPerMcu_ * 64;
  const uint8_t* s = samples_;
  if (scanType_ == 0) {
    for (int m = 0; m < mcusPerRow_; ++m) std::memcpy(out + m * 8, s + m * 64 + row * 8, 8);
    return;
  }
  const int lumaBlocks = blocksPerMcu_ - 2;
  const int chromaRow = (scanType_ >= 3 ? row >> 1 : row) * 8;
  const int lumaBlockRow = scanType_ >= 3 ? row >> 3 : 0;
  const int lumaRow = (row & 7) * 8;
  const int wide = (scanType_ == 2 || scanType_ == 4) ? 1 : 0;
  const int pixelsPerMcu = mcuWidth_;
  for (int m = 0; m < mcusPerRow_; ++m) {
    const uint8_t* mcu = s + m * stride;
    const uint8_t* cb = mcu + lumaBlocks * 64 + chromaRow;
    const uint8_t* cr = cb + 64;
    uint8_t* o = out + m * pixelsPerMcu * 4;
    for (int x = 0; x < pixelsPerMcu; ++x) {
      const uint8_t* yBlock = mcu + ((lumaBlockRow << wide) + (x >> 3)) * 64;
      const int y = yBlock[lumaRow + (x & 7)];
      const int cx = x >> wide;
      const int cbv = cb[cx], crv = cr[cx];
      o[0] = ClampSample(y + crR_[crv]);
      o[1] = ClampSample(y + ((cbG_[cbv] + crG_[crv]) >> 16));
      o[2] = ClampSample(y + cbB_[cbv]);
      o[3] = 0;
      o += 4;
    }
  }
}

int JpegDecoder::DecodeLine(const uint8_t** row, int* length) {
  if (!ready_ || errorCode_) {
    stream_ = nullptr;
    return -1;
  }
  if (linesLeft_ <= 0) {
    stream_ = nullptr;
    return 1;
  }
  try {
    if (rowsLeftInMcu_ == 0) {
      DecodeMcuRow();
      rowsLeftInMcu_ = mcuHeight_;
      mcuRowLine_ = 0;
    }
    ConvertRow(mcuRowLine_, line0_);
  } catch (const Fail&) {
    stream_ = nullptr;
    return -1;
  }
  ++mcuRowLine_;
  --rowsLeftInMcu_;
  --linesLeft_;
  if (row) *row = line0_;
  if (length) *length = lineLength_;
  return 0;
}

JpegDecoder* CreateJpegDecoder() {
  auto* d = new (std::nothrow) JpegDecoder;
  TrackObject(d);
  return d;
}

void JpegDecoderHandle::ReleaseDecoder() {
  if (decoder) decoder->Free();
  delete decoder;
  decoder = nullptr;
}

JpegDecoderHandle* CreateJpegDecoderHandle() {
  auto* h = new (std::nothrow) JpegDecoderHandle;
  if (!h) return nullptr;
  h->decoder = CreateJpegDecoder();
  if (!h->decoder) {
    delete h;
    return nullptr;
  }
  return h;
}
