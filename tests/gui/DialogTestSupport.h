#pragma once
// A small world for the dialog tests: the headless window as window manager,
// the application globals over the sample data, controls with switches for
// every answer the dialog states ask of them, and dialog files written
// scrambled into a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "../app/TempDir.h"
#include "FakeControls.h"
#include "app/OLogFile.h"
#include "app/Scrambler.h"
#include "gui/GCommandInvoker.h"
#include "gui/GDialog.h"
#include "gui/GDialogStates.h"
#include "gui/GGlobalBase.h"
#include "gui/GWndManager.h"
#include "platform/Headless.h"

// A control whose focus, check and clipboard answers the test sets.
class TestControl : public FakeControl {
 public:
  explicit TestControl(const char* name = "", int16_t group = 0) {
    SetNameA(name);
    SetGroupIndex(group);
  }
  void SetFocusable(int flag) { focusable_ = flag; }
  void SetChecked(int flag) override { checked = flag; }
  int IsChecked() override { return checked; }
  int OnCopy(char* buffer, uint16_t capacity) override {
    ++copies;
    if (!copyText || capacity == 0) return 0;
    snprintf(buffer, capacity, "%s", copyText);
    return 1;
  }
  int OnCut(char*, uint16_t) override {
    ++cuts;
    return 0;
  }
  int OnLButtonDown(int, int) override {
    ++downs;
    return 1;
  }
  int OnMouseMove(int, int) override {
    ++moves;
    return 1;
  }
  int OnRButtonDown(int, int) override {
    ++rdowns;
    return 1;
  }
  int OnLButtonUp(int x, int y) override {
    ++ups;
    return FakeControl::OnLButtonUp(x, y);
  }
  // Places a hit rectangle through an animator of its own.
  TestControl* At(int left, int top, int right, int bottom) {
    auto* a = new FakeAnimator;
    a->SetRect(ORect(left, top, right, bottom));
    a->SetPos(left, top);
    SetAnimator(a);
    return this;
  }

  int checked = 0;
  const char* copyText = nullptr;
  int copies = 0, cuts = 0, downs = 0, moves = 0, rdowns = 0, ups = 0;
};

// A state that records its begin and end calls.
class RecordingState : public GDialogState {
 public:
  explicit RecordingState(std::vector<std::string>* log, const char* tag) : log_(log), tag_(tag) {}
  int OnBeginState() override {
    log_->push_back(std::string("begin:") + tag_);
    return 0;
  }
  int OnEndState(int next) override {
    log_->push_back(std::string("end:") + tag_ + ":" + std::to_string(next));
    return 0;
  }

 private:
  std::vector<std::string>* log_;
  const char* tag_;
};

// The window manager of the tests: a headless window that needs no start-up.
class TestWndManager : public GWndManager {
 public:
  int Init() override { return 1; }
  int updates = 0;
  std::vector<GDialog*> topChanges;
  void OnTopChanged(GDialog* top) override { topChanges.push_back(top); }
};

// A dialog made by hand: the six standard states, no file.
inline void GiveStandardStates(GDialog& d) {
  GStDialogStateFactory f;
  GDialogContext* c = d.GetContext();
  d.SetStates(f.CreateState("GDialogStandardAppear", &d, c), f.CreateState("GDialogNormalState", &d, c),
              f.CreateState("GDialogStandardDisappear", &d, c), f.CreateState("GDialogStandardWait", &d, c),
              f.CreateState("GDialogStandardCanDelete", &d, c), f.CreateState("GDialogStandardInvisible", &d, c));
}

// The scrambled form the game stores dialog files in.
inline std::string ScrambleDialogText(const std::string& text) {
  std::string out(text.size(), '\0');
  ScrambleBytes(const_cast<char*>(text.data()), out.data(), text.size(), 0xC5);
  return out;
}

// The headless window with the globals over the sample data.
class GuiWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
    platform::headless::Reset();
    manager = std::make_unique<TestWndManager>();
    ASSERT_EQ(manager->Create("test", "test", 800, 600, 0), 1);
    globals = new GGlobalBase;
    manager->SetContext(globals);
    logPath = dir / "gui.html";
    ASSERT_EQ(globals->Init(manager.get(), nullptr, nullptr, nullptr, nullptr, logPath.c_str()), 1);
    globals->SetResourcePath("800x600\\INTERFACE\\");  // where the sample dialogs are found
  }
  void TearDown() override { manager.reset(); }

  // A hand-made dialog on the globals' engine lists with the standard states.
  GDialog* MakeDialog(const char* name = "") {
    auto* d = new GDialog;
    d->GetContext()->globals = globals;
    d->OEngine::Init(manager.get(), globals->GetGraphicsResources(), globals->GetClipArray(),
                     globals->GetRectArray());
    d->SetName(WString(name));
    GiveStandardStates(*d);
    return d;
  }
  std::string LogText() const { return dir.Read("gui.html"); }
  GCommandInvoker& Invoker() { return *globals->GetCommandInvoker(); }

  TempDir dir;
  std::string logPath;
  std::unique_ptr<TestWndManager> manager;
  GGlobalBase* globals = nullptr;
};
