/*
 * Adapts a cfg node tree to the data-set interface. A data set loaded through Load allocates and
 * owns its CfgNode and deletes it in Reset. Children made by MakeChild only point at an element of
 * a node list inside that tree, remember that list and their index, and are owned by their parent
 * through children_. The single-value getters read a parameter's first value; the setters replace
 * a parameter's values with formatted text. Reset destroys the children before the tree, so child
 * pointers handed out earlier are invalid after a reload or destruction.
 */
#include "app/OCfgDataset.h"

#include "app/NumberText.h"

// A child's Reset deletes nothing, because only the kLoaded state owns node_; it still destroys
// the child's own children.
OCfgDataset::~OCfgDataset() { Reset(); }

void OCfgDataset::Reset() {
  children_.clear();
  if (state_ == kLoaded) delete node_;
  node_ = nullptr;
  list_ = nullptr;
  state_ = kEmpty;
  index_ = -1;
}

bool OCfgDataset::Load(const char* fileName, uint8_t key) {
  // Load is refused on a child, so a view never replaces the tree it points into.
  if (state_ != kEmpty && state_ != kLoaded) return false;
  Reset();
  node_ = new CfgNode();
  index_ = 0;
  // The state becomes kLoaded before the read, so after a failed read the empty tree is still kept
  // and Save can write it.
  state_ = kLoaded;
  if (key == 0) return node_->LoadFile(fileName);
  return node_->LoadBinary(fileName, key);
}

bool OCfgDataset::Save(const char* fileName, uint8_t key) {
  // Only a loaded data set saves; a child cannot save its subtree on its own.
  if (node_ == nullptr || state_ != kLoaded) return false;
  if (key == 0) return node_->SaveText(fileName, 3, 0);
  return node_->SaveBinary(fileName, key);
}

OCfgDataset* OCfgDataset::MakeChild(CfgNodeArray* list, int index) {
  // Every call makes a new child, so children_ grows with each walk until the parent is reset;
  // children are never shared between calls.
  auto child = std::make_unique<OCfgDataset>();
  child->state_ = kChild;
  child->list_ = list;
  child->index_ = index;
  child->node_ = &(*list)[static_cast<size_t>(index)];
  children_.push_back(std::move(child));
  return children_.back().get();
}

OBaseDataset* OCfgDataset::GetFirstChild(const char* name) {
  if (node_ == nullptr || name == nullptr) return nullptr;
  CfgNodeArray* list = node_->GetObjects(name);
  // A name with no objects, or an empty list, returns null, so a child loop ends at once.
  if (list == nullptr || list->empty()) return nullptr;
  return MakeChild(list, 0);
}

OBaseDataset* OCfgDataset::GetNextChild(OBaseDataset* previous, const char* /*name*/) {
  // The walk follows the list and index stored in previous, not the name, so it stays on the list
  // the first child came from. A previous of another type yields null.
  auto* prev = dynamic_cast<OCfgDataset*>(previous);
  if (prev == nullptr || prev->list_ == nullptr || prev->index_ < 0) return nullptr;
  size_t next = static_cast<size_t>(prev->index_) + 1;
  if (next >= prev->list_->size()) return nullptr;
  return MakeChild(prev->list_, static_cast<int>(next));
}

const char* OCfgDataset::FirstValue(const char* name) const {
  if (node_ == nullptr || name == nullptr) return nullptr;
  const CfgValueArray* values = node_->GetValues(name);
  if (values == nullptr || values->empty()) return nullptr;
  // A parameter with several values reads as its first one in the single getters.
  return (*values)[0].GetText();
}

int OCfgDataset::GetI(const char* name, int def) {
  const char* t = FirstValue(name);
  return t ? CfgValueToInt(t) : def;
}

float OCfgDataset::GetF(const char* name, float def) {
  const char* t = FirstValue(name);
  return t ? NarrowToFloat(TextToDouble(t)) : def;
}

WString OCfgDataset::GetS(const char* name, const char* def) {
  const char* t = FirstValue(name);
  return WString(t ? t : (def ? def : ""));
}

bool OCfgDataset::GetIArray(const char* name, OVArrayEx<int>& out, const char* /*separators*/) {
  // A missing parameter leaves out untouched; once the parameter exists, out is emptied before the
  // result code is checked, so a failed conversion returns false with out empty.
  if (node_ == nullptr || name == nullptr || !node_->IsParam(name)) return false;
  std::vector<int32_t> values;
  uint32_t code = node_->GetIArray(name, values);
  out.Free();
  if (code != kCfgNoError) return false;
  for (int32_t v : values) out.Add(v);
  return true;
}

bool OCfgDataset::GetFArray(const char* name, OVArrayEx<float>& out, const char* /*separators*/) {
  if (node_ == nullptr || name == nullptr || !node_->IsParam(name)) return false;
  std::vector<float> values;
  uint32_t code = node_->GetFArray(name, values);
  out.Free();
  if (code != kCfgNoError) return false;
  for (float v : values) out.Add(v);
  return true;
}

bool OCfgDataset::SetText(const char* name, const std::string& text) {
  if (node_ == nullptr || name == nullptr) return false;
  // ValueRef is called before GetValues so that the name has a value list, because the result of
  // GetValues is used without a null check.
  node_->ValueRef(name);
  CfgValueArray* values = node_->GetValues(name);
  values->clear();
  values->emplace_back(text.c_str());
  return true;
}

bool OCfgDataset::SetI(const char* name, int value) { return SetText(name, FormatInt(value)); }

// The float is widened and written with six decimals, so 0.5f is stored as "0.500000".
bool OCfgDataset::SetF(const char* name, float value) { return SetText(name, FormatFixed(value)); }

bool OCfgDataset::SetS(const char* name, WString value) { return SetText(name, value.GetChars()); }

bool OCfgDataset::SetIArray(const char* name, const OVArrayEx<int>& values, const char* /*separator*/) {
  // An empty array is refused and the parameter is left as it was. Otherwise the old values are
  // removed and each element is added in order as its own value.
  if (node_ == nullptr || name == nullptr || values.GetCount() == 0) return false;
  node_->RemoveParam(name);
  for (uint32_t i = 0; i < values.GetCount(); ++i) node_->AddValue(name, FormatInt(values[i]).c_str());
  return true;
}

bool OCfgDataset::SetFArray(const char* name, const OVArrayEx<float>& values, const char* /*separator*/) {
  if (node_ == nullptr || name == nullptr || values.GetCount() == 0) return false;
  node_->RemoveParam(name);
  for (uint32_t i = 0; i < values.GetCount(); ++i) node_->AddValue(name, FormatFixed(values[i]).c_str());
  return true;
}
