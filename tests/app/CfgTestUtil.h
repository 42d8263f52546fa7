#pragma once
// Small helpers shared by the cfg tests: a one-line dump of a tree and a
// parse of a literal text.
#include <string>
#include <vector>

#include "app/CfgNode.h"

// name=[v1|v2] for parameters, name{...} for objects, separated by blanks.
inline std::string DumpCfg(const CfgNode& node) {
  std::string out;
  for (const auto& [name, values] : node.Params()) {
    if (!out.empty()) out += ' ';
    out += name + "=[";
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) out += '|';
      out += values[i].GetText();
    }
    out += ']';
  }
  for (const auto& [name, list] : node.Objects()) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (!out.empty()) out += ' ';
      out += name + "{" + DumpCfg(list[i]) + "}";
    }
  }
  return out;
}

// Parses a copy of the text (the parser writes into its buffer).
inline bool ParseCfgText(CfgNode& node, const std::string& text) {
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back(0);
  return node.ParseBuffer(buf.data(), text.size());
}
