#pragma once
// The XML member of the data-set family, over TinyXML. A loaded data set
// stands for the document; walking down hands out data sets that stand for one
// element or one attribute each, owned by the data set that made them.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/OBaseDataset.h"

class TiXmlAttribute;
class TiXmlDocument;
class TiXmlElement;

class OXmlDataset : public OBaseDataset {
 public:
  OXmlDataset();
  OXmlDataset(const OXmlDataset&) = delete;
  OXmlDataset& operator=(const OXmlDataset&) = delete;
  ~OXmlDataset() override;

  // Reads the whole file (key not 0: unscrambled from that start key) and
  // parses it; several top-level elements are fine.
  bool Load(const char* fileName, uint8_t key) override;
  bool Save(const char* fileName, uint8_t key) override;
  // On the document: its first top-level element of that name (any name when
  // null), which also becomes the element the document's named getters read.
  OBaseDataset* GetFirstChild(const char* name) override;
  // The next sibling element (text and comments skipped); with a name, null
  // when that sibling bears another one: the walk ends there.
  OBaseDataset* GetNextChild(OBaseDataset* previous, const char* name) override;

  // The element's text, or the attribute's value.
  int GetValueI(int def) override;
  float GetValueF(float def) override;
  WString GetValueS(const char* def) override;
  bool GetValueIArray(OVArrayEx<int>& out, const char* separators) override;
  bool GetValueFArray(OVArrayEx<float>& out, const char* separators) override;
  // Set the element's text; false without an element.
  bool SetValueI(int value) override;
  bool SetValueF(float value) override;
  bool SetValueS(WString value) override;
  bool SetValueIArray(const OVArrayEx<int>& values, const char* separator) override;
  bool SetValueFArray(const OVArrayEx<float>& values, const char* separator) override;

  OBaseDataset* GetFirstAttribute() override;
  OBaseDataset* GetNextAttribute(OBaseDataset* previous) override;
  WString GetName() override;

  // The current element's attributes.
  int GetI(const char* name, int def) override;
  float GetF(const char* name, float def) override;
  WString GetS(const char* name, const char* def) override;
  bool GetIArray(const char* name, OVArrayEx<int>& out, const char* separators) override;
  bool GetFArray(const char* name, OVArrayEx<float>& out, const char* separators) override;
  bool SetI(const char* name, int value) override;
  bool SetF(const char* name, float value) override;
  bool SetS(const char* name, WString value) override;
  bool SetIArray(const char* name, const OVArrayEx<int>& values, const char* separator) override;
  bool SetFArray(const char* name, const OVArrayEx<float>& values, const char* separator) override;

  // As Load, over the 8-bit form of the text.
  bool Parse(WString text);
  // As Load, over bytes in memory.
  bool LoadFromMemory(const char* data, size_t size, uint8_t key);
  // A new element under the current element (or the document) and a data set
  // over it; null when there is neither.
  OXmlDataset* AddChild(WString name);
  // A new element placed before the reference child's element.
  OXmlDataset* AddChildBefore(OBaseDataset* reference, WString name);

  TiXmlDocument* GetDocument() { return document_.get(); }
  TiXmlElement* GetElement() { return element_; }

 private:
  OXmlDataset* MakeChild(TiXmlElement* element, TiXmlAttribute* attribute);
  void Reset();
  // The text the own-value getters read, or null.
  const char* OwnText() const;

  TiXmlAttribute* attribute_ = nullptr;
  TiXmlElement* element_ = nullptr;
  std::unique_ptr<TiXmlDocument> document_;
  std::vector<std::unique_ptr<OXmlDataset>> children_;
  // One data set per element or attribute, handed out again on every walk, so
  // that looking rows up does not pile data sets up until the next load.
  std::unordered_map<const TiXmlElement*, OXmlDataset*> elementChildren_;
  std::unordered_map<const TiXmlAttribute*, OXmlDataset*> attributeChildren_;
};

// Whole-file helpers over a TinyXML document with the data-file scrambler.
bool LoadXmlScrambled(TiXmlDocument& document, const char* fileName, uint8_t key);
bool SaveXmlScrambled(TiXmlDocument& document, const char* fileName, uint8_t key);
