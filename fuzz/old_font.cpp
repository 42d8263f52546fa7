// The old controls' font built from an arbitrary font picture plane, then used to
// measure and paint text at arbitrary places and clips.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/GOldFont.h"
#include "engine/OBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Layout: width (16-bit), first, last, opacity, x, y (signed 8-bit), clip left,
  // top, right, bottom (signed 8-bit), a text of 16 bytes, then the plane's rows.
  constexpr size_t kHead = 2 + 3 + 2 + 4 + 16;
  if (size < kHead || size > (1u << 20)) return 0;
  const int width = 1 + ((data[0] | (data[1] << 8)) % 1024);
  const size_t planeBytes = size - kHead;
  const int height = static_cast<int>(planeBytes / static_cast<size_t>(width));
  if (height < 1) return 0;
  std::unique_ptr<OBitmap> picture(CreateBitmap(width, height, 0, kKindMasked));
  if (!picture) return 0;
  std::memcpy(picture->GetAlpha(), data + kHead, static_cast<size_t>(width) * static_cast<size_t>(height));
  GOldFont font;
  font.Build(picture.get(), 4, data[3], data[2]);
  const auto s8 = [&](size_t i) { return static_cast<int8_t>(data[i]); };
  std::string text(reinterpret_cast<const char*>(data + 11), 16);
  text = text.c_str();
  font.GetTextWidth(text.c_str());
  font.GetTextWidthN(text.c_str(), s8(5));
  std::unique_ptr<OBitmap> target(CreateBitmap(64, 32, 0, kKindMasked));
  const ORect clip(s8(7), s8(8), s8(9), s8(10));
  const auto x = static_cast<int16_t>(s8(5));
  const auto y = static_cast<int16_t>(s8(6));
  font.DrawText(*target, x, y, text.c_str(), 0x00FFFFFF, &clip);
  font.DrawText(*target, x, y, text.c_str(), 0x00FFFFFF, nullptr);
  font.DrawTextAlpha(*target, x, y, text.c_str(), 0x00804020, data[4], &clip);
  font.DrawTextAlpha(*target, x, y, text.c_str(), 0x00804020, data[4], nullptr);
  return 0;
}
