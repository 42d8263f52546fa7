#pragma once
// Our own small baseline JPEG decoder: one frame of Huffman-coded, 8-bit,
// sequential JPEG with one grey or three YCbCr components, handed out one pixel
// row at a time. Working memory is this object plus a bounded list of blocks.
#include <cstddef>
#include <cstdint>

#include "engine/JpegStream.h"

// Error codes; the decoder keeps the first one it meets.
enum JpegError : int {
  kJpegBadDhtCounts = -200,      // code counts add up past 255, or codes over-subscribed
  kJpegBadDhtIndex = -201,       // table selector beyond the 4 DC and 4 AC tables
  kJpegBadDhtMarker = -202,      // DHT length below 2 or shorter than its tables
  kJpegBadDqtMarker = -203,      // DQT length below 2
  kJpegBadDqtTable = -204,       // quantisation table number of 4 or above
  kJpegBadPrecision = -205,      // sample precision other than 8 bits
  kJpegBadHeight = -206,         // height 0 or above 8192
  kJpegBadWidth = -207,          // width 0 or above 8192
  kJpegTooManyComponents = -208, // more than 4 frame components
  kJpegBadSofLength = -209,
  kJpegBadVariableMarker = -210, // skipped segment with a length below 2
  kJpegBadDriLength = -211,
  kJpegBadSosLength = -212,
  kJpegBadSosComponentId = -213,
  kJpegIncompleteScan = -214,    // the first scan does not carry every frame component
  kJpegNoArithmeticSupport = -215,
  kJpegUnexpectedMarker = -216,
  kJpegNotJpeg = -217,
  kJpegUnsupportedMarker = -218,
  kJpegBadDqtLength = -219,
  kJpegTooManyBlocks = -221,
  kJpegUndefinedQuantTable = -222,
  kJpegUndefinedHuffTable = -223,
  kJpegUnsupportedColorspace = -225,
  kJpegUnsupportedSamplingFactors = -226,
  kJpegDecodeError = -227,       // corrupt coded data (AC run past 63, DC category above 15)
  kJpegBadRestartMarker = -228,
  kJpegAssertionError = -229,    // more than 6144 blocks in one MCU row
  kJpegStreamReadError = -232,
  kJpegNotEnoughMemory = -233,
};

class JpegDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Starts a new image from the stream. 0 when rows can be read; -1 on any
  // error and for progressive images.
  int Begin(TJPEG_Stream* stream);
  // 0 with the next row (1 byte per pixel for grey; red, green, blue, 0 for
  // colour) and its length in bytes; 1 when every row has been handed out; -1
  // when not ready or failed. 1 and -1 also let go of the stream. The row stays
  // valid until the next call.
  int DecodeLine(const uint8_t** row, int* length);
  // Frees every working block; the decoder can still Begin again.
  void Free();

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Bytes per pixel of the rows: 1 grey, 4 colour.
  int GetBytesPerPixel() const { return bytesPerPixel_; }
  int GetComponentCount() const { return componentCount_; }
  bool IsProgressive() const { return progressive_ != 0; }
  int GetErrorCode() const { return errorCode_; }
  // 0 grey, 1 H1V1, 2 H2V1, 3 H1V2, 4 H2V2.
  int GetScanType() const { return scanType_; }
  int GetMcusPerRow() const { return mcusPerRow_; }
  int GetBlocksPerMcuRow() const { return blocksPerMcuRow_; }
  int GetLineBufferSize() const { return lineBufferSize_; }
  // Bytes taken from the stream since Begin.
  int64_t GetTotalRead() const { return totalRead_; }

  struct HuffTable {
    uint16_t fast[512];    // (code length << 8) | symbol for codes of up to 9 bits; 0xFFFF otherwise
    uint32_t maxCode[18];  // one past the last code of each length, left-aligned to 16 bits
    int32_t delta[17];     // symbol index minus code, per length
    uint8_t values[256];
    // For AC tables: run, size and value at once when code and value fit 9 bits:
    // (value << 8) | (run << 4) | bits used; 0 otherwise.
    int16_t fastAc[512];
  };

 private:
  struct Fail {};
  [[noreturn]] void Stop(int code);
  void* Alloc(size_t size);
  void FreeBlocks();

  // Input.
  void FillInput();
  int GetChar();
  int GetCodedByte();
  void StuffChar(uint8_t c);
  int Get16();
  void FillBits();
  void ResetBits();

  // Headers.
  void LocateSoi();
  int NextMarker();
  int ProcessMarkers();
  void ReadDht();
  void ReadDqt();
  void ReadSof();
  void ReadSos();
  void ReadDri();
  void SkipVariableMarker();
  void SetUpFrame();
  void SetUpScan();

  // Coded data.
  void ProcessRestart();
  void DecodeMcuRow();
  void CloseScan();
  void DecodeBlock(int block, uint8_t* samples);

  // Output.
  void ConvertRow(int row, uint8_t* out);

  TJPEG_Stream* stream_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int progressive_ = 0;

  HuffTable huff_[8] = {};  // DC 0-3, AC 4-7
  bool huffDefined_[8] = {};
  uint16_t quant_[4][64] = {};  // zig-zag order, as stored
  bool quantDefined_[4] = {};

  int componentCount_ = 0;
  int compId_[4] = {};
  int compH_[4] = {};
  int compV_[4] = {};
  int compQuant_[4] = {};

  int scanCount_ = 0;
  int scanComp_[4] = {};
  int scanDc_[4] = {};
  int scanAc_[4] = {};
  int spectralStart_ = 0;
  int spectralEnd_ = 0;
  int approxHigh_ = 0;
  int approxLow_ = 0;

  int mcusPerRow_ = 0;
  int blocksPerMcu_ = 0;
  int mcuOrder_[10] = {};  // frame component of each block of an MCU
  int mcuSlot_[10] = {};   // position of that block in our frame-ordered MCU layout
  const HuffTable* blockDc_[10] = {};
  const HuffTable* blockAc_[10] = {};
  const uint16_t* blockQuant_[10] = {};
  bool blockSmallQuant_[10] = {};

  int restartInterval_ = 0;
  int restartsLeft_ = 0;
  int nextRestart_ = 0;
  int lastDc_[4] = {};

  static constexpr int kMaxBlocks = 100;
  void* blocks_[kMaxBlocks] = {};

  static constexpr int kInBufSize = 4096;
  uint8_t inBuf_[kInBufSize + 128] = {};
  int inPos_ = 0;
  int inLeft_ = 0;
  int streamEnded_ = 0;
  int eofToggle_ = 0;
  int64_t totalRead_ = 0;
  uint8_t stuffed_[8] = {};
  int stuffedCount_ = 0;

  uint64_t bitBuf_ = 0;
  int bitCount_ = 0;

  int scanType_ = 0;
  int bytesPerPixel_ = 0;
  int lineLength_ = 0;
  int lineBufferSize_ = 0;
  uint8_t* line0_ = nullptr;
  uint8_t* line1_ = nullptr;
  int mcuWidth_ = 0;
  int mcuHeight_ = 0;
  int blocksPerMcuRow_ = 0;
  int rowsLeftInMcu_ = 0;
  int mcuRowLine_ = 0;
  int linesLeft_ = 0;

  uint8_t* samples_ = nullptr;  // 64 bytes per block of one MCU row
  alignas(16) int16_t coef_[64] = {};  // one block's dequantised coefficients, kept cleared
  uint8_t clamp_[1024] = {};           // sample values from -384 to 639, clamped

  int32_t crR_[256] = {};
  int32_t cbB_[256] = {};
  int32_t crG_[256] = {};
  int32_t cbG_[256] = {};

  int errorCode_ = 0;
  bool ready_ = false;
};

JpegDecoder* CreateJpegDecoder();

// One-field owner of a decoder, as the bitmap store and the JPM loader use it.
class JpegDecoderHandle {
 public:
  JpegDecoderHandle() = default;
  ~JpegDecoderHandle() { ReleaseDecoder(); }
  JpegDecoderHandle(const JpegDecoderHandle&) = delete;
  JpegDecoderHandle& operator=(const JpegDecoderHandle&) = delete;

  int Begin(TJPEG_Stream* stream) { return decoder ? decoder->Begin(stream) : -1; }
  int DecodeLine(const uint8_t** row, int* length) { return decoder ? decoder->DecodeLine(row, length) : -1; }
  void ReleaseDecoder();

  JpegDecoder* decoder = nullptr;
};

// A handle with its decoder; null when memory runs out.
JpegDecoderHandle* CreateJpegDecoderHandle();
