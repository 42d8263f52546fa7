/*
 * Keeps a small registry of keys with typed values in one text file, with no cache between calls.
 * Every operation calls Load to read and Parse the whole file into Key records, and works on that
 * copy. Changes go through ChangeStore, which checks that the key is open and writable, applies
 * the change, then Print and Save write the whole list back. An ORegKey holds only the open key's
 * full path, its read-only flag, the error flag and an enumeration index. Key and value names
 * match without regard to ASCII case.
 */
#include "app/ORegKey.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "app/Alert.h"
#include "app/FileUtils.h"
#include "platform/ReadableFile.h"

namespace {

// Picks the line form Print writes, and which read method accepts the value.
enum class ValueType { Text, Dword, Bytes };

struct Value {
  std::string name;
  ValueType type = ValueType::Text;
  std::string bytes;  // the text, 4 little-endian bytes, or the bytes
};

struct Key {
  std::string path;  // "<ROOT>\<path>"
  std::vector<Value> values;
  // Lines under the key that do not read: written back as they were, since
  // they may be a newer version's values or a hand edit worth mending.
  std::vector<std::string> unread;
};

// The root's name becomes the first part of every stored path; an unknown root gives null, which
// Open turns into a failure.
const char* RootName(uint32_t root) {
  switch (root) {
    case kRegClassesRoot: return "HKEY_CLASSES_ROOT";
    case kRegCurrentUser: return "HKEY_CURRENT_USER";
    case kRegLocalMachine: return "HKEY_LOCAL_MACHINE";
    case kRegUsers: return "HKEY_USERS";
    case kRegCurrentConfig: return "HKEY_CURRENT_CONFIG";
    default: return nullptr;
  }
}

// Key and value names compare without regard to ASCII case, as the registry's do.
bool SameName(const std::string& a, const std::string& b) {
  // Different lengths can never match, and checking them first lets the loop index both strings.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// Escapes the escape mark itself, both stop characters Unescape looks for ('"' and ']') and
// control bytes such as '\n' and '\r', which would break a value across lines. Each becomes "\x"
// and two lowercase hex digits. Other bytes, including those above 0x7F, pass unchanged.
std::string Escaped(const std::string& s) {
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"' || c == ']' || c < 0x20 || c == 0x7F) {
      // Four characters and the terminator.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

// Accepts both cases; -1 for anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an escaped text up to the stop character; false when it is malformed.
bool Unescape(const std::string& line, size_t& i, char stop, std::string& out) {
  // i enters just past the opening character and leaves one past the stop character; an escape
  // "\x41" adds the byte 4*16+1 = 65.
  out.clear();
  while (i < line.size() && line[i] != stop) {
    if (line[i] == '\\') {
      // All four characters of the escape must be present.
      if (i + 3 >= line.size() || line[i + 1] != 'x') return false;
      const int hi = HexDigit(line[i + 2]), lo = HexDigit(line[i + 3]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 4;
    } else {
      out += line[i++];
    }
  }
  // Reaching the end of the line without the stop character counts as malformed.
  if (i >= line.size()) return false;
  ++i;  // the stop character
  return true;
}

// Two lowercase digits per byte, comma-separated: bytes 1 and 255 give "01,ff"; no bytes give "".
std::string HexBytes(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%s%02x", i ? "," : "", static_cast<unsigned char>(bytes[i]));
    out += hex;
  }
  return out;
}

// Reads the form HexBytes writes. Both digit cases are accepted, and an empty text gives no bytes.
// A lone digit or any separator other than a comma fails.
bool ParseHexBytes(const std::string& text, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < text.size()) {
    if (i + 1 >= text.size()) return false;
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
    if (i < text.size() && text[i++] != ',') return false;
  }
  return true;
}

// One value line; false when it does not read.
bool ParseValue(const std::string& line, Value& v) {
  // i starts just past the opening quote.
  size_t i = 1;
  if (line.empty() || line[0] != '"') return false;
  // compare on an empty tail (i at the end) is nonzero, so a name with nothing after it fails.
  if (!Unescape(line, i, '"', v.name) || line.compare(i, 1, "=") != 0) return false;
  ++i;
  const std::string rest = line.substr(i);
  // Nothing may follow the closing quote, or the line stays unread.
  if (rest.rfind("text:\"", 0) == 0) {
    size_t j = 6;
    v.type = ValueType::Text;
    return Unescape(rest, j, '"', v.bytes) && j == rest.size();
  }
  // "dword:" plus exactly 8 digits makes 14 characters; "dword:0000012c" gives n = 300.
  if (rest.rfind("dword:", 0) == 0 && rest.size() == 14) {
    uint32_t n = 0;
    for (size_t j = 6; j < 14; ++j) {
      const int d = HexDigit(rest[j]);
      if (d < 0) return false;
      n = n * 16 + static_cast<uint32_t>(d);
    }
    v.type = ValueType::Dword;
    // Stored little-endian: 300 becomes the bytes 2c 01 00 00.
    v.bytes = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16), static_cast<char>(n >> 24)};
    return true;
  }
  // Any other tail must be "hex:"; on failure the caller drops v, so the type set here does no
  // harm.
  v.type = ValueType::Bytes;
  return rest.rfind("hex:", 0) == 0 && ParseHexBytes(rest.substr(4), v.bytes);
}

