// The bitmap fonts of the sample data: "fonts.xml" (scrambled XML) and one
// glyph-sheet pack per font, drawn here with cairo from DejaVu Sans. A sheet is
// one strip of glyphs: row 0 is spare, row 1 marks each glyph's end with a
// black pixel, and a glyph is everything below row 0 between two marks.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AnsiCodePage.h"
#include "app/Scrambler.h"
#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr uint8_t kFontsKey = 0xC5;

struct FontStyle {
  const char* name;
  int pack;
  double size;
  bool bold;
  // Characters in sheet order (UTF-8); empty: the default table, 33 to 127.
  std::string symbols;
  const char* baseSymbol;
  // Top and bottom colours of the glyphs.
  double top[3];
  double bottom[3];
};

std::vector<std::string> SplitUtf8(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// The height of the ink band a glyph is drawn in.
int GlyphHeight(const cairo_font_extents_t& fe) { return static_cast<int>(std::ceil(fe.ascent + fe.descent)); }

// The sheet as a 32-bit TGA pack (rows bottom-up, alpha as opacity).
std::vector<uint8_t> DrawSheet(const FontStyle& font, const std::vector<std::string>& glyphs) {
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* pc = cairo_create(probe);
  cairo_select_font_face(pc, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(pc, font.size);
  cairo_font_extents_t fe;
  cairo_font_extents(pc, &fe);
  std::vector<int> widths;
  for (const std::string& g : glyphs) {
    cairo_text_extents_t te;
    cairo_text_extents(pc, g.c_str(), &te);
    // A glyph with no ink (the character 127) still needs a column.
    widths.push_back(std::max(1, static_cast<int>(std::ceil(te.x_advance))));
  }
  cairo_destroy(pc);
  cairo_surface_destroy(probe);

  const int glyphHeight = GlyphHeight(fe);
  const int height = glyphHeight + 2;
  int width = 0;
  for (int w : widths) width += w + 1;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font.size);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 2, 0, height);
  cairo_pattern_add_color_stop_rgb(fill, 0, font.top[0], font.top[1], font.top[2]);
  cairo_pattern_add_color_stop_rgb(fill, 1, font.bottom[0], font.bottom[1], font.bottom[2]);
  int x = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // Each glyph stays inside its own columns, so the marks are never inked.
    cairo_save(cr);
    cairo_rectangle(cr, x, 2, widths[i], glyphHeight);
    cairo_clip(cr);
    cairo_set_source(cr, fill);
    cairo_move_to(cr, x, 2 + fe.ascent);
    cairo_show_text(cr, glyphs[i].c_str());
    cairo_restore(cr);
    x += widths[i] + 1;
  }
  cairo_pattern_destroy(fill);
  cairo_surface_flush(surface);

  std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(tga, static_cast<uint32_t>(width));
  Put16(tga, static_cast<uint32_t>(height));
  tga.push_back(32);
  tga.push_back(8);
  std::vector<bool> mark(static_cast<size_t>(width), false);
  for (int i = 0, at = 0; i < static_cast<int>(widths.size()); ++i) {
    at += widths[static_cast<size_t>(i)];
    mark[static_cast<size_t>(at++)] = true;
  }
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = height - 1; y >= 0; --y)
    for (int px = 0; px < width; ++px) {
      if (y == 1) {
        // The marker row: black marks, white (and unseen) elsewhere.
        const uint8_t v = mark[static_cast<size_t>(px)] ? 0 : 255;
        tga.insert(tga.end(), {v, v, v, 0});
        continue;
      }
      const uint8_t* p = data + y * stride + px * 4;
      const int a = p[3];
      uint8_t out[4] = {0, 0, 0, static_cast<uint8_t>(a)};
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(a ? (p[c] * 255 + a / 2) / a : 0);
      tga.insert(tga.end(), {out[0], out[1], out[2], out[3]});
    }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return tga;
}

// The letters and signs of the upper half of the game's code page
// (Windows-1252), so that a typed "ñ" or "Ø" has its own glyph; the five
// bytes the code page leaves undefined are left out.
std::string CodePageUpperHalf() {
  std::string out;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char16_t cp = AnsiToWideChar(static_cast<unsigned char>(byte));
    if (cp < 0xA0) continue;
    if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string Attribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"') out += "&quot;";
    else if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

int NormalFontLineHeight() {
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(probe);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kNormalFontSize);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_destroy(cr);
  cairo_surface_destroy(probe);
  // The game's glyph is the sheet below its spare row: the marker row and the ink.
  return GlyphHeight(fe) + 1;
}

// Fontconfig keeps its configuration until the process ends; the leak checker
// of the sanitizer builds is told not to count it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

bool BuildFonts(const std::string& dataFolder) {
  const std::string base = dataFolder + "/800x600/INTERFACE";
  const std::string packs = base + "/FONTS";
  std::error_code ec;
  std::filesystem::create_directories(packs, ec);
  if (ec) return false;

  std::string ascii;
  for (int c = 33; c <= 126; ++c) ascii += static_cast<char>(c);
  const FontStyle fonts[] = {
      {"Normal16", 0, kNormalFontSize, false, ascii + CodePageUpperHalf(), "?", {1.0, 0.96, 0.86}, {0.93, 0.80, 0.55}},
      {"Score20", 1, 20, true, "0123456789+-:x?", "?", {1.0, 0.88, 0.45}, {0.95, 0.55, 0.20}},
      {"Title24", 2, 24, true, ascii + CodePageUpperHalf() + "\xD0\x90\xD0\xB1", "?", {0.98, 0.94, 1.0}, {0.70, 0.62, 0.95}},
  };

  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  xml += "<FontManager CurrentDir=\"FONTS/\" CurrentFontName=\"Normal16\">\r\n";
  for (const FontStyle& f : fonts) {
    std::vector<std::string> glyphs;
    if (f.symbols.empty()) {
      for (int c = 33; c <= 127; ++c) glyphs.emplace_back(1, static_cast<char>(c));
    } else {
      glyphs = SplitUtf8(f.symbols);
    }
    if (!WriteFile(packs + "/Data" + std::to_string(f.pack) + ".dat", DrawSheet(f, glyphs))) return false;
    xml += "  <Font FontName=\"" + std::string(f.name) + "\" FontIndex=\"" + std::to_string(f.pack) + "\"";
    if (f.symbols.empty()) {
      xml += "/>\r\n";
    } else {
      xml += ">\r\n    <CodePage Symbols=\"" + Attribute(f.symbols) + "\" BaseSymbol=\"" + f.baseSymbol +
             "\"/>\r\n  </Font>\r\n";
    }
  }
  xml += "</FontManager>\r\n";
  std::vector<uint8_t> bytes(xml.begin(), xml.end());
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), kFontsKey);
  if (!WriteFile(base + "/fonts.xml", bytes)) {
    std::fprintf(stderr, "cannot write the fonts into %s\n", base.c_str());
    return false;
  }
  return true;
}
