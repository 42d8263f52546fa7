#pragma once
// Listeners that record what controls tell them, and cfg text turned into a node.
#include <string>
#include <vector>

#include "app/CfgNode.h"
#include "gui/GBaseControl.h"
#include "gui/GControlListener.h"
#include "gui/GExtensionsUserControlListener.h"

class RecordingOwner : public GControlListener {
 public:
  int OnControlEvent(GBaseControl* control) override {
    events.push_back("event");
    last = control;
    return 1;
  }
  int OnControlEvent2(GBaseControl* control) override {
    events.push_back("event2");
    last = control;
    return 1;
  }
  std::vector<std::string> events;
  GBaseControl* last = nullptr;
};

class RecordingHooks : public GExtensionsUserControlListener {
 public:
  int OnFire(GBaseControl*) override { return Note("fire"); }
  int OnActivate(GBaseControl*) override { return Note("activate"); }
  int OnDeactivate(GBaseControl*) override { return Note("deactivate"); }
  int OnPress(GBaseControl*) override { return Note("press"); }
  int Note(const char* what) {
    hooks.push_back(what);
    return 0;
  }
  std::vector<std::string> hooks;
};

// Parses cfg text; the node keeps its own copy of the values.
inline bool ParseCfg(CfgNode& node, std::string text) { return node.ParseBuffer(text.data(), text.size()); }
