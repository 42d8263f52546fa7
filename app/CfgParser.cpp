// The cfg text reader. The text is parsed in place: names and values are cut
// out of the buffer by writing NUL terminators behind them, so nothing is
// copied until a value lands in the tree.
#include <cstring>

#include "app/CfgNode.h"
#include "app/FileUtils.h"
#include "platform/ReadableFile.h"

// Set by the reader functions to the code of the last outcome; CfgErrorMessage turns it into text.
// CfgLineNumber counts LF bytes passed by SkipBlanks, and LoadFile resets it to 1.
uint32_t CfgLastError = 0;
uint32_t CfgLineNumber = 0;

namespace {

// CfgErrorMessage indexes this table by error code, so the order of the entries must match the
// codes' values.
const char* const kMessages[] = {
    "No errors",
    "Can't open cfg file",
    "Empty cfg file",
    "Not enough memory for reading cfg file",
    "Can't read file",
    "No name of parameter or object",
    "Not close bracket } for object",
    "Not close bracket ] for array",
    "No value after name",
    "Wrong name of parameter or object in Get",
    "Conversion error in GetI or GetF",
    "Wrong format of the cfg file",
    "Not close \" for string \"..\"",
    "Not close ' for string '..'",
};

// Tab, LF, VT, FF, CR and space count as blanks.
inline bool IsBlank(unsigned char c) { return (c >= 9 && c <= 13) || c == 32; }
inline bool IsSeparator(unsigned char c) { return c == ';' || c == ','; }

// Letters, digits, the listed punctuation and every byte from 0x81 up can start a bare token; 0x80
// cannot.
inline bool IsTokenStart(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c >= 0x81) return true;
  switch (c) {
    case '.': case '_': case '-': case '+': case '*': case '/': case '!': case '?': case '^':
      return true;
    default:
      return false;
  }
}

// A single quote may sit inside a bare token but not start one, so don't reads as one token.
inline bool IsTokenChar(unsigned char c) { return IsTokenStart(c) || c == '\''; }

// The byte at pos, or NUL at the end of the range.
inline unsigned char At(const char* pos, const char* end) {
  return pos < end ? static_cast<unsigned char>(*pos) : 0;
}

// A name or value taken as a C text: it stops at the first NUL in the range.
std::string TextOf(const char* begin, const char* end) {
  // A NUL written in place by ParseAt ends the text early; with no NUL the whole range is taken.
  const void* nul = std::memchr(begin, 0, static_cast<size_t>(end - begin));
  return std::string(begin, nul ? static_cast<const char*>(nul) : end);
}

// A template, so the char* and const char* overloads of CfgSkipBlanks share one scanner.
template <typename P>
void SkipBlanks(P& pos, P end) {
  while (pos < end) {
    unsigned char c = static_cast<unsigned char>(*pos);
    // Separators are skipped like blanks, so "a=1; b=2" and "x[1, 2]" both split into tokens.
    if (IsBlank(c) || IsSeparator(c)) {
      if (c == 10) ++CfgLineNumber;
      ++pos;
      continue;
    }
    unsigned char next = pos + 1 < end ? static_cast<unsigned char>(pos[1]) : 0;
    // A # or // comment runs to the line end; all following CR and LF bytes are skipped too,
    // counting each LF.
    if (c == '#' || (c == '/' && next == '/')) {
      while (pos < end && *pos != 13 && *pos != 10) ++pos;
      while (pos < end && (*pos == 13 || *pos == 10)) {
        if (*pos == 10) ++CfgLineNumber;
        ++pos;
      }
      continue;
    }
    if (c == '/' && next == '*') {
      pos += 2;
      int depth = 1;
      while (pos < end && depth > 0) {
        if (*pos == '/' && pos + 1 < end && pos[1] == '*') {
          ++depth;
          pos += 2;
        } else if (*pos == '*' && pos + 1 < end && pos[1] == '/') {
          --depth;
          pos += 2;
        } else {
          ++pos;
        }
      }
      continue;
    }
    return;
  }
}

}  // namespace

const char* CfgErrorMessage(uint32_t code) {
  if (code < sizeof(kMessages) / sizeof(kMessages[0])) return kMessages[code];
  return "Unknown error";
}

void CfgSkipBlanks(char*& pos, char* end) { SkipBlanks(pos, end); }
void CfgSkipBlanks(const char*& pos, const char* end) { SkipBlanks(pos, end); }

