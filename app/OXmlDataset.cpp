#include "app/OXmlDataset.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/FileUtils.h"
#include "app/NumberText.h"
#include "app/Scrambler.h"
#include "app/StrUtils.h"

namespace {

WString FromUtf8(const char* text) {
  WString s;
  s.FromUTF8(text);
  return s;
}

// Splits at any of the separator bytes, skipping empty pieces, as the
// standard tokeniser does.
std::vector<std::string> Tokens(const char* text, const char* separators) {
  std::vector<std::string> out;
  std::string piece;
  for (const char* p = text;; ++p) {
    const bool sep = *p != 0 && separators != nullptr && std::strchr(separators, *p) != nullptr;
    if (*p == 0 || sep) {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
      if (*p == 0) break;
    } else {
      piece += *p;
    }
  }
  return out;
}

bool AppendInts(const char* text, OVArrayEx<int>& out, const char* separators) {
  if (text == nullptr) return false;
  for (const std::string& t : Tokens(text, separators)) out.Add(StrToInt(t.c_str()));
  return true;
}

bool AppendFloats(const char* text, OVArrayEx<float>& out, const char* separators) {
  if (text == nullptr) return false;
  for (const std::string& t : Tokens(text, separators)) out.Add(NarrowToFloat(TextToDouble(t.c_str())));
  return true;
}

std::string JoinInts(const OVArrayEx<int>& values, const char* separator) {
  std::string s;
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    if (i > 0 && separator) s += separator;
    s += FormatInt(values[i]);
  }
  return s;
}

std::string JoinFloats(const OVArrayEx<float>& values, const char* separator) {
  std::string s;
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    if (i > 0 && separator) s += separator;
    s += FormatFixed(values[i]);
  }
  return s;
}

// The element's text is its first child when that is a text node.
void SetElementText(TiXmlElement* element, const std::string& text) {
  TiXmlNode* first = element->FirstChild();
  if (first != nullptr && first->ToText() != nullptr) {
    first->SetValue(text.c_str());
    return;
  }
  TiXmlText node(text.c_str());
  if (first != nullptr) {
    element->InsertBeforeChild(first, node);
  } else {
    element->InsertEndChild(node);
  }
}

// The document as SaveFile would write it.
bool PrintDocument(TiXmlDocument& document, std::string& out) {
  char* data = nullptr;
  size_t size = 0;
  FILE* mem = open_memstream(&data, &size);
  if (mem == nullptr) return false;
  bool ok = document.SaveFile(mem);
  ok = std::fclose(mem) == 0 && ok;
  if (ok) out.assign(data, size);
  std::free(data);
  return ok;
}

bool WriteScrambled(TiXmlDocument& document, const char* fileName, uint8_t key) {
  std::string text;
  if (!PrintDocument(document, text)) return false;
  UnscrambleBytes(text.data(), nullptr, text.size(), key);
  FILE* f = std::fopen(FullDataPath(fileName).c_str(), "wb");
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
  std::unique_ptr<char[]> buf(new char[size + kPadding]());
  if (size > 0) std::memcpy(buf.get(), data, size);
  if (key != 0 || alwaysUnscramble) UnscrambleBytes(buf.get(), nullptr, size, key);
  document.Parse(buf.get());
  return !document.Error();
}

}  // namespace

OXmlDataset::OXmlDataset() = default;

OXmlDataset::~OXmlDataset() { Reset(); }

void OXmlDataset::Reset() {
  children_.clear();
  document_.reset();
  element_ = nullptr;
  attribute_ = nullptr;
}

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

bool OXmlDataset::Save(const char* fileName, uint8_t key) {
  if (!document_ || fileName == nullptr) return false;
  if (key == 0) return document_->SaveFile(FullDataPath(fileName).c_str()) && !document_->Error();
  return WriteScrambled(*document_, fileName, key) && !document_->Error();
}

OXmlDataset* OXmlDataset::MakeChild(TiXmlElement* element, TiXmlAttribute* attribute) {
  auto child = std::make_unique<OXmlDataset>();
  child->element_ = element;
  child->attribute_ = attribute;
  children_.push_back(std::move(child));
  return children_.back().get();
}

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
  if (prev->element_ == element_) return nullptr;
  TiXmlElement* next = name ? prev->element_->NextSiblingElement(name) : prev->element_->NextSiblingElement();
  return next ? MakeChild(next, nullptr) : nullptr;
}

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

int OXmlDataset::GetValueI(int def) {
  if (element_) {
    const char* t = element_->GetText();
    return t ? StrToInt(t) : def;
  }
  if (attribute_) return attribute_->IntValue();
  return def;
}

float OXmlDataset::GetValueF(float def) {
  const char* t = OwnText();
  return t ? NarrowToFloat(TextToDouble(t)) : def;
}

WString OXmlDataset::GetValueS(const char* def) {
  if (element_) {
    const char* t = element_->GetText();
    if (t && *t) return FromUtf8(t);
  } else if (attribute_) {
    return WString(attribute_->Value());
  }
  return WString(def ? def : "");
}

bool OXmlDataset::GetValueIArray(OVArrayEx<int>& out, const char* separators) {
  return AppendInts(OwnText(), out, separators);
}

