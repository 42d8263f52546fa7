/*
 * Helpers shared by the JPEG tests: make seeded test pictures, encode them with libjpeg, decode
 * with libjpeg as the reference and with the engine's JpegDecoder, mirror a file about its
 * diagonal without decoding it, and locate markers. Encoder and reference decoder both use the
 * integer JDCT_ISLOW transform, and the reference skips fancy upsampling, so both decoders work
 * from the same coefficients. libjpeg's default error manager is used, so a fatal libjpeg error
 * ends the process instead of returning.
 */
#include "tests/engine/JpegTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <jpeglib.h>

#include "engine/JpegDecoder.h"
#include "engine/JpegStreams.h"

namespace jpegtest {

std::vector<uint8_t> MakePicture(int width, int height, int components, uint32_t seed) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height * components);
  uint32_t s = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        s = s * 1664525u + 1013904223u;
        // The horizontal ramp divides by width - 1, or by 1 for a one-pixel width; at x = 0, y =
        // 0, c = 0 the base value is 0.
        int v = (x * 255 / (width > 1 ? width - 1 : 1)) * (c + 1) / 2 + (y * 7 + c * 40) % 256;
        if (((x / 5) + (y / 7)) % 3 == 0) v = 255 - v;  // hard edges
        v += static_cast<int>((s >> 24) % 41) - 20;     // noise
        p[(static_cast<size_t>(y) * width + x) * components + c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  }
  return p;
}

std::vector<uint8_t> Encode(const EncodeOptions& o, const std::vector<uint8_t>& pixels) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = static_cast<JDIMENSION>(o.width);
  cinfo.image_height = static_cast<JDIMENSION>(o.height);
  cinfo.input_components = o.components;
  cinfo.in_color_space = o.components == 1 ? JCS_GRAYSCALE : (o.inputIsYCbCr ? JCS_YCbCr : JCS_RGB);
  // jpeg_set_defaults needs in_color_space already set and resets quality and sampling, so the
  // overrides follow it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, o.quality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  // Only the luma component takes the requested factors; both chroma components stay 1x1, so hSamp
  // 2 and vSamp 2 give a 2x2 MCU.
  if (o.components == 3) {
    cinfo.comp_info[0].h_samp_factor = o.hSamp;
    cinfo.comp_info[0].v_samp_factor = o.vSamp;
    cinfo.comp_info[1].h_samp_factor = cinfo.comp_info[1].v_samp_factor = 1;
    cinfo.comp_info[2].h_samp_factor = cinfo.comp_info[2].v_samp_factor = 1;
  }
  cinfo.restart_interval = static_cast<unsigned>(o.restartInterval);
  if (o.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // pixels must hold width × height × components bytes, one packed row after another.
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + static_cast<size_t>(cinfo.next_scanline) * o.width * o.components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(mem, mem + memSize);
  // jpeg_mem_dest allocated the buffer with malloc, so it is freed after the copy.
  std::free(mem);
  return out;
}

Decoded ReferenceDecode(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  // Without fancy upsampling each chroma sample is simply replicated across the pixels it covers.
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  Decoded d;
  d.width = static_cast<int>(cinfo.output_width);
  d.height = static_cast<int>(cinfo.output_height);
  d.components = cinfo.output_components;
  d.pixels.resize(static_cast<size_t>(d.width) * d.height * d.components);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = d.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * d.components;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return d;
}

int OwnDecode(const std::vector<uint8_t>& jpeg, Decoded* out, int* errorCode) {
  JpegDecoder decoder;
  OJpegData stream;
  stream.SetData(static_cast<int>(jpeg.size()), jpeg.data());
  // The error code is read after Begin and again after the row loop, so a failure in either step
  // is reported.
  int rc = decoder.Begin(&stream);
  if (errorCode) *errorCode = decoder.GetErrorCode();
  if (rc != 0) return rc;
  Decoded d;
  d.width = decoder.GetWidth();
  d.height = decoder.GetHeight();
  d.components = decoder.GetBytesPerPixel() == 1 ? 1 : 3;
  const uint8_t* row = nullptr;
  int length = 0;
  while ((rc = decoder.DecodeLine(&row, &length)) == 0) {
    const int bpp = decoder.GetBytesPerPixel();
    // A row may carry more bytes per pixel than components, such as 4 for colour; only the first
    // one or three bytes of each pixel are kept.
    for (int x = 0; x < length / bpp; ++x)
      for (int c = 0; c < d.components; ++c) d.pixels.push_back(row[x * bpp + c]);
  }
  if (errorCode) *errorCode = decoder.GetErrorCode();
  if (out) *out = std::move(d);
  // DecodeLine returns 1 at the end of the image, which counts as success here.
  return rc == 1 ? 0 : rc;
}

