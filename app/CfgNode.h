#pragma once
// The cfg tree: every screen, control, animation and particle file is a cfg
// text parsed into these nodes. A node holds named parameters (lists of text
// values) and named child objects (a repeated name adds another object).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CStr.h"
#include "app/CString.h"

// Process-wide parse state: the code of the last cfg failure (0 = none) and the
// line counter of the text being read (kept for diagnostics).
extern uint32_t CfgLastError;
extern uint32_t CfgLineNumber;

enum : uint32_t {
  kCfgNoError = 0,
  kCfgCantOpen = 1,
  kCfgEmptyFile = 2,
  kCfgNoMemory = 3,
  kCfgCantRead = 4,
  kCfgNoName = 5,
  kCfgNoCloseObject = 6,
  kCfgNoCloseArray = 7,
  kCfgNoValue = 8,
  kCfgWrongName = 9,
  kCfgConversion = 10,
  kCfgWrongFormat = 11,
  kCfgNoCloseDoubleQuote = 12,
  kCfgNoCloseSingleQuote = 13,
};

// The fixed message of an error code ("Unknown error" outside the table).
const char* CfgErrorMessage(uint32_t code);

// Advances pos over blanks, separators (";" and ",") and comments ("#", "//"
// and nested "/* */"), never past end.
void CfgSkipBlanks(char*& pos, char* end);
void CfgSkipBlanks(const char*& pos, const char* end);

// True when the text can be written without quotes and reads back as the same
// token.
bool CfgIsBareToken(const char* text);

// Conversions shared by the node getters and the cfg data set.
int32_t CfgValueToInt(const char* text);

class CfgNode;

// The objects of one name. Children are held by pointer so that adding a
// sibling never moves a node that somebody still points at.
class CfgNodeArray {
 public:
  CfgNodeArray() = default;
  CfgNodeArray(const CfgNodeArray& other);
  CfgNodeArray& operator=(const CfgNodeArray& other);
  CfgNodeArray(CfgNodeArray&&) noexcept = default;
  CfgNodeArray& operator=(CfgNodeArray&&) noexcept = default;
  ~CfgNodeArray();

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  CfgNode& operator[](size_t i) { return *items_[i]; }
  const CfgNode& operator[](size_t i) const { return *items_[i]; }
  CfgNode& Append(const CfgNode& node);
  CfgNode& AppendNew();
  void Compact() { items_.shrink_to_fit(); }

 private:
  std::vector<std::unique_ptr<CfgNode>> items_;
};

using CfgValueArray = std::vector<CStr>;

// Names order byte-wise over unsigned bytes, so "a" sorts before "a1".
using CfgParamMap = std::map<std::string, CfgValueArray>;
using CfgObjectMap = std::map<std::string, CfgNodeArray>;

// A position in an object map: the entry of one object name, or an end
// position when a lookup found nothing.
struct CfgObjectPos {
  CfgObjectMap::iterator it;
  CfgObjectMap::iterator end;

  bool IsEnd() const { return it == end; }
  // Number of objects under the entry (0 at an end position).
  size_t Count() const { return IsEnd() ? 0 : it->second.size(); }
  bool operator==(const CfgObjectPos& o) const { return it == o.it; }
};

struct CfgParamPos {
  CfgParamMap::iterator it;
  CfgParamMap::iterator end;

  bool IsEnd() const { return it == end; }
  bool operator==(const CfgParamPos& o) const { return it == o.it; }
};

class CfgNode {
 public:
  CfgNode();
  CfgNode(const CfgNode& other);
  CfgNode& operator=(const CfgNode& other);
  ~CfgNode();

  // --- loading cfg text ---
  // Reads the whole file and parses it into this node.
  bool LoadFile(const char* fileName);
  // Parses length bytes of a writable buffer that is followed by one NUL byte.
  // The buffer is altered in place.
  bool ParseBuffer(char* text, size_t length);
  // Parses [begin, end) into this node; 0 or the code of the first failure.
  uint32_t Parse(char* begin, char* end);
  // The object rule, entered with pos on "{".
  uint32_t ParseObject(char*& pos, char* end, const char* nameBegin, const char* nameEnd);
  // Reads one token; 0, or 5, 12, 13.
  static uint32_t ReadName(char*& pos, char* end, char*& tokenBegin, char*& tokenEnd);

