// A sample animation for animated labels: one labelled stretch per look
// (appear, disappear, disabled, enabled, normal), each ending on its end
// label with a stop. Only the picture and opacity channels are written, so the
// label stays where its dialog placed it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

constexpr int kXmlKey = 0xC5;

struct Stretch {
  const char* label;
  int from;
  int to;
};

// Eight frames from one opacity to another, the last one the end label.
void AddStretch(std::string& xml, const Stretch& s) {
  const int kFrames = 8;
  for (int i = 0; i < kFrames; ++i) {
    const int alpha = s.from + (s.to - s.from) * i / (kFrames - 1);
    char line[200];
    if (i == 0) {
      std::snprintf(line, sizeof line, "  <Frame KeyFrame=\"%s\" Bitmap=\"0\" Alpha=\"%d\" Mask=\"3\"/>\r\n", s.label,
                    alpha);
    } else if (i == kFrames - 1) {
      std::snprintf(line, sizeof line, "  <Frame KeyFrame=\"%sEnd\" Alpha=\"%d\" Action=\"acStop\" Mask=\"3\"/>\r\n",
                    s.label, alpha);
    } else {
      std::snprintf(line, sizeof line, "  <Frame Alpha=\"%d\"/>\r\n", alpha);
    }
    xml += line;
  }
}

}  // namespace

bool BuildLabelAnimations(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/800x600/INTERFACE/ANIMATIONS";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  std::string xml = "<Frames BaseBitmap=\"0\" Speed=\"100\">\r\n";
  for (const Stretch& s : {Stretch{"stAppear", 0, 255}, Stretch{"stDisappear", 255, 0},
                           Stretch{"stDissabled", 255, 128}, Stretch{"stEnabled", 128, 255},
                           Stretch{"stNormal", 255, 255}}) {
    AddStretch(xml, s);
  }
  xml += "</Frames>\r\n";
  std::vector<uint8_t> bytes(xml.begin(), xml.end());
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), kXmlKey);
  return WriteFile(folder + "/label_fade.xml", bytes);
}