// Lines:  [<escaped key path>]
//         "<escaped name>"=text:"<escaped text>" | dword:<8 hex digits> | hex:<bytes>
// A line that does not read costs only itself: it is kept under the key above
// it (before the first key, under an unnamed holder that is never found).
std::vector<Key> Parse(const std::string& text) {
  std::vector<Key> keys;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Lines ending in "\r\n" read the same as those ending in "\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t i = 1;
    Key key;
    // A key line must end right at its closing bracket. Since ']' inside a path is escaped, the
    // first unescaped ']' ends the path. A broken key line such as "[abc" is refused again at the
    // '[' test below, so it is kept as an unread line.
    if (line[0] == '[' && Unescape(line, i, ']', key.path) && i == line.size()) {
      keys.push_back(std::move(key));
      continue;
    }
    Value v;
    // An unnamed holder is never found: Open always builds paths that start with a root name.
    if (keys.empty()) keys.push_back(Key{});
    // Values before the first key are also kept as text, so they are written back instead of lost.
    // Duplicate key sections are not merged; FindKey sees only the first.
    if (line[0] != '[' && ParseValue(line, v) && !keys.back().path.empty())
      keys.back().values.push_back(std::move(v));
    else
      keys.back().unread.push_back(line);
  }
  return keys;
}

// The unnamed holder prints no key line, so its kept lines come out first, as they stood. Each key
// ends with a blank line, which Parse skips.
std::string Print(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& k : keys) {
    // Appended piece by piece: GCC 12 at -O3 misreads "[" + text as an overlapping copy.
    if (!k.path.empty()) {
      out += '[';
      out += Escaped(k.path);
      out += "]\n";
    }
    for (const Value& v : k.values) {
      out += '"';
      out += Escaped(v.name);
      out += "\"=";
      switch (v.type) {
        case ValueType::Text:
          out += "text:\"";
          out += Escaped(v.bytes);
          out += '"';
          break;
        case ValueType::Dword: {
          uint32_t n = 0;
          // Rebuilds the number from its little-endian bytes; Dword values from ParseValue and
          // WriteDword always hold exactly 4.
          for (int b = 3; b >= 0; --b) n = (n << 8) | static_cast<unsigned char>(v.bytes[static_cast<size_t>(b)]);
          char hex[16];
          std::snprintf(hex, sizeof hex, "dword:%08x", n);
          out += hex;
          break;
        }
        case ValueType::Bytes: out += "hex:" + HexBytes(v.bytes); break;
      }
      out += "\n";
    }
    for (const std::string& line : k.unread) {
      out += line;
      out += "\n";
    }
    out += "\n";
  }
  return out;
}

// A missing or unopenable store gives empty text, and so no keys. The file is read in 4096-byte
// chunks up to the size limit passed to OpenReadableStream.
std::vector<Key> Load() {
  // Never waits on a FIFO in place of the store.
  std::string text;
  if (FILE* in = platform::OpenReadableStream(ORegKey::StorePath(), kMaxTextFileBytes)) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    std::fclose(in);
  }
  return Parse(text);
}

// Creates each folder above the file, with mode 0700, and accepts ones that already exist. For
// "/h/u/c/registry.txt" it tries "/h", "/h/u" and "/h/u/c", never the file itself. Searching from
// index 1 skips a leading slash.
bool MakeFolders(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    const std::string folder = file.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Saved as the profiles are: through a temporary file of this process's own,
// renamed over the store; a failure is told.
bool Save(const std::vector<Key>& keys) {
  const std::string path = ORegKey::StorePath();
  const std::string text = Print(keys);
  // A store that is there but cannot be read may hold what was never loaded.
  const bool unreadable = ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK) != 0;
  // Folders come first so the replacement has somewhere to land; any failure shows the alert and
  // returns false.
  if (!unreadable && MakeFolders(path) && ReplaceFileBytes(path, text.data(), text.size())) return true;
  ShowAlert(path + ": Error in WriteFile!");
  return false;
}

