/*
 * Implements each getter and setter by resolving its target element through Pick (the argument,
 * else the stored element), then reading or writing an attribute or the element's text as 8-bit
 * text and converting it with the number-text helpers. Array getters split that text with Tokens
 * and append the converted pieces to the caller's array; array setters build one text with Join.
 * Every text setter goes through SetText, which rewrites or inserts the element's leading text
 * node so the text getters read it back. The stored element pointer is the only state.
 */
#include "app/OXmlElementAccess.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/NumberText.h"
#include "app/StrUtils.h"

namespace {

// Decodes UTF-8 bytes into a WString through the WString's own conversion.
WString FromUtf8(const char* text) {
  WString s;
  s.FromUTF8(text);
  return s;
}

// Splits at any of the separator bytes, skipping empty pieces, as the
// standard tokeniser does.
std::vector<std::string> Tokens(const char* text, const char* separators) {
  // Example: "1,,2," with separators "," gives the two pieces "1" and "2"; empty text gives no
  // pieces.
  std::vector<std::string> out;
  std::string piece;
  for (const char* p = text;; ++p) {
    // The terminator never counts as a separator; with null separators no byte does, so the whole
    // text becomes one piece.
    const bool sep = *p != 0 && separators != nullptr && std::strchr(separators, *p) != nullptr;
    if (*p == 0 || sep) {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
      // The terminator flushes the last pending piece before the loop stops.
      if (*p == 0) break;
    } else {
      piece += *p;
    }
  }
  return out;
}

// The separator goes only between values, never before the first; a null separator joins the
// formatted values with nothing between them.
template <typename T, typename Format>
std::string Join(const OVArrayEx<T>& values, const char* separator, Format format) {
  std::string s;
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    if (i > 0 && separator) s += separator;
    s += format(values[i]);
  }
  return s;
}

// Plain named functions, so Join can take them as its format argument.
std::string IntText(int v) { return FormatInt(v); }
std::string FloatText(float v) { return FormatFixed(v); }

// The element's text is its first child when that is a text node.
void SetElementText(TiXmlElement* element, const std::string& text) {
  // A leading text node is overwritten in place. Otherwise the new node goes in front of any
  // existing first child, because TinyXML's GetText reads only a first child that is a text node.
  // The insert calls copy the local node.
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

}  // namespace

bool OXmlElementAccess::AppendInts(const char* text, OVArrayEx<int>& out, const char* separators) {
  // Null text fails, but empty text succeeds with nothing appended. Each piece goes through
  // StrToInt, so "12abc" adds 12 and "abc" adds 0.
  if (text == nullptr) return false;
  for (const std::string& t : Tokens(text, separators)) out.Add(StrToInt(t.c_str()));
  return true;
}

bool OXmlElementAccess::AppendFloats(const char* text, OVArrayEx<float>& out, const char* separators) {
  if (text == nullptr) return false;
  // Pieces are read as double, then narrowed to float.
  for (const std::string& t : Tokens(text, separators)) out.Add(NarrowToFloat(TextToDouble(t.c_str())));
  return true;
}

const char* OXmlElementAccess::Attribute(const char* name, TiXmlElement* element) const {
  TiXmlElement* e = Pick(element);
  // A null name gives null instead of being passed to TinyXML.
  return e && name ? e->Attribute(name) : nullptr;
}

const char* OXmlElementAccess::Text(TiXmlElement* element) const {
  TiXmlElement* e = Pick(element);
  return e ? e->GetText() : nullptr;
}

WString OXmlElementAccess::GetS(const char* name, const char* def, TiXmlElement* element) const {
  const char* t = Attribute(name, element);
  // A missing attribute and an empty one both give def; a null def gives an empty string.
  if (t == nullptr || *t == 0) return WString(def ? def : "");
  return FromUtf8(t);
}

int OXmlElementAccess::GetI(const char* name, int def, TiXmlElement* element) const {
  const char* t = Attribute(name, element);
  if (t == nullptr || *t == 0) return def;
  // Text holding "0x" anywhere, not just at its start, goes to ScanHex; v starts out holding def.
  if (std::strstr(t, "0x") != nullptr) {
    int32_t v = def;
    ScanHex(t, v);
    return v;
  }
  return StrToInt(t);
}

double OXmlElementAccess::GetD(const char* name, double def, TiXmlElement* element) const {
  const char* t = Attribute(name, element);
  // Unlike GetI, an empty attribute is handed to TextToDouble rather than giving def.
  return t ? TextToDouble(t) : def;
}

float OXmlElementAccess::GetF(const char* name, float def, TiXmlElement* element) const {
  const char* t = Attribute(name, element);
  return t ? NarrowToFloat(TextToDouble(t)) : def;
}