// Tells whether the text would read back as one unquoted token; an empty or null text gives false.
bool CfgIsBareToken(const char* text) {
  if (text == nullptr || text[0] == 0) return false;
  if (!IsTokenStart(static_cast<unsigned char>(text[0]))) return false;
  for (const char* p = text + 1; *p; ++p) {
    if (!IsTokenChar(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

// On success the token lies in [tokenBegin, tokenEnd) and pos is past the blanks after it. A
// quoted token has no escapes and ends at the next quote of the same kind.
uint32_t CfgNode::ReadName(char*& pos, char* end, char*& tokenBegin, char*& tokenEnd) {
  SkipBlanks(pos, end);
  if (pos >= end) {
    CfgLastError = kCfgNoName;
    return kCfgNoName;
  }
  unsigned char c = static_cast<unsigned char>(*pos);
  if (IsTokenStart(c)) {
    tokenBegin = pos;
    while (pos < end && IsTokenChar(static_cast<unsigned char>(*pos))) ++pos;
    tokenEnd = pos;
  } else if (c == '"' || c == '\'') {
    char* close = static_cast<char*>(std::memchr(pos + 1, c, static_cast<size_t>(end - (pos + 1))));
    if (close == nullptr) {
      // Leaves pos one byte short of the end, so ParseAt's end-of-text test fails and the quote
      // error is returned rather than read as a normal end.
      pos = end - 1;
      uint32_t code = c == '"' ? kCfgNoCloseDoubleQuote : kCfgNoCloseSingleQuote;
      CfgLastError = code;
      return code;
    }
    tokenBegin = pos + 1;
    tokenEnd = close;
    pos = close + 1;
  } else {
    CfgLastError = kCfgNoName;
    return kCfgNoName;
  }
  SkipBlanks(pos, end);
  return kCfgNoError;
}

uint32_t CfgNode::Parse(char* begin, char* end) { return ParseAt(begin, end, 0); }

// Each loop reads a name, an optional '=' or ':', then an object, an array or one scalar value.
uint32_t CfgNode::ParseAt(char* begin, char* end, int depth) {
  char* pos = begin;
  if (pos >= end) return kCfgNoError;
  for (;;) {
    char* nameBegin = nullptr;
    char* nameEnd = nullptr;
    uint32_t code = ReadName(pos, end, nameBegin, nameEnd);
    if (code != kCfgNoError) {
      // Running out of text while looking for a name is the normal end of a body, not an error.
      if (pos >= end) {
        CfgLastError = kCfgNoError;
        return kCfgNoError;
      }
      return code;
    }
    unsigned char c = At(pos, end);
    if (c == '=' || c == ':') {
      ++pos;
      SkipBlanks(pos, end);
      c = At(pos, end);
    }
    if (c == '{') {
      code = ParseObjectAt(pos, end, nameBegin, nameEnd, depth);
      if (code != kCfgNoError) return code;
    } else if (c == '[') {
      // Values are read until ReadName fails; ']' cannot start a token, so the loop stops with pos
      // on it. "x []" adds nothing.
      ++pos;
      std::string name = TextOf(nameBegin, nameEnd);
      for (;;) {
        char* vb = nullptr;
        char* ve = nullptr;
        if (ReadName(pos, end, vb, ve) != kCfgNoError) break;
        AddValue(name, vb, ve);
      }
      c = At(pos, end);
      // A zero means the range ended, so an array left open at the end is still accepted.
      if (c != ']' && c != 0) {
        CfgLastError = kCfgNoCloseArray;
        return kCfgNoCloseArray;
      }
      if (pos < end) ++pos;
      // Cleared because the ReadName that met ']' set kCfgNoName.
      CfgLastError = kCfgNoError;
    } else {
      char* vb = nullptr;
      char* ve = nullptr;
      code = ReadName(pos, end, vb, ve);
      if (code != kCfgNoError) {
        if (pos >= end) {
          CfgLastError = kCfgNoError;
          return kCfgNoError;
        }
        return code;
      }
      // Terminate name and value in place. A value that runs to the end of an
      // object body overwrites the body's closing brace, which was already
      // found by the object rule.
      *nameEnd = 0;
      *ve = 0;
      std::string value = TextOf(vb, ve);
      // An empty value, or one opening with two double quotes, is dropped: '""x' yields ""x and
      // adds nothing.
      if (!value.empty() && value.compare(0, 2, "\"\"") != 0) {
        AddValue(TextOf(nameBegin, nameEnd), value.data(), value.data() + value.size());
      }
      SkipBlanks(pos, end);
      c = At(pos, end);
      // A name or bracket right after a scalar means a name stood without its value, as in "a b =
      // 1".
      if (c == '=' || c == ':' || c == '{' || c == '[') {
        CfgLastError = kCfgWrongFormat;
        return kCfgWrongFormat;
      }
    }
    if (pos >= end) return kCfgNoError;
  }
}

uint32_t CfgNode::ParseObject(char*& pos, char* end, const char* nameBegin, const char* nameEnd) {
  return ParseObjectAt(pos, end, nameBegin, nameEnd, 0);
}

uint32_t CfgNode::ParseObjectAt(char*& pos, char* end, const char* nameBegin, const char* nameEnd,
                                int depth) {
  ++pos;
  SkipBlanks(pos, end);
  // "{}" creates no child node and skips the depth check.
  if (pos < end && *pos == '}') {
    ++pos;
    return kCfgNoError;
  }
  // The matching brace is found by raw counting: braces inside quotes and
  // comments count too.
  char* bodyBegin = pos;
  char* close = nullptr;
  int count = 1;
  // count starts at 1 for the brace already passed, so the first '}' that brings it to zero closes
  // this object.
  for (char* p = pos; p < end; ++p) {
    if (*p == '{') {
      ++count;
    } else if (*p == '}') {
      if (--count == 0) {
        close = p;
        break;
      }
    }
  }
  if (close == nullptr) {
    CfgLastError = kCfgNoCloseObject;
    return kCfgNoCloseObject;
  }
  // Checked only after the close is found, so unbalanced braces report kCfgNoCloseObject first.
  if (depth + 1 > kCfgMaxDepth) {
    CfgLastError = kCfgWrongFormat;
    return kCfgWrongFormat;
  }
  // Each occurrence of an object name appends a new node, so repeated names keep every body.
  CfgNode& child = objects_[TextOf(nameBegin, nameEnd)].AppendNew();
  // The child parses only [bodyBegin, close), and its errors are returned as they stand.
  uint32_t code = child.ParseAt(bodyBegin, close, depth + 1);
  if (code != kCfgNoError) return code;
  pos = close + 1;
  return kCfgNoError;
}

// The buffer must be writable, since parsing writes NULs into it. A null or empty buffer returns
// false without setting CfgLastError.
bool CfgNode::ParseBuffer(char* text, size_t length) {
  if (text == nullptr || length == 0) return false;
  uint32_t code = Parse(text, text + length);
  CfgLastError = code;
  return code == kCfgNoError;
}

bool CfgNode::LoadFile(const char* fileName) {
  CfgLineNumber = 1;
  if (fileName == nullptr) {
    CfgLastError = kCfgCantOpen;
    return false;
  }
  // Never waits on a FIFO; a folder, a device or a file past any cfg's size cannot be opened.
  uint64_t fileSize = 0;
  FILE* f = platform::OpenReadableStream(ResolveDataPath(fileName), kMaxTextFileBytes, &fileSize);
  if (f == nullptr) {
    CfgLastError = kCfgCantOpen;
    return false;
  }
  const long size = static_cast<long>(fileSize);
  if (size <= 0) {
    std::fclose(f);
    // A negative size after the cast is reported as a read failure, not as an empty file.
    CfgLastError = size == 0 ? kCfgEmptyFile : kCfgCantRead;
    return false;
  }
  // One byte more than the file: a scalar value ending at the end of the text has its NUL written
  // at buffer[size].
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
  if (!buffer) {
    std::fclose(f);
    CfgLastError = kCfgNoMemory;
    return false;
  }
  size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(size), f);
  std::fclose(f);
  if (got != static_cast<size_t>(size)) {
    CfgLastError = kCfgCantRead;
    return false;
  }
  buffer[static_cast<size_t>(size)] = 0;
  uint32_t code = Parse(buffer.get(), buffer.get() + size);
  // The source name is set even when parsing failed.
  SetSourceName(ResolveDataPath(fileName));
  CfgLastError = code;
  return code == kCfgNoError;
}
