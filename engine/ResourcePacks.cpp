/*
 * Loads a picture from a numbered pack file into a run-time slot of the bitmap store. Three forms
 * are tried in turn: an uncompressed TGA, a "JPM" container holding a scrambled JPEG and a
 * separate alpha plane, and a plain JPEG read through a JPEG data stream. Each loader reads *slot
 * as the wanted slot (negative: the first empty one) and leaves there the slot it took, or -1 when
 * a slot was refused. LoadPackPicture restores the asked slot between tries and describes the
 * trouble when all three fail.
 */
#include "engine/ResourcePacks.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/FileUtils.h"
#include "app/Scrambler.h"
#include "engine/JpegDecoder.h"
#include "engine/JpegStreams.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"

namespace {

// Pack fields are little-endian.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// One pack file in a cache of its own, released when the loader is done.
class PackFile {
 public:
  // Each pack file gets a cache of one; a negative number loads nothing.
  PackFile(int number, const char* folder) : cache_(CreateDataFileCache(1)), number_(number), folder_(folder) {
    if (cache_ && number >= 0) data_ = cache_->Load(static_cast<uint32_t>(number), &size_, folder);
    // A failed load reports size 0, so callers test data and size alike.
    if (!data_) size_ = 0;
  }
  ~PackFile() {
    // The file is unloaded while its cache still exists, then the cache goes.
    if (cache_ && data_) cache_->Unload(static_cast<uint32_t>(number_), folder_);
    delete cache_;
  }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  ODataFileCache* cache_;
  int number_;
  const char* folder_;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A decoder row to blue, green, red; grey rows give three equal bytes.
void RowToBgr(const uint8_t* row, int bytesPerPixel, int pixels, uint8_t* out) {
  // Decoder rows come red, green, blue (any extra byte skipped) and are written blue, green, red.
  if (bytesPerPixel == 1) {
    for (int x = 0; x < pixels; ++x, out += 3) out[0] = out[1] = out[2] = row[x];
    return;
  }
  for (int x = 0; x < pixels; ++x, row += bytesPerPixel, out += 3) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
  }
}

// The first 12 TGA header bytes must match exactly: no image id, no colour map, image type 3
// (grey) or 2 (true colour), and a zero origin.
constexpr uint8_t kTgaGrey[12] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kTgaColour[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

int LoadTgaFromPack(int fileNumber, int* slot, OBitmapSlotTable* store, const char* folder) {
  if (!slot || !store) return 0;
  PackFile file(fileNumber, folder);
  const uint8_t* p = file.data();
  // 18 bytes is the TGA header; width, height and depth follow the 12 compared bytes.
  if (!p || file.size() < 18) return 0;
  const bool grey = std::memcmp(p, kTgaGrey, 12) == 0;
  if (!grey && std::memcmp(p, kTgaColour, 12) != 0) return 0;
  const int width = Read16(p + 12);
  const int height = Read16(p + 14);
  const int depth = p[16];
  int bytes = 0;
  if (grey) {
    if (depth == 8) bytes = 1;
  } else if (depth == 32) {
    bytes = 4;
  } else if (depth == 24) {
    bytes = 3;
  }
  if (!bytes) return 0;
  const size_t pixels = static_cast<size_t>(width) * height;
  // A file shorter than its header says is refused.
  if (file.size() - 18 < pixels * bytes) return 0;
  // 8-bit grey becomes kind 14, 24-bit becomes kind 0, and 32-bit becomes kind 2, which carries an
  // alpha plane.
  const uint8_t kind = bytes == 1 ? 14 : bytes == 3 ? 0 : 2;
  const uint16_t taken = store->AddBitmap(width, height, 0, kind, nullptr, nullptr, *slot);
  if (taken == kNoSlot) {
    *slot = -1;
    return 0;
  }
  *slot = taken;
  OBitmap* bitmap = store->GetSlot(taken);
  const uint8_t* src = p + 18;
  if (kind == 14) {
    // Grey levels go into the alpha plane only.
    std::memcpy(bitmap->GetAlpha(), src, pixels);
  } else if (kind == 0) {
    // 24-bit pixels are copied byte for byte, keeping the file's row order.
    std::memcpy(bitmap->GetBits(), src, pixels * 3);
  } else {
    // The file's rows run bottom-up; alpha is stored the other way round.
    for (int y = 0; y < height; ++y) {
      const uint8_t* in = src + static_cast<size_t>(y) * width * 4;
      // With height 4, file row 0 lands in bitmap row 3.
      const size_t row = static_cast<size_t>(height - 1 - y) * width;
      uint8_t* out = bitmap->GetBits() + row * 3;
      uint8_t* alpha = bitmap->GetAlpha() + row;
      for (int x = 0; x < width; ++x, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        // The store's alpha runs opposite to the file's: file 255 becomes 0 and file 0 becomes
        // 255.
        alpha[x] = static_cast<uint8_t>(255 - in[3]);
      }
    }
  }
  return 1;
}

int LoadJpegFromPack(int fileNumber, int* slot, OBitmapSlotTable* store, const char* folder, int startKey) {
  if (!slot || !store) return 0;
  PackFile file(fileNumber, folder);
  const uint8_t* p = file.data();
  const size_t size = file.size();
  // The 20-byte JPM header holds the magic "JPM" at 0, then width at 4, height at 8, the JPEG
  // offset at 12 and the alpha offset at 16.
  if (!p || size < 20 || p[0] != 'J' || p[1] != 'P' || p[2] != 'M') return 0;
  const uint32_t width = Read32(p + 4);
  const uint32_t height = Read32(p + 8);
  const uint32_t jpegOffset = Read32(p + 12);
  const uint32_t alphaOffset = Read32(p + 16);
  // Both parts must lie inside the file, and the alpha part must cover the picture.
  if (width == 0 || height == 0 || width > 32767 || height > 32767) return 0;
  // The JPEG part runs from its offset up to the alpha offset and is never empty.
  if (jpegOffset < 20 || jpegOffset >= alphaOffset || alphaOffset > size) return 0;
  const size_t pixels = static_cast<size_t>(width) * height;
  if (size - alphaOffset < pixels) return 0;

  // The JPEG part is copied out and the copy unscrambled from startKey.
  std::vector<uint8_t> jpeg(p + jpegOffset, p + alphaOffset);
  UnscrambleBytes(jpeg.data(), nullptr, jpeg.size(), startKey);
  std::unique_ptr<JpegDecoderHandle> decoder(CreateJpegDecoderHandle());
  if (!decoder) return 0;
  OJpegData stream;
  stream.SetData(static_cast<int>(jpeg.size()), jpeg.data());
  if (decoder->Begin(&stream) != 0) return 0;
  const JpegDecoder* d = decoder->decoder;
  // The decoded size must match the header, since the alpha plane is sized by the header.
  if (d->GetWidth() != static_cast<int>(width) || d->GetHeight() != static_cast<int>(height)) return 0;
  std::vector<uint8_t> picture;
  try {
    picture.resize(pixels * 3);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const uint8_t* row = nullptr;
  int length = 0, rows = 0, rc;
  // Decoding stops after height rows or at the first non-zero result from DecodeLine.
  while (rows < static_cast<int>(height) && (rc = decoder->DecodeLine(&row, &length)) == 0) {
    RowToBgr(row, d->GetBytesPerPixel(), static_cast<int>(width), picture.data() + static_cast<size_t>(rows) * width * 3);
    ++rows;
  }
  if (rows < static_cast<int>(height)) return 0;

  // The slot is taken only after the whole picture decoded, so a failure before this leaves the
  // store unchanged.
  const uint16_t taken = store->AddBitmap(static_cast<int>(width), static_cast<int>(height), 0, 2, nullptr, nullptr, *slot);
  if (taken == kNoSlot) {
    *slot = -1;
    return 0;
  }
  *slot = taken;
  OBitmap* bitmap = store->GetSlot(taken);
  std::memcpy(bitmap->GetBits(), picture.data(), pixels * 3);
  // The alpha bytes are copied as stored, without the inversion the TGA form applies.
  std::memcpy(bitmap->GetAlpha(), p + alphaOffset, pixels);
  return 1;
}

int DecodePackJpeg(int fileNumber, int* slot, OBitmapSlotTable* store, const char* folder) {
  if (!slot || !store) return 0;
  std::unique_ptr<JpegDecoder> decoder(CreateJpegDecoder());
  std::unique_ptr<TJPEG_Datas> stream(CreateJpegDatas(1));
  if (!decoder || !stream) return 0;
  if (!stream->Open(fileNumber, folder)) return 0;
  if (decoder->Begin(stream.get()) != 0) return 0;
  const int width = decoder->GetWidth();
  const int height = decoder->GetHeight();
  // This form takes its slot before decoding, which is why a short decode must free it again.
  const uint16_t taken = store->AddBitmap(width, height, 0, 0, nullptr, nullptr, *slot);
  if (taken == kNoSlot) {
    *slot = -1;
    return 0;
  }
  OBitmap* bitmap = store->GetSlot(taken);
  const uint8_t* row = nullptr;
  int length = 0, rows = 0, rc = 0;
  const int bpp = decoder->GetBytesPerPixel();
  while (rows < height && (rc = decoder->DecodeLine(&row, &length)) == 0) {
    RowToBgr(row, bpp, width, bitmap->GetBits() + static_cast<size_t>(rows) * width * 3);
    ++rows;
  }
  // The stream is closed whether or not the picture decoded whole.
  stream->Close();
  // A picture that does not decode whole is no picture.
  if (rows < height) {
    store->Free(taken);
    *slot = -1;
    return 0;
  }
  *slot = taken;
  return 1;
}

PackForm LoadPackPicture(int fileNumber, int* slot, OBitmapSlotTable* store, const char* folder, int jpmKey,
                         std::string* problem) {
  if (!slot || !store) return PackForm::None;
  // Each failing loader may have set *slot to -1, so the asked slot is put back before the next
  // try.
  const int asked = *slot;
  if (LoadTgaFromPack(fileNumber, slot, store, folder)) return PackForm::Pack;
  *slot = asked;
  if (LoadJpegFromPack(fileNumber, slot, store, folder, jpmKey)) return PackForm::Pack;
  *slot = asked;
  if (DecodePackJpeg(fileNumber, slot, store, folder)) return PackForm::CompactJpeg;
  *slot = -1;
  if (problem) {
    *problem = fileNumber < 0 ? "no such pack" : DescribeFileProblem(PackFileName(fileNumber, folder).c_str(),
                                                                      kMaxPictureStoreBytes);
    // An empty description means the file itself looked readable, so its contents were at fault.
    if (problem->empty()) *problem = "no picture of a pack's forms in it";
  }
  return PackForm::None;
}

std::string PackFileName(int fileNumber, const char* folder) {
  // A null or empty folder gives a bare name; folder "a\b/" with number 7 becomes
  // "a\b//Data7.dat", then "a/b//Data7.dat", and finally "a/b/Data7.dat".
  std::string name = folder && *folder ? std::string(folder) + "/" : std::string();
  name += "Data" + std::to_string(fileNumber) + ".dat";
  for (char& c : name) c = c == '\\' ? '/' : c;
  for (size_t p; (p = name.find("//")) != std::string::npos;) name.erase(p, 1);
  return name;
}
