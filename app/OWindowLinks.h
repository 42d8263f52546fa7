#pragma once
// What the window needs of the drawing engine, which lies above it: its
// built-in text font and who follows its client size. The engine fills the
// links at start-up (InstallEngineWindowLinks, called before the main window is
// made); without them the window prints nothing and tells nobody its size.
#include <cstdint>
#include <memory>

// The window's built-in font, drawing into its 24-bit back buffer.
class OWindowFont {
 public:
  virtual ~OWindowFont() = default;
  // With the font's 16-bit (5-6-5) colour or its 32-bit (0x00RRGGBB) colour.
  virtual void Print16(uint8_t* bits, int width, int height, int stride, int x, int y, const char* text) = 0;
  virtual void Print32(uint8_t* bits, int width, int height, int stride, int x, int y, const char* text) = 0;
};

struct OWindowLinks {
  std::unique_ptr<OWindowFont> (*makeFont)() = nullptr;
  // The window's client size, when it is made and whenever it changes.
  void (*clientSizeChanged)(int width, int height) = nullptr;
};

void SetWindowLinks(const OWindowLinks& links);
const OWindowLinks& GetWindowLinks();
