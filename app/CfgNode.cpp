// The cfg tree and its lookups by dotted path.
#include "app/CfgNode.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "app/NumberText.h"
#include "app/StrUtils.h"
#include "platform/Platform.h"

// ---- CfgNodeArray ----

CfgNodeArray::CfgNodeArray(const CfgNodeArray& other) {
  // This is a deep copy: each child node is copied through CfgNode's copy constructor, so the copy
  // shares no node with other.
  items_.reserve(other.items_.size());
  for (const auto& n : other.items_) items_.push_back(std::make_unique<CfgNode>(*n));
}

CfgNodeArray& CfgNodeArray::operator=(const CfgNodeArray& other) {
  if (this != &other) {
    // The array is copied first and then moved in, so a throw while copying leaves this array as
    // it was; the move assignment releases the old items.
    CfgNodeArray copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CfgNodeArray::~CfgNodeArray() = default;

// Appends a heap copy; the returned reference stays valid when later siblings are added, since
// only the pointers move.
CfgNode& CfgNodeArray::Append(const CfgNode& node) {
  items_.push_back(std::make_unique<CfgNode>(node));
  return *items_.back();
}

CfgNode& CfgNodeArray::AppendNew() {
  items_.push_back(std::make_unique<CfgNode>());
  return *items_.back();
}

// ---- CfgNode ----

CfgNode::CfgNode() : keyWord_(platform::TickCountMs()) {}

// Copies params and objects deeply, keeps the key word, and shares other's source-name string
// rather than copying it.
CfgNode::CfgNode(const CfgNode& other)
    : params_(other.params_), objects_(other.objects_), keyWord_(other.keyWord_), source_(other.source_) {}

CfgNode& CfgNode::operator=(const CfgNode& other) {
  if (this != &other) {
    // Both maps are copied before this node changes, because other may sit inside this node's
    // tree. After the swaps, the old maps that may hold other live in the locals until the block
    // ends, which is after keyWord_ and source_ are read.
    CfgParamMap params(other.params_);
    CfgObjectMap objects(other.objects_);
    params_.swap(params);
    objects_.swap(objects);
    keyWord_ = other.keyWord_;
    source_ = other.source_;
  }
  return *this;
}

CfgNode::~CfgNode() = default;

// keyWord_ and source_ are kept.
void CfgNode::Clear() {
  params_.clear();
  objects_.clear();
}

void CfgNode::AddValue(const char* name, const char* value) {
  // A null name or value is stored as "". A repeated name adds another value to the same list
  // rather than replacing it.
  params_[name ? name : ""].emplace_back(value ? value : "");
}

void CfgNode::AddValue(const std::string& name, const char* begin, const char* end) {
  // The range is not NUL-terminated, so it is copied into a string first to give CStr a terminated
  // text.
  std::string text(begin, end);
  params_[name].emplace_back(text.c_str());
}

// Follows the object part of a dotted path: each part before a "." names an
// object whose first instance takes the rest. Leaves path on the last part.
const CfgNode* CfgNode::WalkPath(const char*& path) const {
  // Example: "a.b.c" moves to the first "a" object, then to its first "b", and leaves path at "c".
  // The result is null when an object on the way is missing or has no instances.
  const CfgNode* node = this;
  for (;;) {
    const char* dot = std::strchr(path, '.');
    if (dot == nullptr) return node;
    auto it = node->objects_.find(std::string(path, dot));
    if (it == node->objects_.end() || it->second.empty()) return nullptr;
    node = &it->second[0];
    path = dot + 1;
  }
}

bool CfgNode::IsParam(const char* path) const {
  if (path == nullptr) return false;
  const CfgNode* node = WalkPath(path);
  // Only the last part is looked up, in the node where the walk ended. So "a.x" is true when the
  // first "a" object has x, whatever later "a" objects hold.
  return node && node->params_.count(path) != 0;
}

bool CfgNode::IsObject(const char* path) const {
  if (path == nullptr) return false;
  const CfgNode* node = WalkPath(path);
  return node && node->objects_.count(path) != 0;
}

// Only the first value is returned. A missing path, object or parameter, or an empty list, gives
// def and sets kCfgWrongName. Success leaves CfgLastError as it was, so GetI and GetF reset it
// first.
const char* CfgNode::Get(const char* path, const char* def) const {
  const CfgValueArray* values = nullptr;
  if (path != nullptr) {
    const CfgNode* node = WalkPath(path);
    if (node) values = node->GetValues(path);
  }
  if (values == nullptr || values->empty()) {
    CfgLastError = kCfgWrongName;
    return def;
  }
  return (*values)[0].GetText();
}

namespace {

// Only the first character is checked; "12abc" passes here, and its conversion is left to
// StrToInt.
bool StartsInt(const char* t) {
  unsigned char c = static_cast<unsigned char>(t[0]);
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'o' || c == 'O';
}

bool StartsFloat(const char* t) {
  unsigned char c = static_cast<unsigned char>(t[0]);
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Only a lower-case x marks hexadecimal, so "0X10" is not taken as hexadecimal here.
bool IsHexText(const char* t) { return t[0] == '0' && t[1] == 'x'; }

// Whether the number the text starts with fits in 32 bits: a decimal within
// the signed range, a hexadecimal of at most eight digits (0xFFFFFFFF is -1).
bool FitsIn32Bits(const char* t) {
  // Leading zeros after 0x are not counted, so "0x00000000FF" has two digits and fits.
  if (IsHexText(t)) {
    const char* p = t + 2;
    while (*p == '0') ++p;
    int digits = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) ++digits;
    return digits <= 8;
  }
  const bool negative = *t == '-';
  if (*t == '+' || *t == '-') ++t;
  int64_t v = 0;
  // The loop stops at the first non-digit. The check inside the loop ends long digit runs before v
  // can overflow 64 bits.
  for (; *t >= '0' && *t <= '9'; ++t) {
    v = v * 10 + (*t - '0');
    // INT32_MAX + 1 is let through so that "-2147483648" fits. "2147483648" reaches the same value
    // but fails the final test because it is not negative.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  return negative || v <= INT32_MAX;
}

// This is a function-local static, so the reporter exists whenever GetI first needs it, whatever
// the order of static initialisation.
CfgNode::RangeReporter& Reporter() {
  static CfgNode::RangeReporter reporter;
  return reporter;
}

const std::string& NoSource() {
  static const std::string none = "(cfg text)";
  return none;
}

}  // namespace

void CfgNode::SetRangeReporter(RangeReporter reporter) { Reporter() = std::move(reporter); }

void CfgNode::SetSourceName(const std::string& name) {
  // One string is shared by every node in the tree, so a large tree holds the name once.
  const auto shared = std::make_shared<const std::string>(name);
  // Iterative: a deep tree must not run the stack out.
  std::vector<CfgNode*> open{this};
  while (!open.empty()) {
    CfgNode* node = open.back();
    open.pop_back();
    // Every instance of every object gets the name, not only the first instance of each name.
    node->source_ = shared;
    for (auto& entry : node->objects_)
      for (size_t i = 0; i < entry.second.size(); ++i) open.push_back(&entry.second[i]);
  }
}

// A tree whose name was never set reports "(cfg text)".
const std::string& CfgNode::GetSourceName() const { return source_ ? *source_ : NoSource(); }

// There is no range check here, unlike in GetI. A hexadecimal text goes to ScanHex and any other
// text to StrToInt; a null text gives 0.
int32_t CfgValueToInt(const char* text) {
  if (text == nullptr) return 0;
  if (IsHexText(text)) {
    int32_t v = 0;
    ScanHex(text, v);
    return v;
  }
  return StrToInt(text);
}

int32_t CfgNode::GetI(const char* path, int32_t def) const {
  // A missing key makes Get return "" with kCfgWrongName set. The empty-text test then turns that
  // into kCfgConversion, and def is returned.
  CfgLastError = kCfgNoError;
  const char* t = Get(path, "");
  if (t[0] == 0 || !StartsInt(t)) CfgLastError = kCfgConversion;
  // The range check runs only when the text passed the first-character test.
  if (CfgLastError == kCfgNoError && !FitsIn32Bits(t)) {
    // Wrapped, it would be some other number, used as a position or a file number.
    CfgLastError = kCfgConversion;
    // The reporter receives the whole path as given, not only its last part.
    if (Reporter()) Reporter()(GetSourceName(), path, t);
    return def;
  }
  if (IsHexText(t)) {
    // v starts at def, and def is returned whenever CfgLastError is set after ScanHex.
    int32_t v = def;
    ScanHex(t, v);
    return CfgLastError != kCfgNoError ? def : v;
  }
  return CfgLastError == kCfgNoError ? StrToInt(t) : def;
}

float CfgNode::GetF(const char* path, float def) const {
  CfgLastError = kCfgNoError;
  const char* t = Get(path, "");
  // Only the first character decides between converting and returning def; nothing after it is
  // checked.
  if (t[0] == 0 || !StartsFloat(t)) {
    CfgLastError = kCfgConversion;
    return def;
  }
  return NarrowToFloat(TextToDouble(t));
}

uint32_t CfgNode::GetArray(const char* path, std::vector<std::string>& out) const {
  // A null path or a missing object on the way returns kCfgWrongName with out untouched. out is
  // cleared only once the node is found.
  const CfgNode* node = path ? WalkPath(path) : nullptr;
  if (node == nullptr) {
    CfgLastError = kCfgWrongName;
    return kCfgWrongName;
  }
  out.clear();
  const CfgValueArray* values = node->GetValues(path);
  if (values == nullptr) {
    CfgLastError = kCfgWrongName;
    return kCfgWrongName;
  }
  // Every value of the list is copied, in file order.
  for (const CStr& v : *values) out.emplace_back(v.GetText());
  return kCfgNoError;
}

uint32_t CfgNode::GetIArray(const char* path, std::vector<int32_t>& out) const {
  CfgLastError = kCfgNoError;
  std::vector<std::string> texts;
  // The result is not checked here. A missing path leaves texts empty and CfgLastError at
  // kCfgWrongName, which is then returned with an empty out.
  GetArray(path, texts);
  out.clear();
  for (const std::string& t : texts) {
    // A value that does not start like a number sets kCfgConversion but is still converted and
    // pushed, so out keeps one entry per value, in order.
    if (t.empty() || !StartsInt(t.c_str())) CfgLastError = kCfgConversion;
    out.push_back(CfgValueToInt(t.c_str()));
  }
  return CfgLastError;
}

uint32_t CfgNode::GetFArray(const char* path, std::vector<float>& out) const {
  CfgLastError = kCfgNoError;
  std::vector<std::string> texts;
  GetArray(path, texts);
  out.clear();
  for (const std::string& t : texts) {
    // As in GetIArray, a bad value flags kCfgConversion yet still takes its place in out.
    if (t.empty() || !StartsFloat(t.c_str())) CfgLastError = kCfgConversion;
    out.push_back(NarrowToFloat(TextToDouble(t.c_str())));
  }
  return CfgLastError;
}

CfgValueArray* CfgNode::GetValues(const char* name) {
  auto it = params_.find(name ? name : "");
  return it == params_.end() ? nullptr : &it->second;
}

const CfgValueArray* CfgNode::GetValues(const char* name) const {
  auto it = params_.find(name ? name : "");
  return it == params_.end() ? nullptr : &it->second;
}

CfgNodeArray* CfgNode::GetObjects(const char* name) {
  auto it = objects_.find(name ? name : "");
  return it == objects_.end() ? nullptr : &it->second;
}

const CfgNodeArray* CfgNode::GetObjects(const char* name) const {
  auto it = objects_.find(name ? name : "");
  return it == objects_.end() ? nullptr : &it->second;
}

// Creates the parameter with one "" value when it is missing or empty, so the returned reference
// always names a value that exists.
CStr& CfgNode::ValueRef(const char* name) {
  CfgValueArray& values = params_[name ? name : ""];
  if (values.empty()) values.emplace_back("");
  return values[0];
}

// Creates one empty object when none exists under the name; otherwise the first instance is
// returned.
CfgNode& CfgNode::ObjectRef(const char* name) {
  CfgNodeArray& list = objects_[name ? name : ""];
  if (list.empty()) return list.AppendNew();
  return list[0];
}

// The new object is appended after any existing objects of the same name.
CfgNode& CfgNode::AddObjectCopy(const char* name, const CfgNode& node) {
  // Copy first: the node may live inside this very list.
  CfgNode copy(node);
  return objects_[name ? name : ""].Append(copy);
}

void CfgNode::RemoveParam(const char* name) { params_.erase(name ? name : ""); }

void CfgNode::RemoveObjects(const char* name) { objects_.erase(name ? name : ""); }

// Recursive form of the path walk. On success, the position belongs to the map of the node that
// holds the last part, so its end is that map's end. Any failure on the way returns this node's
// ObjectEnd.
CfgObjectPos CfgNode::FindObject(const char* path) {
  if (path == nullptr) return ObjectEnd();
  const char* dot = std::strchr(path, '.');
  // The find on the last part may fail, which gives an end position of this node's map.
  if (dot == nullptr) return {objects_.find(path), objects_.end()};
  auto it = objects_.find(std::string(path, dot));
  if (it == objects_.end() || it->second.empty()) return ObjectEnd();
  CfgObjectPos inner = it->second[0].FindObject(dot + 1);
  if (inner.IsEnd()) return ObjectEnd();
  return inner;
}

// Follows the same rule as FindObject, but the last part is looked up among parameters.
CfgParamPos CfgNode::FindParam(const char* path) {
  if (path == nullptr) return ParamEnd();
  const char* dot = std::strchr(path, '.');
  if (dot == nullptr) return {params_.find(path), params_.end()};
  auto it = objects_.find(std::string(path, dot));
  if (it == objects_.end() || it->second.empty()) return ParamEnd();
  CfgParamPos inner = it->second[0].FindParam(dot + 1);
  if (inner.IsEnd()) return ParamEnd();
  return inner;
}

CfgNode* GetCfgObject(const CfgObjectPos& pos, int index) {
  // The index is range-checked: a negative index, one at or past Count, or an end position all
  // give null.
  if (pos.IsEnd() || index < 0 || static_cast<size_t>(index) >= pos.it->second.size()) return nullptr;
  return &pos.it->second[static_cast<size_t>(index)];
}

void CfgNode::Compact() {
  // Shrinks every value list and each child list, then recurses into each child.
  for (auto& p : params_) p.second.shrink_to_fit();
  for (auto& o : objects_) {
    o.second.Compact();
    for (size_t i = 0; i < o.second.size(); ++i) o.second[i].Compact();
  }
}

// Counts parameter names, not values, summed over every object instance in the tree; a name with
// three values counts once.
size_t CfgNode::CountParams() const {
  size_t n = params_.size();
  for (const auto& o : objects_) {
    for (size_t i = 0; i < o.second.size(); ++i) n += o.second[i].CountParams();
  }
  return n;
}

size_t CfgNode::CountObjectNames() const {
  size_t n = objects_.size();
  for (const auto& o : objects_) {
    for (size_t i = 0; i < o.second.size(); ++i) n += o.second[i].CountObjectNames();
  }
  return n;
}

// Counts the characters of names and values, without terminators or separators. A parameter "x"
// with values "12" and "3" adds 1 + 2 + 1 = 4.
size_t CfgNode::GetTextSize() const {
  size_t n = 0;
  for (const auto& p : params_) {
    n += p.first.size();
    for (const CStr& v : p.second) n += v.GetLength();
  }
  for (const auto& o : objects_) {
    n += o.first.size();
    for (size_t i = 0; i < o.second.size(); ++i) n += o.second[i].GetTextSize();
  }
  return n;
}

// This is an estimate, not a measured allocation. Each entry adds a fixed overhead, the pair, its
// name's capacity plus a terminator, and the value slots with each text and its terminator.
// Children add their own estimates recursively.
size_t CfgNode::GetMemorySize() const {
  // Map entries are counted with a few pointers of tree overhead each.
  constexpr size_t kEntryOverhead = 4 * sizeof(void*);
  size_t n = sizeof(CfgNode);
  for (const auto& p : params_) {
    n += kEntryOverhead + sizeof(p) + p.first.capacity() + 1;
    n += p.second.capacity() * sizeof(CStr);
    for (const CStr& v : p.second) n += v.GetLength() + 1;
  }
  for (const auto& o : objects_) {
    n += kEntryOverhead + sizeof(o) + o.first.capacity() + 1;
    // One pointer is counted for each child's slot in the array.
    n += o.second.size() * sizeof(void*);
    for (size_t i = 0; i < o.second.size(); ++i) n += o.second[i].GetMemorySize();
  }
  return n;
}
