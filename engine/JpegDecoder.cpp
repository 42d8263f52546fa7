/*
 * Decodes baseline Huffman-coded JPEG pictures row by row from a TJPEG_Stream. Begin resets all
 * state, finds the start marker, reads tables and the frame header, allocates the line and sample
 * buffers and reads the first scan header; DecodeLine then decodes a whole row of MCUs whenever
 * the previous one is used up and converts one pixel row per call into line0_, as grey bytes or
 * 4-byte colour pixels. Bytes flow from FillInput through GetChar and GetCodedByte into the bit
 * buffer that the Huffman and block steps read. Failures go through Stop, which keeps the first
 * error code, frees the buffers and throws Fail, caught in Begin and DecodeLine, which then return
 * -1.
 */
#include "engine/JpegDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/JpegIdct.h"
#include "engine/OBitmap.h"

namespace {

// Natural (row-major) position of the k-th coefficient in zig-zag order.
constexpr uint8_t kZigZag[64 + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
    // Guard entries so a bad run can never index outside the block.
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// Codes up to 9 bits long are found by one lookup in a 512-entry table; longer ones fall back to
// the maxCode search.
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

// Casting to unsigned makes negatives huge, so one compare catches both sides: -5 gives 0, 300
// gives 255, 77 stays 77.
inline uint8_t ClampSample(int v) {
  return static_cast<uint8_t>(static_cast<unsigned>(v) > 255u ? (v < 0 ? 0 : 255) : v);
}

// Dequantised coefficients are held to 16 bits, a range real images never
// leave; the inverse DCT relies on it to stay inside 32 bits.
inline int16_t ClampCoef(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

// Turns s raw magnitude bits into a signed value, where values below 2^(s-1) are negative: for s =
// 3, bits 2 give -5 and bits 5 give 5.
inline int Extend(uint32_t v, int s) {
  return v < (1u << (s - 1)) ? static_cast<int>(v) - (1 << s) + 1 : static_cast<int>(v);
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

// Only the first error is kept; buffers are freed before unwinding, and the decoder stays unusable
// until the next Begin.
void JpegDecoder::Stop(int code) {
  if (errorCode_ == 0) errorCode_ = code;
  FreeBlocks();
  ready_ = false;
  throw Fail{};
}

void* JpegDecoder::Alloc(size_t size) {
  // Each allocation takes a free slot in blocks_, so FreeBlocks can release everything at once; a
  // full table or a failed calloc ends decoding through Stop.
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
  // Pointers into the released blocks are cleared along with them.
  line0_ = line1_ = nullptr;
  samples_ = nullptr;
}

// ---- Input -----------------------------------------------------------------

void JpegDecoder::FillInput() {
  // The buffer is refilled from its start and unread bytes are not kept; the shown callers only
  // refill once inLeft_ has reached zero.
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
  // Pushed-back bytes come first, last pushed first out; at the true end the reader alternates
  // 0xFF and the EOI code forever, so every marker search ends at an EOI.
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
  // Two-byte fields are big-endian: first byte high.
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
    // A 0xFF followed by 0 is a stuffed data byte and both are consumed; any other follower is a
    // marker and stays in place, so each later call yields 0xFF again as padding.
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
  // Pushed in reverse so that GetChar hands back 0xFF, then the marker code.
  StuffChar(static_cast<uint8_t>(c2));
  StuffChar(0xFF);
  return 0xFF;
}

inline void JpegDecoder::FillBits() {
  // bitBuf_ is left-aligned with the oldest bit on top; topping up while 56 or fewer bits are held
  // leaves at least 57.
  while (bitCount_ <= 56) {
    // Whole words at a time while no 0xFF (stuffing or a marker) is among them.
    if (stuffedCount_ == 0 && inLeft_ >= 8) {
      uint64_t w;
      std::memcpy(&w, inBuf_ + inPos_, 8);
      w = __builtin_bswap64(w);
      const uint64_t inverted = ~w;
      // The inverted word has a zero byte exactly where the data has 0xFF, and this test is
      // non-zero when any byte is zero.
      if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
        // Only whole bytes that fit are taken: with 20 bits held, take is 5, the low three bytes
        // are masked off and 40 bits added, giving 60.
        const int take = (64 - bitCount_) >> 3;
        if (take < 8) w = (w >> (64 - 8 * take)) << (64 - 8 * take);
        bitBuf_ |= w >> bitCount_;
        bitCount_ += 8 * take;
        inPos_ += take;
        inLeft_ -= take;
        continue;
      }
    }
    bitBuf_ |= static_cast<uint64_t>(GetCodedByte()) << (56 - bitCount_);
    bitCount_ += 8;
  }
}

void JpegDecoder::ResetBits() {
  bitBuf_ = 0;
  bitCount_ = 0;
  FillBits();
}

namespace {

// The Huffman step on a caller's copy of the bit buffer (at least 16 bits in it).
inline int DecodeHuffBits(const JpegDecoder::HuffTable& t, uint64_t& buf, int& count) {
  // Entries hold the code length in the high byte and the symbol in the low byte; 0xFFFF marks a
  // prefix of a longer code.
  const uint32_t e = t.fast[buf >> (64 - kFastBits)];
  if (e != 0xFFFF) {
    const int len = static_cast<int>(e >> 8);
    buf <<= len;
    count -= len;
    return static_cast<int>(e & 0xFF);
  }
  const uint32_t top = static_cast<uint32_t>(buf >> 48);
  int len = kFastBits + 1;
  while (len <= 16 && top >= t.maxCode[len]) ++len;
  // No code matches: 16 bits are dropped and symbol 0 comes back, so decoding goes on.
  if (len > 16) {
    buf <<= 16;
    count -= 16;
    return 0;
  }
  // delta[len] turns the code into its index in values.
  const int index = static_cast<int>(buf >> (64 - len)) + t.delta[len];
  buf <<= len;
  count -= len;
  return (index >= 0 && index < 256) ? t.values[index] : 0;
}

inline uint32_t TakeBits(uint64_t& buf, int& count, int n) {
  const uint32_t v = static_cast<uint32_t>(buf >> (64 - n));
  buf <<= n;
  count -= n;
  return v;
}

}  // namespace

// ---- Headers -----------------------------------------------------------------

void JpegDecoder::LocateSoi() {
  // Usually the data opens with the start marker; otherwise up to 511 more bytes are searched.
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
  // Pushed back so that NextMarker finds this 0xFF.
  StuffChar(0xFF);
}

int JpegDecoder::NextMarker() {
  int c;
  // Skips to a 0xFF and past fill 0xFFs, and searches again when the follower is 0, a stuffed byte
  // rather than a marker.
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
        // Stop throws, so these cases never fall through.
        Stop(kJpegNoArithmeticSupport);
      case kJpg:
      case kTem:
        Stop(kJpegUnexpectedMarker);
      case kSos:
      case kEoi:
        return c;
      default:
        if (c >= kRst0 && c <= kRst7) Stop(kJpegUnexpectedMarker);
        // After the cases above, the remaining C0 to CF codes are frame headers and go back to the
        // caller; every other marker is skipped by its length.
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
    // Bit 4 selects the table class and the low nibble the id; any other bit or an id above 3 is
    // refused. DC tables go to slots 0 to 3, AC tables to 4 to 7, as ReadSos expects.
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
      // Three codes of length 2 get 00, 01 and 10; code ends at 3, so maxCode[2] is 3 << 14,
      // delta[2] is 0, and length 3 starts at code 6.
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
      // Every 9-bit index starting with the code is filled: a 3-bit code fills 64 entries.
      const int first = codes[i] << (kFastBits - len);
      const int n = 1 << (kFastBits - len);
      for (int j = 0; j < n; ++j) t.fast[first + j] = static_cast<uint16_t>((len << 8) | t.values[i]);
    }
    // fastAc packs a whole AC step as value times 256 plus run times 16 plus code and magnitude
    // bits together, kept only when both fit in 9 bits and the value in a signed byte; the value
    // is never 0, so 0 means fall back.
    for (int i = 0; i < (1 << kFastBits); ++i) {
      t.fastAc[i] = 0;
      if (t.fast[i] == 0xFFFF) continue;
      const int len = t.fast[i] >> 8, rs = t.fast[i] & 0xFF, run = rs >> 4, size = rs & 15;
      if (size == 0 || len + size > kFastBits) continue;
      // The magnitude bits are those following the code within the same 9-bit index.
      const int v = Extend(static_cast<uint32_t>(((i << len) & ((1 << kFastBits) - 1)) >> (kFastBits - size)), size);
      if (v >= -128 && v <= 127) t.fastAc[i] = static_cast<int16_t>(v * 256 + run * 16 + len + size);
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
    // A non-zero precision nibble means 16-bit entries; entries stay in coded order, matching the
    // index k that DecodeBlock multiplies by.
    const int bytes = precision ? 128 : 64;
    if (left < 1 + bytes) Stop(kJpegBadDqtLength);
    for (int i = 0; i < 64; ++i) quant_[id][i] = static_cast<uint16_t>(precision ? Get16() : GetChar());
    quantDefined_[id] = true;
    left -= 1 + bytes;
  }
}

void JpegDecoder::ReadDri() {
  // restartInterval_ counts MCUs between restart markers; 0 means none.
  if (Get16() != 4) Stop(kJpegBadDriLength);
  restartInterval_ = Get16();
}

void JpegDecoder::SkipVariableMarker() {
  int left = Get16();
  if (left < 2) Stop(kJpegBadVariableMarker);
  left -= 2;
  while (left-- > 0) GetChar();
}

// Only 8-bit samples and sizes from 1 to 8192 pass; the length must match the component count, 17
// for three components.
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
  // Baseline scans always cover all 64 coefficients, whatever the header says.
  if (!progressive_) {
    spectralStart_ = 0;
    spectralEnd_ = 63;
  }
}

void JpegDecoder::SetUpFrame() {
  // Grey uses one block per 8x8 MCU and one byte per pixel; colour allows luminance sampling of 1
  // or 2 each way with single chroma blocks, and four bytes per pixel.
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
    // For 2x2 sampling, 4 luminance and 2 chroma blocks make one 16x16 MCU; width 100 gives 7 MCUs
    // per row, 42 blocks and 2688 sample bytes.
    blocksPerMcu_ = h * v + 2;
    bytesPerPixel_ = 4;
  } else {
    Stop(kJpegUnsupportedColorspace);
  }
  mcusPerRow_ = (width_ + mcuWidth_ - 1) / mcuWidth_;
  blocksPerMcuRow_ = blocksPerMcu_ * mcusPerRow_;
  if (blocksPerMcuRow_ > 6144) Stop(kJpegAssertionError);
  lineLength_ = bytesPerPixel_ * width_;
  // Rounded up to 16 pixels so ConvertRow can write whole MCUs: width 100 becomes 112 pixels, 448
  // bytes in colour.
  lineBufferSize_ = ((width_ + 15) & ~15) * bytesPerPixel_;
  line0_ = static_cast<uint8_t*>(Alloc(lineBufferSize_));
  line1_ = static_cast<uint8_t*>(Alloc(lineBufferSize_));
  samples_ = static_cast<uint8_t*>(Alloc(static_cast<size_t>(blocksPerMcuRow_) * 64));
  // clamp_ covers sums from -384 to 639 and is read through a pointer offset by 384.
  for (int i = 0; i < 1024; ++i) clamp_[i] = ClampSample(i - 384);
  for (int i = 0; i < 256; ++i) {
    // Per-value chroma terms in 16-bit fixed point; red and blue are already rounded and shifted,
    // green keeps both terms unshifted, with the rounding in cbG_, so ConvertRow adds them before
    // one shift.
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
    // offset is each component's first block slot: for 2x2, Y takes 0 to 3, Cb 4 and Cr 5, and a
    // scan listing Cr first still writes Cr to slot 5.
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
  const int blocks = componentCount_ == 1 ? 1 : blocksPerMcu_;
  for (int b = 0; b < blocks; ++b) {
    const int c = mcuOrder_[b];
    int i = 0;
    while (scanComp_[i] != c) ++i;
    blockDc_[b] = &huff_[scanDc_[i]];
    blockAc_[b] = &huff_[scanAc_[i]];
    blockQuant_[b] = quant_[compQuant_[c]];
    // When every quantiser fits in a byte, fast AC products stay in 16 bits and DecodeBlock skips
    // clamping them.
    blockSmallQuant_[b] = *std::max_element(quant_[compQuant_[c]], quant_[compQuant_[c]] + 64) <= 255;
  }
  // DC predictions start at zero and restart counting starts with a full interval.
  std::fill(std::begin(lastDc_), std::end(lastDc_), 0);
  restartsLeft_ = restartInterval_;
  nextRestart_ = 0;
  ResetBits();
}

int JpegDecoder::Begin(TJPEG_Stream* stream) {
  // Everything from a previous image is reset, so a decoder can be used again.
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
    // Progressive pictures are refused after their header with -1, no buffers allocated and
    // errorCode_ left at 0.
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
  // DecodeLine works only once this is set.
  ready_ = true;
  return 0;
}

// ---- Coded data ---------------------------------------------------------------

void JpegDecoder::ProcessRestart() {
  // What is left in the bit buffer is the interval's padding.
  bitBuf_ = 0;
  bitCount_ = 0;
  // Up to 1536 bytes are searched for the marker's 0xFF and, with the same count, past fill bytes;
  // the code must be the next restart in the cycle 0 to 7.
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

void JpegDecoder::DecodeBlock(int block, uint8_t* samples) {
  const uint16_t* q = blockQuant_[block];
  const HuffTable& ac = *blockAc_[block];
  const int component = mcuOrder_[block];
  const bool smallQuant = blockSmallQuant_[block];
  // The bit buffer lives in registers while the block is read.
  uint64_t buf;
  int count;
  auto refill = [&] {
    if (bitCount_ < 32) FillBits();
    buf = bitBuf_;
    count = bitCount_;
  };
  auto sync = [&] {
    bitBuf_ = buf;
    bitCount_ = count;
  };

  refill();
  const int s = DecodeHuffBits(*blockDc_[block], buf, count);
  if (s > 15) Stop(kJpegDecodeError);
  int diff = 0;
  if (s) {
    if (count < s) {
      sync();
      refill();
    }
    diff = Extend(TakeBits(buf, count, s), s);
  }
  // Wraps like a 16-bit coefficient instead of overflowing on damaged data.
  const int32_t pred = static_cast<int16_t>(static_cast<uint16_t>(lastDc_[component] + diff));
  lastDc_[component] = pred;
  coef_[0] = ClampCoef(pred * q[0]);

  int end = 1;
  int k = 1;
  // Each step first refills to 32 bits, enough for a code of at most 16 bits plus at most 15
  // magnitude bits.
  while (k < 64) {
    if (count < 32) {
      sync();
      refill();
    }
    const int fast = ac.fastAc[buf >> (64 - kFastBits)];
    if (fast) {
      k += (fast >> 4) & 15;
      if (k > 63) Stop(kJpegDecodeError);
      const int used = fast & 15;
      buf <<= used;
      count -= used;
      // With 8-bit quantisers a fast value (at most 128) cannot leave 16 bits.
      const int v = (fast >> 8) * q[k];
      coef_[kZigZag[k]] = smallQuant ? static_cast<int16_t>(v) : ClampCoef(v);
      end = ++k;
      continue;
    }
    const int rs = DecodeHuffBits(ac, buf, count);
    const int r = rs >> 4;
    const int size = rs & 15;
    if (size) {
      k += r;
      if (k > 63) Stop(kJpegDecodeError);
      const int v = Extend(TakeBits(buf, count, size), size);
      coef_[kZigZag[k]] = ClampCoef(v * q[k]);
      end = ++k;
    } else if (r == 15) {
      k += 16;
      if (k > 64) Stop(kJpegDecodeError);
    } else {
      break;
    }
  }
  sync();

  // end is one past the last coded position in zig-zag order; only those entries are cleared
  // afterwards, which keeps coef_ all zero for the next block.
  if (end == 1) {
    // Only the DC term: a flat block, as the full transform would give.
    const int32_t w = std::clamp(coef_[0] * 4, -32768, 32767);
    std::memset(samples, ClampSample(((w + 16) >> 5) + 128), 64);
    coef_[0] = 0;
    return;
  }
  JpegIdct(coef_, samples);
  for (int i = 0; i < end; ++i) coef_[kZigZag[i]] = 0;
}

void JpegDecoder::DecodeMcuRow() {
  for (int m = 0; m < mcusPerRow_; ++m) {
    // restartsLeft_ starts full, so with interval 4 MCUs 0 to 3 decode, then a restart marker
    // comes before MCU 4.
    if (restartInterval_) {
      if (restartsLeft_ == 0) ProcessRestart();
      --restartsLeft_;
    }
    uint8_t* mcu = samples_ + static_cast<size_t>(m) * blocksPerMcu_ * 64;
    // mcuSlot_ puts each coded block at its place in the MCU's sample layout.
    for (int b = 0; b < blocksPerMcu_; ++b) DecodeBlock(b, mcu + mcuSlot_[b] * 64);
  }
}

void JpegDecoder::CloseScan() {
  // Past the last row the rest of the coded data is padding: read on to the
  // marker behind it (normally EOI), so the stream is left behind the image.
  bitBuf_ = 0;
  bitCount_ = 0;
  NextMarker();
}

// ---- Output ---------------------------------------------------------------------

void JpegDecoder::ConvertRow(int row, uint8_t* out) {
  // Each MCU holds 64-byte blocks: luminance first, then Cb, then Cr.
  const int stride = blocksPerMcu_ * 64;
  const uint8_t* s = samples_;
  if (scanType_ == 0) {
    // Grey rows copy 8 bytes per block; mcusPerRow_ times 8 fits the rounded line buffer.
    for (int m = 0; m < mcusPerRow_; ++m) std::memcpy(out + m * 8, s + m * 64 + row * 8, 8);
    return;
  }
  const uint8_t* clamp = clamp_ + 384;
  // Eight luminance samples sharing one chroma sample every `step` pixels.
  auto convert = [&](const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int shift, uint8_t* o) {
    for (int x = 0; x < 8; ++x) {
      // With shift 1, two neighbouring pixels share one chroma sample.
      const int c = x >> shift;
      const int yv = y[x];
      const int cbv = cb[c], crv = cr[c];
      const uint32_t r = clamp[yv + crR_[crv]];
      const uint32_t g = clamp[yv + ((cbG_[cbv] + crG_[crv]) >> 16)];
      const uint32_t b = clamp[yv + cbB_[cbv]];
      // Red in the low byte, then green and blue, top byte zero, stored as four bytes.
      const uint32_t pixel = r | (g << 8) | (b << 16);
      std::memcpy(o + x * 4, &pixel, 4);
    }
  };
  const int lumaRow = (row & 7) * 8;
  for (int m = 0; m < mcusPerRow_; ++m) {
    const uint8_t* mcu = s + m * stride;
    switch (scanType_) {
      case 1:  // H1V1
        convert(mcu + lumaRow, mcu + 64 + lumaRow, mcu + 128 + lumaRow, 0, out + m * 32);
        break;
      case 2: {  // H2V1
        const uint8_t* cb = mcu + 128 + lumaRow;
        convert(mcu + lumaRow, cb, cb + 64, 1, out + m * 64);
        // The right luminance block lies 64 bytes on, and its chroma starts 4 samples in.
        convert(mcu + 64 + lumaRow, cb + 4, cb + 68, 1, out + m * 64 + 32);
        break;
      }
      case 3: {  // H1V2
        // Rows run 0 to 15: the luminance block is chosen by row >> 3 and the chroma row by row >>
        // 1.
        const uint8_t* cb = mcu + 128 + (row >> 1) * 8;
        convert(mcu + (row >> 3) * 64 + lumaRow, cb, cb + 64, 0, out + m * 32);
        break;
      }
      default: {  // H2V2
        // Rows 8 to 15 use the lower luminance pair, 128 bytes on.
        const uint8_t* y = mcu + (row >> 3) * 128 + lumaRow;
        const uint8_t* cb = mcu + 256 + (row >> 1) * 8;
        convert(y, cb, cb + 64, 1, out + m * 64);
        convert(y + 64, cb + 4, cb + 68, 1, out + m * 64 + 32);
        break;
      }
    }
  }
}

int JpegDecoder::DecodeLine(const uint8_t** row, int* length) {
  // Refused after a failed or progressive Begin and after any error.
  if (!ready_ || errorCode_) {
    stream_ = nullptr;
    return -1;
  }
  // Every line delivered: 1 means the picture is complete.
  if (linesLeft_ <= 0) {
    stream_ = nullptr;
    return 1;
  }
  try {
    if (rowsLeftInMcu_ == 0) {
      DecodeMcuRow();
      // On the last MCU row the padding behind it is read up to the next marker.
      if (linesLeft_ <= mcuHeight_) CloseScan();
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
  // The row points into line0_, which the next call overwrites; its length is width times bytes
  // per pixel, without padding.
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
  // Buffers are released first, then the decoder itself.
  if (decoder) decoder->Free();
  delete decoder;
  decoder = nullptr;
}

// Null when either allocation fails; a handle is never returned without its decoder.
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