// The first case-insensitive match wins. The pointer goes into the vector, so a push_back
// invalidates it; Open therefore uses only whether it is null.
Key* FindKey(std::vector<Key>& keys, const std::string& path) {
  for (Key& k : keys)
    if (SameName(k.path, path)) return &k;
  return nullptr;
}

Value* FindValue(Key& key, const char* name) {
  // A null name is the empty name, the key's unnamed value.
  const std::string n = name ? name : "";
  for (Value& v : key.values)
    if (SameName(v.name, n)) return &v;
  return nullptr;
}

}  // namespace

// XDG_CONFIG_HOME is used only when it is an absolute path; otherwise HOME plus "/.config" is
// used, and with no HOME the base is "/.config".
std::string ORegKey::StorePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/Tarnwhistle/LanternDusk/registry.txt";
}

// Returns 0 so callers can fail with "return Fail();".
int ORegKey::Fail() {
  error_ = 1;
  return 0;
}

int ORegKey::Open(uint32_t root, const char* path, int create, int readOnly) {
  // Closing first means a failed Open leaves the object closed.
  Close();
  const char* rootName = RootName(root);
  if (rootName == nullptr || path == nullptr) return Fail();
  while (*path == '\\' || *path == '/') ++path;
  std::string full = std::string(rootName) + "\\" + path;
  while (!full.empty() && full.back() == '\\') full.pop_back();
  std::vector<Key> keys = Load();
  if (FindKey(keys, full) == nullptr) {
    if (!create) return Fail();
    // Parents come into being with the key, as in the registry.
    for (size_t at = full.find('\\'); at != std::string::npos; at = full.find('\\', at + 1))
      if (FindKey(keys, full.substr(0, at)) == nullptr) keys.push_back({full.substr(0, at), {}, {}});
    keys.push_back({full, {}, {}});
    // A failed save leaves the object closed and the file as it was.
    if (!Save(keys)) return Fail();
  }
  // The key's state is set only once the key is known to exist in the store.
  root_ = root;
  path_ = full;
  open_ = true;
  readOnly_ = readOnly != 0;
  enumIndex_ = 0;
  error_ = 0;
  return 1;
}

void ORegKey::Close() {
  open_ = false;
  readOnly_ = false;
  root_ = 0;
  path_.clear();
  enumIndex_ = 0;
}

uint32_t ORegKey::ReadString(const char* name, char* buffer, uint32_t size) {
  // Emptied first, so every failure leaves an empty string.
  if (buffer && size > 0) buffer[0] = 0;
  if (!open_) return static_cast<uint32_t>(Fail());
  std::vector<Key> keys = Load();
  Key* key = FindKey(keys, path_);
  Value* v = key ? FindValue(*key, name) : nullptr;
  if (v == nullptr || v->type != ValueType::Text) return static_cast<uint32_t>(Fail());
  error_ = 0;
  if (buffer && size > 0) {
    // For the 5-byte text "hello" and a size of 4, this copies "hel" and returns 5 with the error
    // flag clear, so a return of size or more shows the text was cut.
    const size_t n = std::min<size_t>(v->bytes.size(), size - 1);
    std::memcpy(buffer, v->bytes.data(), n);
    buffer[n] = 0;
  }
  return static_cast<uint32_t>(v->bytes.size());
}

uint32_t ORegKey::ReadDword(const char* name, uint32_t& value) {
  if (!open_) {
    Fail();
    return value;
  }
  std::vector<Key> keys = Load();
  Key* key = FindKey(keys, path_);
  Value* v = key ? FindValue(*key, name) : nullptr;
  // The size check guards the byte indexes 0 to 3 below.
  if (v == nullptr || v->type != ValueType::Dword || v->bytes.size() != 4) {
    Fail();
    return value;
  }
  uint32_t n = 0;
  for (int b = 3; b >= 0; --b) n = (n << 8) | static_cast<unsigned char>(v->bytes[static_cast<size_t>(b)]);
  value = n;
  error_ = 0;
  return value;
}

