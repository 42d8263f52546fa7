#pragma once
// Free-standing getters and setters over one TinyXML element: its attributes
// and its text, with the XML data set's reading rules. Each call works on the
// element passed in, or on the accessor's current element when none is.
#include <string>

#include "app/OVArrayEx.h"
#include "app/WString.h"

class TiXmlElement;

class OXmlElementAccess {
 public:
  explicit OXmlElementAccess(TiXmlElement* element = nullptr) : element_(element) {}

  void SetElement(TiXmlElement* element) { element_ = element; }
  TiXmlElement* GetElement() const { return element_; }

  // Attributes. A missing or empty attribute gives the default; integer text
  // holding "0x" is read as hexadecimal.
  WString GetS(const char* name, const char* def, TiXmlElement* element = nullptr) const;
  int GetI(const char* name, int def, TiXmlElement* element = nullptr) const;
  double GetD(const char* name, double def, TiXmlElement* element = nullptr) const;
  float GetF(const char* name, float def, TiXmlElement* element = nullptr) const;
  // Appends the pieces between any of the separators; false when missing or empty.
  bool GetIArray(const char* name, OVArrayEx<int>& out, const char* separators, TiXmlElement* element = nullptr) const;
  bool GetFArray(const char* name, OVArrayEx<float>& out, const char* separators,
                 TiXmlElement* element = nullptr) const;

  // The element's text.
  int GetValueI(int def, TiXmlElement* element = nullptr) const;
  float GetValueF(float def, TiXmlElement* element = nullptr) const;
  WString GetValueS(const char* def, TiXmlElement* element = nullptr) const;
  bool GetValueIArray(OVArrayEx<int>& out, const char* separators, TiXmlElement* element = nullptr) const;
  bool GetValueFArray(OVArrayEx<float>& out, const char* separators, TiXmlElement* element = nullptr) const;

  // Setters: false without an element (or a name).
  bool SetS(const char* name, const WString& value, TiXmlElement* element = nullptr) const;
  bool SetI(const char* name, int value, TiXmlElement* element = nullptr) const;
  bool SetD(const char* name, double value, TiXmlElement* element = nullptr) const;
  bool SetF(const char* name, float value, TiXmlElement* element = nullptr) const;
  bool SetIArray(const char* name, const OVArrayEx<int>& values, const char* separator,
                 TiXmlElement* element = nullptr) const;
  bool SetFArray(const char* name, const OVArrayEx<float>& values, const char* separator,
                 TiXmlElement* element = nullptr) const;
  // The element's value is its text (the getters read the text back).
  bool SetValueS(const WString& value, TiXmlElement* element = nullptr) const;
  bool SetValueI(int value, TiXmlElement* element = nullptr) const;
  bool SetValueF(float value, TiXmlElement* element = nullptr) const;
  bool SetValueIArray(const OVArrayEx<int>& values, const char* separator, TiXmlElement* element = nullptr) const;
  bool SetValueFArray(const OVArrayEx<float>& values, const char* separator, TiXmlElement* element = nullptr) const;

  // Splitting and joining shared with the XML data set's attribute values.
  static bool AppendInts(const char* text, OVArrayEx<int>& out, const char* separators);
  static bool AppendFloats(const char* text, OVArrayEx<float>& out, const char* separators);

 private:
  TiXmlElement* Pick(TiXmlElement* element) const { return element ? element : element_; }
  const char* Attribute(const char* name, TiXmlElement* element) const;
  const char* Text(TiXmlElement* element) const;
  bool SetText(TiXmlElement* element, const std::string& text) const;

  TiXmlElement* element_ = nullptr;
};
