#pragma once
// A cairo picture drawn for the store and read back as the engine's planes:
// straight (not premultiplied) blue, green, red rows and the transparency
// plane. An RGB24 canvas has no alpha: every pixel counts as opaque.
#include <cairo.h>

#include <cstdint>
#include <vector>

class Canvas {
 public:
  Canvas(int w, int h, cairo_format_t format = CAIRO_FORMAT_ARGB32)
      : w_(w), h_(h), opaque_(format == CAIRO_FORMAT_RGB24) {
    surface_ = cairo_image_surface_create(format, w, h);
    cr_ = cairo_create(surface_);
  }
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  int w() const { return w_; }
  int h() const { return h_; }

  // Calls pixel(b, g, r, a) for every pixel, row by row, in straight colour.
  template <typename Each>
  void ForEachPixel(Each pixel) const {
    cairo_surface_flush(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const uint8_t* p = data + y * stride + x * 4;
        const int a = opaque_ ? 255 : p[3];
        uint8_t c[3];
        for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(a ? (p[k] * 255 + a / 2) / a : 0);
        pixel(c[0], c[1], c[2], a);
      }
  }

  // Keyed: pixels under half opaque become the colour key (magenta).
  std::vector<uint8_t> Bgr(bool keyed = false) const {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(w_) * h_ * 3);
    ForEachPixel([&](uint8_t b, uint8_t g, uint8_t r, int a) {
      if (keyed && a < 128)
        out.insert(out.end(), {0xFF, 0x00, 0xFF});
      else
        out.insert(out.end(), {b, g, r});
    });
    return out;
  }
  // The engine's alpha: 0 draws the pixel fully, 255 leaves the target.
  std::vector<uint8_t> Transparency() const {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(w_) * h_);
    ForEachPixel([&](uint8_t, uint8_t, uint8_t, int a) { out.push_back(static_cast<uint8_t>(255 - a)); });
    return out;
  }

 private:
  int w_, h_;
  bool opaque_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};