uint32_t ORegKey::ReadBinary(const char* name, void* buffer, uint32_t size) {
  if (!open_) return static_cast<uint32_t>(Fail());
  std::vector<Key> keys = Load();
  Key* key = FindKey(keys, path_);
  Value* v = key ? FindValue(*key, name) : nullptr;
  // A null buffer is allowed only with size 0, which then reads just an empty value; it returns 0
  // and clears the error flag.
  if (v == nullptr || v->type != ValueType::Bytes || v->bytes.size() > size || (buffer == nullptr && size > 0))
    return static_cast<uint32_t>(Fail());
  if (!v->bytes.empty()) std::memcpy(buffer, v->bytes.data(), v->bytes.size());
  error_ = 0;
  return static_cast<uint32_t>(v->bytes.size());
}

template <typename Change>
int ORegKey::ChangeStore(Change change) {
  if (!open_ || readOnly_) return Fail();
  std::vector<Key> keys = Load();
  Key* key = FindKey(keys, path_);
  if (key == nullptr || !change(keys, *key) || !Save(keys)) return Fail();
  error_ = 0;
  return 1;
}

namespace {

// Overwrites a value in place, keeping its position in the enumeration order and replacing its
// type; a new value is appended at the end.
bool Put(Key& key, const char* name, ValueType type, std::string bytes) {
  Value* v = FindValue(key, name);
  if (v == nullptr) {
    key.values.push_back({name ? name : "", type, {}});
    v = &key.values.back();
  }
  v->type = type;
  v->bytes = std::move(bytes);
  return true;
}

}  // namespace

int ORegKey::WriteString(const char* name, const char* text) {
  // A null text fails without touching the store.
  if (text == nullptr) return Fail();
  return ChangeStore([&](std::vector<Key>&, Key& key) { return Put(key, name, ValueType::Text, text); });
}

int ORegKey::WriteDword(const char* name, uint32_t value) {
  // The same little-endian layout ParseValue builds.
  const std::string bytes = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                             static_cast<char>(value >> 24)};
  return ChangeStore([&](std::vector<Key>&, Key& key) { return Put(key, name, ValueType::Dword, bytes); });
}

int ORegKey::WriteBinary(const char* name, const void* data, uint32_t size) {
  // Zero bytes with any data pointer store an empty value, written as "hex:".
  if (data == nullptr && size > 0) return Fail();
  const std::string bytes = size ? std::string(static_cast<const char*>(data), size) : std::string();
  return ChangeStore([&](std::vector<Key>&, Key& key) { return Put(key, name, ValueType::Bytes, bytes); });
}

int ORegKey::DeleteValue(const char* name) {
  return ChangeStore([&](std::vector<Key>&, Key& key) {
    Value* v = FindValue(key, name);
    if (v == nullptr) return false;
    // Erases by the index computed from the found element's pointer.
    key.values.erase(key.values.begin() + (v - key.values.data()));
    return true;
  });
}

int ORegKey::DeleteKey() {
  // A sub-key is any path that starts with this path plus a backslash, compared without case. With
  // "R\A" open, "R\A\B" blocks the deletion but "R\AB" does not. The key's kept unread lines go
  // with it.
  const std::string path = path_;
  const int done = ChangeStore([&](std::vector<Key>& keys, Key& key) {
    for (const Key& k : keys)
      if (k.path.size() > path.size() && SameName(k.path.substr(0, path.size() + 1), path + "\\")) return false;
    keys.erase(keys.begin() + (&key - keys.data()));
    return true;
  });
  // Only a successful delete closes the key; on failure it stays open.
  if (done) Close();
  return done;
}

// The index counts positions in the value list as reloaded at each call.
int ORegKey::EnumValue(char* name, uint32_t size) {
  if (name && size > 0) name[0] = 0;
  if (!open_) return Fail();
  std::vector<Key> keys = Load();
  Key* key = FindKey(keys, path_);
  if (key == nullptr) return Fail();
  error_ = 0;
  // Callers tell the end from a failure by GetError: 0 here, 1 after Fail.
  if (enumIndex_ >= key->values.size()) return 0;  // the end: no error
  if (name && size > 0) {
    const std::string& n = key->values[enumIndex_].name;
    // Cut to size - 1 characters and always terminated.
    const size_t count = std::min<size_t>(n.size(), size - 1);
    std::memcpy(name, n.data(), count);
    name[count] = 0;
  }
  return 1;
}

int ORegKey::EnumFirstValue(char* name, uint32_t size) {
  enumIndex_ = 0;
  return EnumValue(name, size);
}

int ORegKey::EnumNextValue(char* name, uint32_t size) {
  ++enumIndex_;
  return EnumValue(name, size);
}
