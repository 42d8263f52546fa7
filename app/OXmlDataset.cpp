/*
 * Wraps a TinyXML document as a tree of datasets. A root dataset owns the document, loaded from a
 * file, from memory or from text, optionally unscrambled with a one-byte key. Child datasets each
 * point at one element or one attribute and are handed out through MakeChild, which caches them
 * per node and keeps them in the children_ of the dataset that asked. A child pointer therefore
 * stays valid only until that dataset is Reset or destroyed. Value reads and writes go through
 * OXmlElementAccess on the dataset's element. Saving either uses TinyXML's SaveFile or prints to
 * memory, transforms the bytes with the key and writes them.
 */
#include "app/OXmlDataset.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/FileUtils.h"
#include "app/OXmlElementAccess.h"
#include "app/NumberText.h"
#include "app/Scrambler.h"
#include "app/StrUtils.h"
#include "platform/ReadableFile.h"

namespace {

// The document as SaveFile would write it.
bool PrintDocument(TiXmlDocument& document, std::string& out) {
  char* data = nullptr;
  size_t size = 0;
  FILE* mem = open_memstream(&data, &size);
  if (mem == nullptr) return false;
  bool ok = document.SaveFile(mem);
  // open_memstream fills data and size only on flush or close, so the stream must be closed before
  // they are read.
  ok = std::fclose(mem) == 0 && ok;
  if (ok) out.assign(data, size);
  // The buffer may be allocated even when printing or closing failed, so it is freed on every
  // path.
  std::free(data);
  return ok;
}

bool WriteScrambled(TiXmlDocument& document, const char* fileName, uint8_t key) {
  std::string text;
  if (!PrintDocument(document, text)) return false;
  // Transforms the printed text in place with the key before writing.
  UnscrambleBytes(text.data(), nullptr, text.size(), key);
  FILE* f = platform::OpenWritableStream(FullDataPath(fileName), false);
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

// Parses size bytes after unscrambling them (key not 0) into the document.
bool ParseBytes(TiXmlDocument& document, const char* data, size_t size, uint8_t key, bool alwaysUnscramble) {
  // TinyXML steps over a whole UTF-8 sequence by its lead byte before looking
  // for the terminator, so a lead byte at the very end reads up to three bytes
  // beyond it: the zero padding keeps those reads inside the buffer.
  constexpr size_t kPadding = 8;
  // The trailing () zero-fills, so the text is always terminated even when data has none. A zero
  // byte inside data ends parsing early, because TinyXML reads a C string.
  std::unique_ptr<char[]> buf(new char[size + kPadding]());
  if (size > 0) std::memcpy(buf.get(), data, size);
  // Only the size data bytes are transformed, so the padding stays zero.
  if (key != 0 || alwaysUnscramble) UnscrambleBytes(buf.get(), nullptr, size, key);
  document.Parse(buf.get());
  return !document.Error();
}

}  // namespace

OXmlDataset::OXmlDataset() = default;

OXmlDataset::~OXmlDataset() { Reset(); }

// Frees every child dataset handed out, so any pointer from GetFirstChild, AddChild and the others
// dangles afterwards. A child that is reset also loses its element or attribute.
void OXmlDataset::Reset() {
  elementChildren_.clear();
  attributeChildren_.clear();
  children_.clear();
  document_.reset();
  element_ = nullptr;
  attribute_ = nullptr;
}

// Resets first, so a failed load leaves an empty dataset. The document is dropped when parsing
// fails, which makes Save and GetFirstChild see nothing. Empty input fails, since TinyXML reports
// an empty document as an error.
bool OXmlDataset::LoadFromMemory(const char* data, size_t size, uint8_t key) {
  Reset();
  if (data == nullptr) return false;
  document_ = std::make_unique<TiXmlDocument>();
  if (!ParseBytes(*document_, data, size, key, false)) {
    document_.reset();
    return false;
  }
  return true;
}

// Resets even when the file cannot be read.
bool OXmlDataset::Load(const char* fileName, uint8_t key) {
  Reset();
  if (fileName == nullptr) return false;
  size_t size = 0;
  std::unique_ptr<char[]> bytes = LoadWholeFile(fileName, &size);
  if (!bytes) return false;
  return LoadFromMemory(bytes.get(), size, key);
}

bool OXmlDataset::Parse(WString text) {
  const char* bytes = text.GetChars();
  return LoadFromMemory(bytes, std::strlen(bytes), 0);
}

// Only a dataset holding a document can save; a child dataset returns false. Key 0 writes plain
// text through SaveFile, and any other key goes through WriteScrambled.
bool OXmlDataset::Save(const char* fileName, uint8_t key) {
  if (!document_ || fileName == nullptr) return false;
  if (key == 0) return document_->SaveFile(FullDataPath(fileName).c_str()) && !document_->Error();
  return WriteScrambled(*document_, fileName, key) && !document_->Error();
}

// A null element selects the attribute cache. The same node always yields the same child pointer,
// so repeated walks do not grow children_.
OXmlDataset* OXmlDataset::MakeChild(TiXmlElement* element, TiXmlAttribute* attribute) {
  OXmlDataset*& held = element ? elementChildren_[element] : attributeChildren_[attribute];
  if (held != nullptr) return held;
  auto child = std::make_unique<OXmlDataset>();
  child->element_ = element;
  child->attribute_ = attribute;
  children_.push_back(std::move(child));
  held = children_.back().get();
  return held;
}

// On a root, this also sets element_ to the document's first element. After that, AddChild, the
// setters and the named getters work on that element.
OBaseDataset* OXmlDataset::GetFirstChild(const char* name) {
  TiXmlElement* found = nullptr;
  if (document_) {
    found = name ? document_->FirstChildElement(name) : document_->FirstChildElement();
    element_ = found;
  } else if (element_) {
    found = name ? element_->FirstChildElement(name) : element_->FirstChildElement();
  }
  return found ? MakeChild(found, nullptr) : nullptr;
}

OBaseDataset* OXmlDataset::GetNextChild(OBaseDataset* previous, const char* name) {
  auto* prev = dynamic_cast<OXmlDataset*>(previous);
  if (prev == nullptr || prev->element_ == nullptr || element_ == nullptr) return nullptr;
  // Previous is this dataset's own element. On a root after GetFirstChild, this means the walk
  // ends after the root element.
  if (prev->element_ == element_) return nullptr;
  // A named walk ends at the first sibling element of another name.
  TiXmlElement* next = prev->element_->NextSiblingElement();
  if (next == nullptr || (name != nullptr && std::strcmp(next->Value(), name) != 0)) return nullptr;
  return MakeChild(next, nullptr);
}

// Attribute datasets have a null element_, so GetName and the value getters take their attribute
// branch.
OBaseDataset* OXmlDataset::GetFirstAttribute() {
  if (element_ == nullptr || element_->FirstAttribute() == nullptr) return nullptr;
  return MakeChild(nullptr, element_->FirstAttribute());
}

OBaseDataset* OXmlDataset::GetNextAttribute(OBaseDataset* previous) {
  auto* prev = dynamic_cast<OXmlDataset*>(previous);
  if (prev == nullptr || prev->attribute_ == nullptr || prev->attribute_->Next() == nullptr) return nullptr;
  return MakeChild(nullptr, prev->attribute_->Next());
}

WString OXmlDataset::GetName() {
  if (element_) return WString(element_->Value());
  if (attribute_) return WString(attribute_->Name());
  return WString();
}

const char* OXmlDataset::OwnText() const {
  if (element_) return element_->GetText();
  if (attribute_) return attribute_->Value();
  return nullptr;
}

// For an attribute, def is unused: the result is TinyXML's IntValue, which is 0 for text that is
// not a number.
int OXmlDataset::GetValueI(int def) {
  if (element_) return OXmlElementAccess(element_).GetValueI(def);
  if (attribute_) return attribute_->IntValue();
  return def;
}

// An element whose first child is not text gives null text and so def. For example, "<a>2.5</a>"
// gives 2.5f, while "<a/>" gives def.
float OXmlDataset::GetValueF(float def) {
  const char* t = OwnText();
  return t ? NarrowToFloat(TextToDouble(t)) : def;
}

WString OXmlDataset::GetValueS(const char* def) {
  if (attribute_ && !element_) return WString(attribute_->Value());
  return OXmlElementAccess(element_).GetValueS(def);
}

bool OXmlDataset::GetValueIArray(OVArrayEx<int>& out, const char* separators) {
  return OXmlElementAccess::AppendInts(OwnText(), out, separators);
}

bool OXmlDataset::GetValueFArray(OVArrayEx<float>& out, const char* separators) {
  return OXmlElementAccess::AppendFloats(OwnText(), out, separators);
}

// Setters act on element_ alone, so an attribute dataset passes a null element.
bool OXmlDataset::SetValueI(int value) {
  return OXmlElementAccess(element_).SetValueI(value);
}

bool OXmlDataset::SetValueF(float value) {
  return OXmlElementAccess(element_).SetValueF(value);
}

bool OXmlDataset::SetValueS(WString value) {
  return OXmlElementAccess(element_).SetValueS(value);
}

bool OXmlDataset::SetValueIArray(const OVArrayEx<int>& values, const char* separator) {
  return OXmlElementAccess(element_).SetValueIArray(values, separator);
}

bool OXmlDataset::SetValueFArray(const OVArrayEx<float>& values, const char* separator) {
  return OXmlElementAccess(element_).SetValueFArray(values, separator);
}

int OXmlDataset::GetI(const char* name, int def) {
  return OXmlElementAccess(element_).GetI(name, def);
}

float OXmlDataset::GetF(const char* name, float def) {
  return OXmlElementAccess(element_).GetF(name, def);
}

WString OXmlDataset::GetS(const char* name, const char* def) {
  return OXmlElementAccess(element_).GetS(name, def);
}

bool OXmlDataset::GetIArray(const char* name, OVArrayEx<int>& out, const char* separators) {
  return OXmlElementAccess(element_).GetIArray(name, out, separators);
}

bool OXmlDataset::GetFArray(const char* name, OVArrayEx<float>& out, const char* separators) {
  return OXmlElementAccess(element_).GetFArray(name, out, separators);
}

bool OXmlDataset::SetI(const char* name, int value) {
  return OXmlElementAccess(element_).SetI(name, value);
}

bool OXmlDataset::SetF(const char* name, float value) {
  return OXmlElementAccess(element_).SetF(name, value);
}

bool OXmlDataset::SetS(const char* name, WString value) {
  return OXmlElementAccess(element_).SetS(name, value);
}

bool OXmlDataset::SetIArray(const char* name, const OVArrayEx<int>& values, const char* separator) {
  return OXmlElementAccess(element_).SetIArray(name, values, separator);
}

bool OXmlDataset::SetFArray(const char* name, const OVArrayEx<float>& values, const char* separator) {
  return OXmlElementAccess(element_).SetFArray(name, values, separator);
}

// TinyXML inserts a copy of the temporary element. The dataset returned wraps that copy and is
// owned by this dataset.
OXmlDataset* OXmlDataset::AddChild(WString name) {
  TiXmlNode* parent = element_ ? static_cast<TiXmlNode*>(element_) : document_.get();
  if (parent == nullptr) return nullptr;
  TiXmlNode* added = parent->InsertEndChild(TiXmlElement(name.GetChars()));
  TiXmlElement* element = added ? added->ToElement() : nullptr;
  return element ? MakeChild(element, nullptr) : nullptr;
}

// The new element goes under the reference's parent, but its dataset is cached and owned by this
// dataset, not by the reference.
OXmlDataset* OXmlDataset::AddChildBefore(OBaseDataset* reference, WString name) {
  auto* ref = dynamic_cast<OXmlDataset*>(reference);
  if (ref == nullptr || ref->element_ == nullptr || ref->element_->Parent() == nullptr) return nullptr;
  TiXmlNode* added = ref->element_->Parent()->InsertBeforeChild(ref->element_, TiXmlElement(name.GetChars()));
  TiXmlElement* element = added ? added->ToElement() : nullptr;
  return element ? MakeChild(element, nullptr) : nullptr;
}

// Unlike OXmlDataset::Load, this always runs UnscrambleBytes, even for key 0, and it parses into
// the caller's document.
bool LoadXmlScrambled(TiXmlDocument& document, const char* fileName, uint8_t key) {
  if (fileName == nullptr) return false;
  size_t size = 0;
  std::unique_ptr<char[]> bytes = LoadWholeFile(fileName, &size);
  if (!bytes) return false;
  return ParseBytes(document, bytes.get(), size, key, true);
}

// Always takes the scrambled path, even for key 0, where Save would use plain SaveFile.
bool SaveXmlScrambled(TiXmlDocument& document, const char* fileName, uint8_t key) {
  if (fileName == nullptr) return false;
  return WriteScrambled(document, fileName, key) && !document.Error();
}
