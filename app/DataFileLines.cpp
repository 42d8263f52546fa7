#include "app/DataFileLines.h"

#include <cerrno>
#include <cstdio>

#include "app/FileUtils.h"
#include "app/Scrambler.h"
#include "platform/ReadableFile.h"

bool ReadDataFile(const char* fileName, std::vector<char>& bytes, std::string* why) {
  bytes.clear();
  if (fileName == nullptr) return false;
  const std::string path = ResolveDataPath(fileName);
  auto fail = [&](const char* reason) {
    if (why) *why = std::string("Unable to read ") + fileName + ":\n" + reason;
    return false;
  };
  uint64_t size = 0;
  FILE* f = platform::OpenReadableStream(path, kMaxTextFileBytes, &size);
  if (f == nullptr) return fail((platform::ReadableFileProblem(errno) + ".").c_str());
  bytes.reserve(static_cast<size_t>(size));
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) return fail("the file cannot be read.");
  if (bytes.empty()) return fail("the file is empty.");
  return true;
}

void SplitDataLines(const char* data, size_t size, bool utf8, uint8_t key, DataFileLines& out) {
  std::vector<char> buf(data, data + size);
  buf.push_back(0);
  if (key != 0) UnscrambleBytes(buf.data(), nullptr, size, key);
  // Line numbers count line feeds (a lone carriage return as well), before
  // the control bytes are cut away.
  std::vector<int> lineOf(size + 1);
  // One past the file's last CR or LF: a line is whole when one comes after
  // it, whatever other control bytes (a tab, a form feed) stand between.
  size_t endsBefore = 0;
  int line = 1;
  for (size_t i = 0; i < size; ++i) {
    lineOf[i] = line;
    if (buf[i] == '\n' || buf[i] == '\r') endsBefore = i + 1;
    if (buf[i] == '\n' || (buf[i] == '\r' && (i + 1 >= size || buf[i + 1] != '\n'))) ++line;
  }
  lineOf[size] = line;
  // Every control byte (tab included) ends a line.
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(buf[i]) < 32) buf[i] = 0;
  }
  size_t pos = 0;
  while (pos < size) {
    const char* start = buf.data() + pos;
    size_t len = 0;
    while (start[len] != 0) ++len;
    if (len > 0) {
      WString text;
      if (utf8) {
        text.FromUTF8(start);
      } else {
        text = start;
      }
      text.Trim();
      if (!text.IsEmpty()) {
        out.lines.push_back(text);
        out.numbers.push_back(lineOf[pos]);
        out.lastEnded = pos + len < endsBefore;
      }
    }
    pos += len + 1;
  }
}

void SplitDataLines(const char* data, size_t size, bool utf8, uint8_t key, std::vector<WString>& lines) {
  DataFileLines split;
  SplitDataLines(data, size, utf8, key, split);
  lines = std::move(split.lines);
}

std::string DataLineMessage(const std::string& fileName, int line, const std::string& what) {
  return fileName + ", line " + std::to_string(line) + ":\n" + what;
}