bool OXmlElementAccess::GetIArray(const char* name, OVArrayEx<int>& out, const char* separators,
                                  TiXmlElement* element) const {
  const char* t = Attribute(name, element);
  // A missing or empty attribute returns false without touching out; otherwise out is appended to,
  // never cleared.
  return t != nullptr && *t != 0 && AppendInts(t, out, separators);
}

bool OXmlElementAccess::GetFArray(const char* name, OVArrayEx<float>& out, const char* separators,
                                  TiXmlElement* element) const {
  const char* t = Attribute(name, element);
  return t != nullptr && *t != 0 && AppendFloats(t, out, separators);
}

int OXmlElementAccess::GetValueI(int def, TiXmlElement* element) const {
  const char* t = Text(element);
  // Text is null without an element or when the first child is no text node; then def is returned.
  return t ? StrToInt(t) : def;
}

float OXmlElementAccess::GetValueF(float def, TiXmlElement* element) const {
  const char* t = Text(element);
  return t ? NarrowToFloat(TextToDouble(t)) : def;
}

WString OXmlElementAccess::GetValueS(const char* def, TiXmlElement* element) const {
  const char* t = Text(element);
  if (t && *t) return FromUtf8(t);
  return WString(def ? def : "");
}

bool OXmlElementAccess::GetValueIArray(OVArrayEx<int>& out, const char* separators, TiXmlElement* element) const {
  // Unlike the attribute arrays, present but empty text returns true here.
  return AppendInts(Text(element), out, separators);
}

bool OXmlElementAccess::GetValueFArray(OVArrayEx<float>& out, const char* separators, TiXmlElement* element) const {
  return AppendFloats(Text(element), out, separators);
}

bool OXmlElementAccess::SetS(const char* name, const WString& value, TiXmlElement* element) const {
  TiXmlElement* e = Pick(element);
  if (e == nullptr || name == nullptr) return false;
  // Stored as UTF-8, which GetS decodes with FromUtf8.
  e->SetAttribute(name, value.ToUTF8().c_str());
  return true;
}

bool OXmlElementAccess::SetI(const char* name, int value, TiXmlElement* element) const {
  TiXmlElement* e = Pick(element);
  if (e == nullptr || name == nullptr) return false;
  e->SetAttribute(name, value);
  return true;
}

bool OXmlElementAccess::SetD(const char* name, double value, TiXmlElement* element) const {
  TiXmlElement* e = Pick(element);
  if (e == nullptr || name == nullptr) return false;
  e->SetDoubleAttribute(name, value);
  return true;
}

bool OXmlElementAccess::SetF(const char* name, float value, TiXmlElement* element) const {
  TiXmlElement* e = Pick(element);
  if (e == nullptr || name == nullptr) return false;
  // Written with FormatFixed, not with TinyXML's double formatting used by SetD.
  e->SetAttribute(name, FormatFixed(value).c_str());
  return true;
}

bool OXmlElementAccess::SetIArray(const char* name, const OVArrayEx<int>& values, const char* separator,
                                  TiXmlElement* element) const {
  TiXmlElement* e = Pick(element);
  if (e == nullptr || name == nullptr) return false;
  e->SetAttribute(name, Join(values, separator, IntText).c_str());
  return true;
}

bool OXmlElementAccess::SetFArray(const char* name, const OVArrayEx<float>& values, const char* separator,
                                  TiXmlElement* element) const {
  TiXmlElement* e = Pick(element);
  if (e == nullptr || name == nullptr) return false;
  e->SetAttribute(name, Join(values, separator, FloatText).c_str());
  return true;
}

bool OXmlElementAccess::SetText(TiXmlElement* element, const std::string& text) const {
  TiXmlElement* e = Pick(element);
  if (e == nullptr) return false;
  SetElementText(e, text);
  return true;
}

bool OXmlElementAccess::SetValueS(const WString& value, TiXmlElement* element) const {
  return SetText(element, value.ToUTF8());
}

bool OXmlElementAccess::SetValueI(int value, TiXmlElement* element) const { return SetText(element, FormatInt(value)); }

bool OXmlElementAccess::SetValueF(float value, TiXmlElement* element) const {
  return SetText(element, FormatFixed(value));
}

bool OXmlElementAccess::SetValueIArray(const OVArrayEx<int>& values, const char* separator,
                                       TiXmlElement* element) const {
  // The joined text becomes the element's text, so GetValueIArray can split it back with the same
  // separator.
  return SetText(element, Join(values, separator, IntText));
}

bool OXmlElementAccess::SetValueFArray(const OVArrayEx<float>& values, const char* separator,
                                       TiXmlElement* element) const {
  return SetText(element, Join(values, separator, FloatText));
}