// Mirrors the image in the coefficient domain: dimensions and each component's sampling factors
// swap, the block grid is transposed, and each block's coefficients move from natural index row ×
// 8 + col to col × 8 + row, so index 1 goes to 8.
std::vector<uint8_t> TransposedCopy(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct src;
  jpeg_compress_struct dst;
  jpeg_error_mgr srcErr, dstErr;
  src.err = jpeg_std_error(&srcErr);
  dst.err = jpeg_std_error(&dstErr);
  jpeg_create_decompress(&src);
  jpeg_create_compress(&dst);
  jpeg_mem_src(&src, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&src, TRUE);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&src);
  jpeg_copy_critical_parameters(&src, &dst);
  dst.image_width = src.image_height;
  dst.image_height = src.image_width;
  // Coefficient (u, v) moves to (v, u), so each table entry moves the same way and every
  // coefficient keeps its quantiser.
  for (int t = 0; t < NUM_QUANT_TBLS; ++t) {
    JQUANT_TBL* table = dst.quant_tbl_ptrs[t];
    if (!table) continue;
    UINT16 natural[64];
    for (int i = 0; i < 64; ++i) natural[i] = table->quantval[i];
    for (int i = 0; i < 64; ++i) table->quantval[(i % 8) * 8 + i / 8] = natural[i];
  }
  auto common = reinterpret_cast<j_common_ptr>(&src);
  auto* out = static_cast<jvirt_barray_ptr*>(
      (*src.mem->alloc_small)(common, JPOOL_IMAGE, sizeof(jvirt_barray_ptr) * src.num_components));
  // Blocks padded to whole MCUs, as the library keeps them.
  auto padded = [](JDIMENSION blocks, int factor) { return (blocks + factor - 1) / factor * factor; };
  for (int c = 0; c < src.num_components; ++c) {
    jpeg_component_info& d = dst.comp_info[c];
    std::swap(d.h_samp_factor, d.v_samp_factor);
    const jpeg_component_info& s = src.comp_info[c];
    // The new array's row length is the source's padded height in blocks and its row count the
    // source's padded width.
    out[c] = (*src.mem->request_virt_barray)(common, JPOOL_IMAGE, FALSE, padded(s.height_in_blocks, s.v_samp_factor),
                                             padded(s.width_in_blocks, s.h_samp_factor), d.v_samp_factor);
  }
  (*src.mem->realize_virt_arrays)(common);
  for (int c = 0; c < src.num_components; ++c) {
    const jpeg_component_info& s = src.comp_info[c];
    const JDIMENSION across = padded(s.height_in_blocks, s.v_samp_factor);
    const JDIMENSION down = padded(s.width_in_blocks, s.h_samp_factor);
    // Destination row by is source column by: each destination block at bx comes from source row
    // bx.
    for (JDIMENSION by = 0; by < down; ++by) {
      JBLOCKARRAY to = (*src.mem->access_virt_barray)(common, out[c], by, 1, TRUE);
      for (JDIMENSION bx = 0; bx < across; ++bx) {
        JBLOCKARRAY from = (*src.mem->access_virt_barray)(common, coefficients[c], bx, 1, FALSE);
        for (int i = 0; i < 64; ++i) to[0][bx][(i % 8) * 8 + i / 8] = from[0][by][i];
      }
    }
  }
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  jpeg_mem_dest(&dst, &mem, &memSize);
  jpeg_write_coefficients(&dst, out);
  // The arrays live in src's image pool, so the output must be finished before src is finished and
  // destroyed.
  jpeg_finish_compress(&dst);
  jpeg_destroy_compress(&dst);
  jpeg_finish_decompress(&src);
  jpeg_destroy_decompress(&src);
  std::vector<uint8_t> result(mem, mem + memSize);
  std::free(mem);
  return result;
}

// Returns the index just past the marker's two bytes, where the segment length starts, or -1 if no
// match is found. The first match anywhere in the buffer wins.
int FindMarker(const std::vector<uint8_t>& jpeg, int code) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return static_cast<int>(i + 2);
  return -1;
}

}  // namespace jpegtest