bool OXmlDataset::GetValueFArray(OVArrayEx<float>& out, const char* separators) {
  return AppendFloats(OwnText(), out, separators);
}

bool OXmlDataset::SetValueI(int value) {
  if (element_ == nullptr) return false;
  SetElementText(element_, FormatInt(value));
  return true;
}

bool OXmlDataset::SetValueF(float value) {
  if (element_ == nullptr) return false;
  SetElementText(element_, FormatFixed(value));
  return true;
}

bool OXmlDataset::SetValueS(WString value) {
  if (element_ == nullptr) return false;
  SetElementText(element_, value.ToUTF8());
  return true;
}

bool OXmlDataset::SetValueIArray(const OVArrayEx<int>& values, const char* separator) {
  if (element_ == nullptr) return false;
  SetElementText(element_, JoinInts(values, separator));
  return true;
}

bool OXmlDataset::SetValueFArray(const OVArrayEx<float>& values, const char* separator) {
  if (element_ == nullptr) return false;
  SetElementText(element_, JoinFloats(values, separator));
  return true;
}

int OXmlDataset::GetI(const char* name, int def) {
  if (element_ == nullptr || name == nullptr) return def;
  const char* t = element_->Attribute(name);
  if (t == nullptr || *t == 0) return def;
  if (std::strstr(t, "0x") != nullptr) {
    int32_t v = def;
    ScanHex(t, v);
    return v;
  }
  return StrToInt(t);
}

float OXmlDataset::GetF(const char* name, float def) {
  if (element_ == nullptr || name == nullptr) return def;
  const char* t = element_->Attribute(name);
  return t ? NarrowToFloat(TextToDouble(t)) : def;
}

WString OXmlDataset::GetS(const char* name, const char* def) {
  const char* t = element_ && name ? element_->Attribute(name) : nullptr;
  if (t == nullptr || *t == 0) return WString(def ? def : "");
  return FromUtf8(t);
}

bool OXmlDataset::GetIArray(const char* name, OVArrayEx<int>& out, const char* separators) {
  const char* t = element_ && name ? element_->Attribute(name) : nullptr;
  if (t == nullptr || *t == 0) return false;
  return AppendInts(t, out, separators);
}

bool OXmlDataset::GetFArray(const char* name, OVArrayEx<float>& out, const char* separators) {
  const char* t = element_ && name ? element_->Attribute(name) : nullptr;
  if (t == nullptr || *t == 0) return false;
  return AppendFloats(t, out, separators);
}

bool OXmlDataset::SetI(const char* name, int value) {
  if (element_ == nullptr || name == nullptr) return false;
  element_->SetAttribute(name, value);
  return true;
}

bool OXmlDataset::SetF(const char* name, float value) {
  if (element_ == nullptr || name == nullptr) return false;
  element_->SetAttribute(name, FormatFixed(value).c_str());
  return true;
}

bool OXmlDataset::SetS(const char* name, WString value) {
  if (element_ == nullptr || name == nullptr) return false;
  element_->SetAttribute(name, value.ToUTF8().c_str());
  return true;
}

bool OXmlDataset::SetIArray(const char* name, const OVArrayEx<int>& values, const char* separator) {
  if (element_ == nullptr || name == nullptr) return false;
  element_->SetAttribute(name, JoinInts(values, separator).c_str());
  return true;
}

bool OXmlDataset::SetFArray(const char* name, const OVArrayEx<float>& values, const char* separator) {
  if (element_ == nullptr || name == nullptr) return false;
  element_->SetAttribute(name, JoinFloats(values, separator).c_str());
  return true;
}

OXmlDataset* OXmlDataset::AddChild(WString name) {
  TiXmlNode* parent = element_ ? static_cast<TiXmlNode*>(element_) : document_.get();
  if (parent == nullptr) return nullptr;
  TiXmlNode* added = parent->InsertEndChild(TiXmlElement(name.GetChars()));
  TiXmlElement* element = added ? added->ToElement() : nullptr;
  return element ? MakeChild(element, nullptr) : nullptr;
}

OXmlDataset* OXmlDataset::AddChildBefore(OBaseDataset* reference, WString name) {
  auto* ref = dynamic_cast<OXmlDataset*>(reference);
  if (ref == nullptr || ref->element_ == nullptr || ref->element_->Parent() == nullptr) return nullptr;
  TiXmlNode* added = ref->element_->Parent()->InsertBeforeChild(ref->element_, TiXmlElement(name.GetChars()));
  TiXmlElement* element = added ? added->ToElement() : nullptr;
  return element ? MakeChild(element, nullptr) : nullptr;
}

bool LoadXmlScrambled(TiXmlDocument& document, const char* fileName, uint8_t key) {
  if (fileName == nullptr) return false;
  size_t size = 0;
  std::unique_ptr<char[]> bytes = LoadWholeFile(fileName, &size);
  if (!bytes) return false;
  return ParseBytes(document, bytes.get(), size, key, true);
}

bool SaveXmlScrambled(TiXmlDocument& document, const char* fileName, uint8_t key) {
  if (fileName == nullptr) return false;
  return WriteScrambled(document, fileName, key) && !document.Error();
}
