#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// One line of the text cut into lines of at most `columns` characters.
void WrapLine(const std::string& line, size_t columns, std::string& out) {
  // Where each character starts, so a cut never splits one.
  std::vector<size_t> starts;
  for (size_t i = 0; i < line.size(); ++i)
    if (!Continuation(static_cast<unsigned char>(line[i]))) starts.push_back(i);
  starts.push_back(line.size());
  size_t first = 0;  // index into starts
  const size_t count = starts.size() - 1;
  while (count - first > columns) {
    // The last blank within the width ends the line and goes; else the last
    // "/" of a folder name stays at the end of it; else the width is cut.
    size_t cut = 0, next = 0;
    for (size_t k = first + columns; k > first; --k) {
      if (line[starts[k]] == ' ') {
        cut = k;
        next = k + 1;
        break;
      }
    }
    if (!cut)
      for (size_t k = first + columns - 1; k > first; --k)
        if (line[starts[k]] == '/') {
          cut = next = k + 1;
          break;
        }
    if (!cut) cut = next = first + columns;
    out.append(line, starts[first], starts[cut] - starts[first]);
    out += '\n';
    first = next;
  }
  out.append(line, starts[first], std::string::npos);
}

}  // namespace

std::string WrapMessageText(const std::string& text, size_t columns) {
  if (columns == 0) return text;
  std::string out;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find('\n', begin);
    WrapLine(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin), columns, out);
    if (end == std::string::npos) break;
    out += '\n';
    begin = end + 1;
  }
  return out;
}

}  // namespace platform
