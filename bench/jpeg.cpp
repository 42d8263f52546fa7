// Our JPEG decoder against libjpeg-turbo and stb_image, decoding the same
// 800x600 files: colour at quality 85 in 4:2:0 and 4:4:4, and grey. libjpeg-turbo
// runs with the same work as ours (integer DCT, box upsampling) and, for
// information, with its defaults (smooth upsampling). The closing table prints
// ours / reference (below 1 means ours is faster).
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/JpegDecoder.h"
#include "engine/JpegStreams.h"

namespace {

// Size of the encoded pictures and of the output buffers the decoders fill.
constexpr int kW = 800, kH = 600;

// A picture with the texture of a photograph: gradients, soft noise at two
// scales, grain and a few hard edges.
std::vector<uint8_t> MakePicture(int components) {
  // A fixed seed, so every run encodes the same three files.
  uint32_t s = 12345;
  auto rnd = [&s] {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits of the state scaled into [0, 1).
    return (s >> 8) / 16777216.0;
  };
  auto grid = [&](int cell) {
    // One random value per lattice point, plus two spare rows and columns so that ix + 1 and iy +
    // 1 stay inside. Cell 32 gives 27 by 20 points; at x = 799, ix = 24, so ix + 1 = 25 < 27.
    std::vector<double> g(static_cast<size_t>((kW / cell + 2) * (kH / cell + 2)));
    for (double& v : g) v = rnd();
    return g;
  };
  const std::vector<double> coarse = grid(32), fine = grid(6);
  auto noise = [](const std::vector<double>& g, int cell, int x, int y) {
    const int cols = kW / cell + 2;
    const double fx = double(x) / cell, fy = double(y) / cell;
    const int ix = int(fx), iy = int(fy);
    const double tx = fx - ix, ty = fy - iy;
    auto at = [&](int a, int b) { return g[static_cast<size_t>(b * cols + a)]; };
    // Bilinear interpolation between the four surrounding lattice values.
    return (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) + (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
  };
  std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * components);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Ranges from 0 to 134: 80 of coarse noise, 40 of fine noise and 14 of grain. The -50 below
      // centres it.
      const double n = noise(coarse, 32, x, y) * 80 + noise(fine, 6, x, y) * 40 + rnd() * 14;
      // A disc of radius 110 around (520, 260) and a rectangle at the lower left, inverted to make
      // hard edges.
      const bool inside = std::hypot(x - 520.0, y - 260.0) < 110 || (x > 90 && x < 260 && y > 330 && y < 520);
      const double base[3] = {40 + y * 0.25, 30 + x * 0.12, 90 + (kH - y) * 0.2};
      for (int c = 0; c < components; ++c) {
        double v = (components == 1 ? 60 + y * 0.2 : base[c]) + n - 50;
        if (inside) v = 255 - v * 0.7;
        // Clamped to 0..255. For grey at y = 0 with n = 67, v = 60 + 67 - 50 = 77.
        p[(static_cast<size_t>(y) * kW + x) * components + c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  return p;
}

std::vector<uint8_t> Encode(int components, int hSamp, int vSamp) {
  const std::vector<uint8_t> pixels = MakePicture(components);
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets `mem` and `size`; it is copied out and freed
  // below.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  // Only the luma factors are set, while chroma keeps 1x1. That gives 4:2:0 with 2x2 and 4:4:4
  // with 1x1; the explicit 1x1 is needed because libjpeg's defaults give luma 2x2.
  if (components == 3) {
    c.comp_info[0].h_samp_factor = hSamp;
    c.comp_info[0].v_samp_factor = vSamp;
  }
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // libjpeg's row type is non-const; the rows are only read.
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + static_cast<size_t>(c.next_scanline) * kW * components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  std::free(mem);
  return out;
}

struct Image {
  const char* name;
  std::vector<uint8_t> jpeg;
};

// Encoded once on first use. The vector is never resized, so the Image pointers handed to the
// benchmarks stay valid.
std::vector<Image>& Images() {
  static std::vector<Image> images = {
      {"420", Encode(3, 2, 2)}, {"444", Encode(3, 1, 1)}, {"grey", Encode(1, 1, 1)}};
  return images;
}

// The decoder and output buffer are reused; SetData restarts the stream at each iteration. Each
// row is copied out, so our time includes writing the whole picture, as libjpeg's does.
void Ours(benchmark::State& st, const Image* img) {
  JpegDecoder decoder;
  OJpegData stream;
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
  for (auto _ : st) {
    stream.SetData(static_cast<int>(img->jpeg.size()), img->jpeg.data());
    if (decoder.Begin(&stream) != 0) {
      st.SkipWithError("decode failed");
      return;
    }
    const uint8_t* row;
    int length;
    uint8_t* o = out.data();
    // Rows arrive while DecodeLine returns 0; `length` gives each row's byte count, which the
    // 4-bytes-per-pixel buffer leaves room for.
    while (decoder.DecodeLine(&row, &length) == 0) {
      std::memcpy(o, row, static_cast<size_t>(length));
      o += length;
    }
    benchmark::DoNotOptimize(out.data());
  }
}

// Creates and destroys the decompressor on every iteration, like stb's allocation per call.
void Libjpeg(benchmark::State& st, const Image* img, bool sameWork) {
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 3);
  for (auto _ : st) {
    jpeg_decompress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, img->jpeg.data(), static_cast<unsigned long>(img->jpeg.size()));
    jpeg_read_header(&c, TRUE);
    // Set after jpeg_read_header, which resets these fields. The integer DCT is used in both
    // modes, and only the upsampling differs.
    c.dct_method = JDCT_ISLOW;
    if (sameWork) c.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&c);
    while (c.output_scanline < c.output_height) {
      // Rows are output_components bytes per pixel: 3 for colour and 1 for grey.
      JSAMPROW row = out.data() + static_cast<size_t>(c.output_scanline) * kW * c.output_components;
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(out.data());
  }
}

void Stb(benchmark::State& st, const Image* img) {
  for (auto _ : st) {
    int w, h, n;
    // Passing 0 keeps the file's own component count.
    stbi_uc* p = stbi_load_from_memory(img->jpeg.data(), static_cast<int>(img->jpeg.size()), &w, &h, &n, 0);
    if (!p) {
      st.SkipWithError("stb failed");
      return;
    }
    benchmark::DoNotOptimize(p);
    stbi_image_free(p);
  }
}

// Registers four decoders for each of the three images, named like "Ours/420", which main's table
// looks up.
void Register() {
  for (const Image& img : Images()) {
    const std::string n = img.name;
    benchmark::RegisterBenchmark(("Ours/" + n).c_str(), Ours, &img)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LibjpegSameWork/" + n).c_str(), Libjpeg, &img, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LibjpegDefault/" + n).c_str(), Libjpeg, &img, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Stb/" + n).c_str(), Stb, &img)->Unit(benchmark::kMillisecond);
  }
}

