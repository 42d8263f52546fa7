/*
 * Draws the characters 33 to 126 with cairo in a bold Sans face on one 8-bit alpha strip, then
 * stores it as a font picture with its glyph table in the first row. Measuring and drawing share
 * SetFont, so the positions found on a 1 x 1 probe hold on the sheet. The table gives ascent and
 * descent, then column, offset, width and spacing for each of the 96 codes 32 to 127. The plane
 * stores ink as the turned-over coverage.
 */
#include "tools/builder/OldFontPicture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/builder/StoreWriter.h"

namespace {

constexpr int kFirst = 32;
constexpr int kLast = 127;
constexpr double kSize = 20.0;

struct Record {
  int column = 0;
  int offset = 0;
  int width = 0;
  int spacing = 0;
};

void SetFont(cairo_t* cr) {
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, kSize);
}

}  // namespace

void AddOldFontPicture(StoreWriter& store) {
  // Measure first: the sheet's size follows from the glyphs.
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* pc = cairo_create(probe);
  SetFont(pc);
  cairo_font_extents_t fe;
  cairo_font_extents(pc, &fe);
  const int ascent = static_cast<int>(std::ceil(fe.ascent));
  const int descent = static_cast<int>(std::ceil(fe.descent));
  std::vector<Record> records(kLast - kFirst + 1);
  std::vector<double> drawAt(records.size());
  int pen = 2;  // a mask starts at column - 1, so keep clear of column 0
  for (int ch = kFirst; ch <= kLast; ++ch) {
    Record& r = records[static_cast<size_t>(ch - kFirst)];
    const char text[2] = {static_cast<char>(ch), 0};
    cairo_text_extents_t te;
    cairo_text_extents(pc, text, &te);
    const int advance = static_cast<int>(std::lround(te.x_advance));
    // Space, code 127 and glyphs without ink take no room on the sheet: they get only a column and
    // the advance as spacing, with 0 for 127.
    if (ch == kFirst || ch == kLast || te.width <= 0) {
      r.column = pen + 1;
      r.spacing = ch == kLast ? 0 : advance;
      continue;
    }
    r.offset = std::max(0, static_cast<int>(std::floor(te.x_bearing)));
    r.width = static_cast<int>(std::ceil(te.width)) + 1;
    // Example: advance 14, x_bearing 1.2 and width 10.4 give offset 1, width 12 and spacing 1.
    r.spacing = std::max(0, advance - r.offset - r.width);
    r.column = pen + 1;
    drawAt[static_cast<size_t>(ch - kFirst)] = pen - te.x_bearing;
    pen += r.width + 2;
  }
  cairo_destroy(pc);
  cairo_surface_destroy(probe);

  const int lineHeight = ascent + descent;
  // Row 0 must hold the whole table that std::copy puts there. The floor of 4 + 96 x 8 = 772
  // columns gives it that room even when the glyphs alone need less.
  const int width = std::max(pen, 4 + static_cast<int>(records.size()) * 8);
  const int height = 1 + lineHeight;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(sheet);
  SetFont(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  for (int ch = kFirst + 1; ch < kLast; ++ch) {
    const char text[2] = {static_cast<char>(ch), 0};
    cairo_move_to(cr, drawAt[static_cast<size_t>(ch - kFirst)], 1 + ascent);
    cairo_show_text(cr, text);
  }
  cairo_surface_flush(sheet);
  const uint8_t* coverage = cairo_image_surface_get_data(sheet);
  const int stride = cairo_image_surface_get_stride(sheet);

  // The plane: ink is any value below 255, so it is the coverage turned over.
  std::vector<uint8_t> plane(static_cast<size_t>(width) * height, 255);
  // Row 0 is left at 255 for the table. The loop steps through cairo's rows by stride, not by
  // width.
  for (int y = 1; y < height; ++y)
    for (int x = 0; x < width; ++x)
      plane[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(255 - coverage[y * stride + x]);
  std::vector<uint8_t> table;
  Put16(table, static_cast<uint32_t>(ascent));
  Put16(table, static_cast<uint32_t>(descent));
  for (const Record& r : records) {
    Put16(table, static_cast<uint32_t>(r.column));
    Put16(table, static_cast<uint32_t>(r.offset));
    Put16(table, static_cast<uint32_t>(r.width));
    Put16(table, static_cast<uint32_t>(r.spacing));
  }
  std::copy(table.begin(), table.end(), plane.begin());
  cairo_destroy(cr);
  cairo_surface_destroy(sheet);

  // The value AddRaw returns for the alpha plane is handed to the all-white colour picture, which
  // pairs the two.
  const int alpha = store.AddRaw(15, width, height, 0, "ArialBlack20_A", plane);
  std::vector<uint8_t> white(static_cast<size_t>(width) * height * 3, 255);
  store.AddRaw(2, width, height, static_cast<uint32_t>(alpha), "ArialBlack20", white);
}

