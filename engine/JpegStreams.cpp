/*
 * Supplies the JPEG decoder's input streams and writes JPEG files. OJpegData hands out bytes from
 * a memory block it points to but does not copy. TJPEG_Datas loads a numbered file through a
 * data-file cache and undoes a rolling XOR as it reads. Open must therefore come before Read,
 * reads run forward from the start, and Close or the next Open gives the file back to the cache.
 * SaveJpeg repacks a three-byte-per-pixel bitmap as red, green, blue and hands it to libjpeg
 * through CompressRows, whose error handler jumps back instead of ending the process.
 */
#include "engine/JpegStreams.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jpeglib.h>

#include "engine/OBitmap.h"
#include "engine/ResourcePacks.h"
#include "platform/ReadableFile.h"

void OJpegData::SetData(int size, const uint8_t* data) {
  data_ = data;
  // A null pointer forces the size to 0 and a negative size is taken as 0, so Read reports the end
  // at once.
  size_ = data ? (size > 0 ? size : 0) : 0;
  position_ = 0;
}

int OJpegData::Read(uint8_t* buffer, int count, int* end) {
  if (!data_ || position_ >= size_ || count <= 0) {
    // A zero or negative count returns 0 and reports the end only when the data really is used up.
    if (end) *end = (!data_ || position_ >= size_) ? 1 : 0;
    return 0;
  }
  // For example, size 10, position 8 and count 5 copy 2 bytes and set end to 1.
  const int n = count < size_ - position_ ? count : size_ - position_;
  std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  if (end) *end = position_ >= size_ ? 1 : 0;
  return n;
}

namespace {
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = new (std::nothrow) char[n];
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
}  // namespace

TJPEG_Datas* CreateJpegDatas(int capacity) {
  auto* s = new (std::nothrow) TJPEG_Datas;
  if (!s) return nullptr;
  TrackObject(s);
  // If the cache cannot be made, the half-built object is deleted, so callers get either a reader
  // with a cache or null.
  if (!s->CreateCache(capacity)) {
    delete s;
    return nullptr;
  }
  return s;
}

bool TJPEG_Datas::CreateCache(int capacity) {
  cacheCapacity_ = static_cast<int16_t>(capacity);
  cache_ = CreateDataFileCache(capacity > 0 ? static_cast<uint32_t>(capacity) : 0);
  return cache_ != nullptr;
}

TJPEG_Datas::~TJPEG_Datas() {
  if (cache_) cache_->Clear();
  delete cache_;
  delete[] folder_;
}

int TJPEG_Datas::Open(int fileNumber, const char* folder) {
  // Closes first, so the file opened before is unloaded before another is loaded.
  Close();
  if (!cache_ || fileNumber < 0) return 0;
  size_t size = 0;
  uint8_t* bytes = cache_->Load(static_cast<uint32_t>(fileNumber), &size, folder);
  if (!bytes) return 0;
  // size_ is 32-bit, so a larger file is handed back to the cache and refused.
  if (size > 0x7FFFFFFF) {
    cache_->Unload(static_cast<uint32_t>(fileNumber), folder);
    return 0;
  }
  data_ = bytes;
  size_ = static_cast<int32_t>(size);
  position_ = 0;
  // The first byte of every JPEG stream is 0xFF, so the key starts as its complement.
  key_ = static_cast<uint8_t>(~bytes[0]);
  // The folder is copied so that Close can name the same cache entry later; the copy is null for a
  // null folder or when memory runs out.
  folder_ = CopyText(folder);
  currentFile_ = fileNumber;
  return 1;
}

int TJPEG_Datas::Read(uint8_t* buffer, int count, int* end) {
  if (!data_ || position_ >= size_ || count <= 0) {
    if (end) *end = (!data_ || position_ >= size_) ? 1 : 0;
    return 0;
  }
  // At most 32767 bytes per call; the caller simply gets a shorter read.
  if (count > 32767) count = 32767;
  const int n = count < size_ - position_ ? count : size_ - position_;
  const uint8_t* src = data_ + position_;
  // Because Open seeds the key with the complement of the stored first byte, the first byte read
  // always comes out as 0xFF.
  uint8_t key = key_;
  // Each byte is XORed with the current key, and then the key steps once. Output is right only
  // when every byte is read in order from position 0, and saving key_ lets the next call carry on.
  for (int i = 0; i < n; ++i) {
    buffer[i] = static_cast<uint8_t>(src[i] ^ key);
    key = NextPackKey(key);
  }
  key_ = key;
  position_ += n;
  if (end) *end = position_ >= size_ ? 1 : 0;
  return n;
}

void TJPEG_Datas::Close() {
  // Unloads only what the cache still reports as loaded for this file and folder; afterwards data_
  // is null, so Read reports the end.
  if (currentFile_ >= 0 && cache_ && cache_->IsLoaded(static_cast<uint32_t>(currentFile_), folder_)) {
    cache_->Unload(static_cast<uint32_t>(currentFile_), folder_);
  }
  delete[] folder_;
  folder_ = nullptr;
  currentFile_ = -1;
  data_ = nullptr;
  size_ = 0;
  position_ = 0;
}

namespace {

// libjpeg's default handler ends the process; ours jumps back and fails the save.
struct SaveErrorManager {
  // pub must stay first, because OnJpegError reaches the whole struct through the library's
  // error-manager pointer.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<SaveErrorManager*>(cinfo->err);
  // Does not return; execution resumes at the setjmp in CompressRows with the value 1.
  std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped.
void OnJpegMessage(j_common_ptr) {}

// Kept apart from the caller so that nothing with a destructor lives in the
// frame the library may jump back into.
int CompressRows(FILE* file, uint8_t* rgb, int width, int height, int quality, bool writeAllTables) {
  jpeg_compress_struct cinfo;
  SaveErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.output_message = OnJpegMessage;
  // setjmp returns 0 on the way in and nonzero after OnJpegError; in that case the compressor is
  // destroyed and the save fails.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return 0;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, writeAllTables ? TRUE : FALSE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The buffer's rows are packed with no padding, width × 3 bytes apart.
    JSAMPROW row = rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return 1;
}

}  // namespace

int SaveJpeg(const char* fileName, const OBitmap* bitmap, int quality, bool writeAllTables) {
  if (!fileName || !bitmap) return 0;
  // Quality outside 10..100 falls back to 100 rather than being clamped, so 5 becomes 100.
  if (quality < 10 || quality > 100) quality = 100;
  const int width = bitmap->width;
  const int height = bitmap->height;
  const uint8_t* bits = bitmap->GetBits();
  if (width <= 0 || height <= 0 || !bits || bitmap->GetPixelSize() != 3) return 0;
  const int pitch = bitmap->GetPitch();
  // Each source row must hold width three-byte pixels; rows may be padded beyond that.
  if (pitch < width * 3) return 0;

  // Our pixels are blue, green, red; the library wants red, green, blue.
  std::vector<uint8_t> rgb;
  // resize can throw bad_alloc, which is turned into a failed save.
  try {
    rgb.resize(static_cast<size_t>(width) * height * 3);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = bits + static_cast<size_t>(y) * pitch;
    uint8_t* dst = rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  FILE* file = platform::OpenWritableStream(fileName, false);
  if (!file) return 0;
  const int ok = CompressRows(file, rgb.data(), width, height, quality, writeAllTables);
  // A failing close also fails the save, because fclose flushes the last buffered output.
  if (std::fclose(file) != 0) return 0;
  return ok;
}