// Console output as usual, plus the time per iteration of every run by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;

  // When repetitions are asked for, the median aggregate wins. Once a name has a median, later
  // single runs no longer overwrite it. Without repetitions, the single run's time is kept.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[name] = r.GetAdjustedRealTime();
        medians_.insert(name);
      } else if (r.run_type == Run::RT_Iteration && !medians_.count(name)) {
        times[name] = r.GetAdjustedRealTime();
      }
    }
  }

 private:
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n%-10s %10s  %-26s %8s  %s\n", "image", "bytes", "reference", "ratio", "goal");
  for (const Image& img : Images()) {
    const std::string ours = std::string("Ours/") + img.name;
    // Each reference with its goal for ours / reference: beating stb, staying within twice
    // libjpeg-turbo doing the same work, and the default libjpeg-turbo for information only.
    const struct {
      const char* ref;
      const char* goal;
    } refs[] = {{"Stb/", "< 1"}, {"LibjpegSameWork/", "<= 2"}, {"LibjpegDefault/", "(info)"}};
    for (const auto& r : refs) {
      const std::string ref = std::string(r.ref) + img.name;
      // Skips pairs where either run was filtered out or failed.
      if (!reporter.times.count(ours) || !reporter.times.count(ref)) continue;
      // Ours at 4.2 ms against stb at 5.0 ms prints 0.840.
      std::printf("%-10s %10zu  %-26s %8.3f  %s\n", img.name, img.jpeg.size(), ref.c_str(),
                  reporter.times[ours] / reporter.times[ref], r.goal);
    }
  }
  return 0;
}