  // The file this tree was read from, for messages; set on every node.
  void SetSourceName(const std::string& name);
  const std::string& GetSourceName() const;
  // Hears every number that GetI refuses because it does not fit in 32 bits:
  // the file, the key and the text. The default is used instead.
  using RangeReporter = std::function<void(const std::string& file, const char* key, const char* text)>;
  static void SetRangeReporter(RangeReporter reporter);

  // --- the tree ---
  void Clear();
  void AddValue(const char* name, const char* value);
  void AddValue(const std::string& name, const char* begin, const char* end);
  bool IsParam(const char* path) const;
  bool IsObject(const char* path) const;
  // First value of the parameter, or def (then CfgLastError = 9).
  const char* Get(const char* path, const char* def) const;
  // The same into a string of the caller's.
  void Get(const char* path, CString& out, const char* def) const {
    const char* text = Get(path, def);
    out.SetText(text ? text : "");
  }
  int32_t GetI(const char* path, int32_t def) const;
  float GetF(const char* path, float def) const;
  uint32_t GetArray(const char* path, std::vector<std::string>& out) const;
  uint32_t GetIArray(const char* path, std::vector<int32_t>& out) const;
  uint32_t GetFArray(const char* path, std::vector<float>& out) const;
  CfgValueArray* GetValues(const char* name);
  const CfgValueArray* GetValues(const char* name) const;
  CfgNodeArray* GetObjects(const char* name);
  const CfgNodeArray* GetObjects(const char* name) const;
  CStr& ValueRef(const char* name);
  CfgNode& ObjectRef(const char* name);
  CfgNode& AddObjectCopy(const char* name, const CfgNode& node);
  void RemoveParam(const char* name);
  void RemoveObjects(const char* name);
  CfgObjectPos FindObject(const char* path);
  CfgParamPos FindParam(const char* path);
  CfgObjectPos ObjectEnd() { return {objects_.end(), objects_.end()}; }
  CfgParamPos ParamEnd() { return {params_.end(), params_.end()}; }
  size_t GetObjectNameCount() const { return objects_.size(); }
  void Compact();
  size_t CountParams() const;
  size_t CountObjectNames() const;
  size_t GetTextSize() const;
  size_t GetMemorySize() const;

  const CfgParamMap& Params() const { return params_; }
  const CfgObjectMap& Objects() const { return objects_; }
  uint32_t GetKeyWord() const { return keyWord_; }
  void SetKeyWord(uint32_t key) { keyWord_ = key; }

  // --- writing ---
  // Writes the tree as cfg text (" = " between names and values, CR LF line
  // ends). With no open file, opens fileName, or writes to the standard output
  // when there is no name either. False when the file cannot be opened or
  // written, or when a text cannot be written so that it reads back.
  bool SaveText(const char* fileName, int indentWidth, int depth, FILE* file = nullptr);
  // The compact layout ("=" without blanks) into a string; false when a text
  // cannot be written so that it reads back.
  bool WriteText(std::string& out, int indentWidth, int depth) const;
  // The compact layout at indent 0 in a new buffer of exactly the text's length.
  bool SaveToMemory(std::unique_ptr<char[]>* outBuffer, size_t* outSize) const;

  // Binary form: "CFG", then the node body. With a key other than 0 every name
  // and value is scrambled with a stream seeded from the key.
  bool SaveBinary(const char* fileName, uint32_t key);
  bool LoadBinary(const char* fileName, uint32_t key);
  // The same forms in memory (with the magic).
  bool SaveBinaryToMemory(std::string& out, uint32_t key);
  bool LoadBinaryFromMemory(const uint8_t* data, size_t size, uint32_t key);

 private:
  friend class CfgWriter;
  friend class CfgBinaryReader;
  uint32_t ParseAt(char* begin, char* end, int depth);
  uint32_t ParseObjectAt(char*& pos, char* end, const char* nameBegin, const char* nameEnd, int depth);
  const CfgNode* WalkPath(const char*& path) const;

  CfgParamMap params_;
  CfgObjectMap objects_;
  uint32_t keyWord_;
  std::shared_ptr<const std::string> source_;
};

// The index-th object of the entry at pos; null at an end position or past the
// last object.
CfgNode* GetCfgObject(const CfgObjectPos& pos, int index);

// Deepest nesting of objects the readers accept; deeper input is refused
// rather than overflowing the stack.
constexpr int kCfgMaxDepth = 256;
