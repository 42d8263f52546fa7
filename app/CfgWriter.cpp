// Writing a cfg tree back as text, and the compact binary form.
#include <cstring>

#include "app/CfgNode.h"
#include "app/FileUtils.h"
#include "platform/ReadableFile.h"

namespace {

const char kEol[] = "\r\n";

// Inside an object body the reader finds the closing brace by counting raw
// braces, quoted ones included, so a text there must keep its braces balanced.
bool BracesBalanced(const std::string& text) {
  int depth = 0;
  for (char c : text) {
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

// Appends the text so that the reader gives it back: bare when it reads as one
// token, else quoted with a quote kind it does not hold.
bool AppendQuoted(std::string& out, const std::string& text, bool insideObject) {
  if (insideObject && !BracesBalanced(text)) return false;
  bool commentLike = text.size() >= 2 && text[0] == '/' && (text[1] == '/' || text[1] == '*');
  if (!commentLike && CfgIsBareToken(text.c_str())) {
    out += text;
    return true;
  }
  char quote = '"';
  if (text.find('"') != std::string::npos) {
    if (text.find('\'') != std::string::npos) return false;
    quote = '\'';
  }
  out += quote;
  out += text;
  out += quote;
  return true;
}

}  // namespace

class CfgWriter {
 public:
  static bool WriteNode(const CfgNode& node, std::string& out, int indentWidth, int depth,
                        bool insideObject, bool compact) {
    const size_t indent = indentWidth > 0 && depth > 0 ? static_cast<size_t>(indentWidth) * depth : 0;
    for (const auto& [name, values] : node.params_) {
      // A parameter without values cannot be written so that it reads back.
      if (values.empty()) continue;
      out.append(indent, ' ');
      if (!AppendQuoted(out, name, insideObject)) return false;
      out += compact ? "=" : " = ";
      // A lone empty value, or one opening with two double quotes, would be
      // dropped by the reader as a scalar; inside brackets it is kept.
      bool bracket = values.size() > 1;
      if (values.size() == 1) {
        const char* v = values[0].GetText();
        bracket = v[0] == 0 || (v[0] == '"' && v[1] == '"');
      }
      if (bracket) out += '[';
      for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        if (!AppendQuoted(out, values[i].GetText(), insideObject)) return false;
      }
      if (bracket) out += ']';
      out += kEol;
    }
    for (const auto& [name, list] : node.objects_) {
      for (size_t i = 0; i < list.size(); ++i) {
        out.append(indent, ' ');
        if (!AppendQuoted(out, name, insideObject)) return false;
        out += " = {";
        out += kEol;
        if (!WriteNode(list[i], out, indentWidth, depth + 1, true, compact)) return false;
        out.append(indent, ' ');
        out += '}';
        out += kEol;
      }
    }
    return true;
  }

  // ---- binary form ----

  static void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  static void PutText(std::string& out, const char* text, size_t n, uint32_t& state, bool scramble) {
    PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      unsigned char b = static_cast<unsigned char>(text[i]);
      if (scramble) {
        state = state * 1103515245u + 12345u;
        b ^= static_cast<unsigned char>((state >> 16) & 0xFF);
      }
      out += static_cast<char>(b);
    }
  }

  // Every body's stream starts at the key, so writer and reader agree on the
  // stream of nested objects whatever the nodes' creation times were.
  static void WriteBody(CfgNode& node, std::string& out, uint32_t key) {
    const bool scramble = key != 0;
    if (scramble) node.keyWord_ = key;
    uint32_t state = node.keyWord_;
    PutU32(out, static_cast<uint32_t>(node.params_.size()));
    for (const auto& [name, values] : node.params_) {
      PutText(out, name.data(), name.size(), state, scramble);
      PutU32(out, static_cast<uint32_t>(values.size()));
      for (const CStr& v : values) PutText(out, v.GetText(), v.GetLength(), state, scramble);
    }
    PutU32(out, static_cast<uint32_t>(node.objects_.size()));
    for (auto& [name, list] : node.objects_) {
      PutText(out, name.data(), name.size(), state, scramble);
      PutU32(out, static_cast<uint32_t>(list.size()));
      for (size_t i = 0; i < list.size(); ++i) WriteBody(list[i], out, key);
    }
    if (scramble) node.keyWord_ = state;
  }
};

// Reads node bodies from memory, checking every count and length against the
// bytes that remain before using it.
class CfgBinaryReader {
 public:
  CfgBinaryReader(const uint8_t* p, const uint8_t* end) : p_(p), end_(end) {}

  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

  bool GetU32(uint32_t& v) {
    if (Remaining() < 4) return false;
    v = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) |
        (static_cast<uint32_t>(p_[2]) << 16) | (static_cast<uint32_t>(p_[3]) << 24);
    p_ += 4;
    return true;
  }

  bool GetText(std::string& text, uint32_t& state, bool scramble) {
    uint32_t n = 0;
    if (!GetU32(n) || n > Remaining()) return false;
    text.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    if (scramble) {
      for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(static_cast<unsigned char>(c) ^ ((state >> 16) & 0xFF));
      }
    }
    // Names and values are C texts in the tree.
    size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return true;
  }

  bool ReadBody(CfgNode& node, uint32_t key, int depth) {
    if (depth > kCfgMaxDepth) return false;
    const bool scramble = key != 0;
    if (scramble) node.keyWord_ = key;
    uint32_t state = node.keyWord_;
    bool ok = ReadContents(node, key, depth, state, scramble);
    if (scramble) node.keyWord_ = state;
    return ok;
  }

 private:
  bool ReadContents(CfgNode& node, uint32_t key, int depth, uint32_t& state, bool scramble) {
    uint32_t params = 0;
    // Each parameter takes at least its two counts (8 bytes).
    if (!GetU32(params) || params > Remaining() / 8) return false;
    std::string name, value;
    for (uint32_t i = 0; i < params; ++i) {
      uint32_t count = 0;
      if (!GetText(name, state, scramble)) return false;
      CfgValueArray& values = node.params_[name];
      if (!GetU32(count) || count > Remaining() / 4) return false;
      for (uint32_t j = 0; j < count; ++j) {
        if (!GetText(value, state, scramble)) return false;
        values.emplace_back(value.c_str());
      }
    }
    uint32_t names = 0;
    if (!GetU32(names) || names > Remaining() / 8) return false;
    for (uint32_t i = 0; i < names; ++i) {
      uint32_t count = 0;
      if (!GetText(name, state, scramble)) return false;
      // Each object body takes at least its two counts.
      if (!GetU32(count) || count > Remaining() / 8) return false;
      if (count == 0) continue;
      CfgNodeArray& list = node.objects_[name];
      const CfgNode fresh;
      for (uint32_t j = 0; j < count; ++j) {
        if (!ReadBody(list.Append(fresh), key, depth + 1)) return false;
      }
    }
    return true;
  }

  const uint8_t* p_;
  const uint8_t* end_;
};

// ---- text ----

bool CfgNode::WriteText(std::string& out, int indentWidth, int depth) const {
  return CfgWriter::WriteNode(*this, out, indentWidth, depth, false, true);
}

bool CfgNode::SaveText(const char* fileName, int indentWidth, int depth, FILE* file) {
  std::string text;
  if (!CfgWriter::WriteNode(*this, text, indentWidth, depth, false, false)) return false;
  FILE* f = file;
  bool own = false;
  if (f == nullptr) {
    if (fileName != nullptr) {
      f = platform::OpenWritableStream(ResolveDataPath(fileName), false);
      if (f == nullptr) return false;
      own = true;
    } else {
      f = stdout;
    }
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (own) {
    if (std::fclose(f) != 0) ok = false;
  } else if (std::fflush(f) != 0) {
    ok = false;
  }
  return ok;
}

bool CfgNode::SaveToMemory(std::unique_ptr<char[]>* outBuffer, size_t* outSize) const {
  if (outBuffer == nullptr || outSize == nullptr) return false;
  std::string text;
  if (!WriteText(text, 0, 0) || text.empty()) return false;
  std::unique_ptr<char[]> buffer(new char[text.size()]);
  std::memcpy(buffer.get(), text.data(), text.size());
  *outBuffer = std::move(buffer);
  *outSize = text.size();
  return true;
}

// ---- binary ----

bool CfgNode::SaveBinaryToMemory(std::string& out, uint32_t key) {
  out.assign("CFG");
  CfgWriter::WriteBody(*this, out, key);
  return true;
}

bool CfgNode::SaveBinary(const char* fileName, uint32_t key) {
  if (fileName == nullptr) return false;
  std::string bytes;
  SaveBinaryToMemory(bytes, key);
  FILE* f = platform::OpenWritableStream(ResolveDataPath(fileName), false);
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

bool CfgNode::LoadBinaryFromMemory(const uint8_t* data, size_t size, uint32_t key) {
  if (data == nullptr || size < 3 || std::memcmp(data, "CFG", 3) != 0) return false;
  CfgBinaryReader reader(data + 3, data + size);
  return reader.ReadBody(*this, key, 0);
}

bool CfgNode::LoadBinary(const char* fileName, uint32_t key) {
  if (fileName == nullptr) return false;
  FILE* f = platform::OpenReadableStream(ResolveDataPath(fileName), kMaxTextFileBytes);
  if (f == nullptr) return false;
  std::string bytes;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.append(chunk, got);
  bool readOk = std::ferror(f) == 0;
  std::fclose(f);
  if (!readOk) return false;
  return LoadBinaryFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), key);
}
