/*
 * Checks that the interface sound listener picks a bank sound by the control's class id and the
 * event. SetUp writes a sound table, gives it to a GSoundManager, and hands that manager to the
 * listener. Each case stops all three bank sounds first, so Playing() reports only what that one
 * event started. Every OnActivate, OnFire and OnRelease call answers 1, whether or not it plays
 * anything. A listener with no sound manager also answers 1 and stays silent, while OnPress and
 * OnDeactivate answer 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/GSoundManager.h"
#include "audio/OSoundBank.h"
#include "screens/GSoundListener.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/gui/FakeControls.h"

namespace {

// A control that answers with the class id it is given.
class ClassIdControl : public FakeControl {
 public:
  // Only the pointer is kept, so the string passed in must outlive the control; the tests pass
  // literals.
  explicit ClassIdControl(const char* id) : id_(id) {}
  WString GetClassId() const override { return WString(id_); }

 private:
  const char* id_;
};

class InterfaceSoundListener : public AudioDataTest {
 protected:
  void SetUp() override {
    AudioDataTest::SetUp();
    // The bank is built on the base fixture's device_, which is why TearDown releases the bank
    // before the base teardown.
    bank_ = std::make_unique<OSoundBank>(device_.get(), nullptr, "SOUNDS\\");
    bank_->LoadAll(0);
    table_ = TempPath("interface_sound.csv");
    // Bank ids: 0 hover, 1 click, 2 text edit.
    WriteScrambledTable(table_, "Alias;SoundName\r\nMenuBtnSel;select\r\nMenuBtnPress;press\r\nEditCharAdd;click\r\n");
    // Init must answer 1, or the cases below would test a manager that has no table.
    ASSERT_EQ(1, manager_.Init(reinterpret_cast<GOptions*>(&dummy_), bank_.get(), table_.c_str()));
    listener_.SetSoundManager(&manager_);
  }
  void TearDown() override {
    std::remove(table_.c_str());
    // Resetting the bank here, while device_ still exists, keeps the bank from outliving the
    // device it was made on.
    bank_.reset();
    AudioDataTest::TearDown();
  }
  void StopAll() {
    for (int id = 0; id < 3; ++id) bank_->StopSound(id);
  }
  // Lists the bank ids that are playing as digits in rising order, for example "02" when sounds 0
  // and 2 play; an empty string means silence.
  std::string Playing() const {
    std::string ids;
    for (int id = 0; id < 3; ++id)
      if (bank_->IsPlaying(id)) ids += std::to_string(id);
    return ids;
  }

  std::unique_ptr<OSoundBank> bank_;
  GSoundManager manager_;
  GSoundListener listener_;
  std::string table_;
  int dummy_ = 0;
};

TEST_F(InterfaceSoundListener, ButtonsAndTextEditsSoundByTheirClassId) {
  struct Case {
    const char* classId;
    // Pointer to a listener member, so one loop can drive OnActivate, OnFire and OnRelease.
    int (GSoundListener::*event)(GBaseControl*);
    const char* playing;
  } cases[] = {
      {"GButton", &GSoundListener::OnActivate, "0"},  {"GButton", &GSoundListener::OnFire, "1"},
      {"GTextEdit", &GSoundListener::OnFire, "2"},    {"GTextEdit", &GSoundListener::OnActivate, ""},
      {"GCheckBox", &GSoundListener::OnFire, ""},     {"GCheckBox", &GSoundListener::OnActivate, ""},
      {"GButton", &GSoundListener::OnRelease, ""},    {"GSliderBar", &GSoundListener::OnRelease, ""},
  };
  for (const Case& c : cases) {
    StopAll();
    ClassIdControl control(c.classId);
    // The streamed class id labels the failing case, because several cases share a class id.
    EXPECT_EQ(1, (listener_.*c.event)(&control)) << c.classId;
    EXPECT_EQ(c.playing, Playing()) << c.classId;
  }
}

TEST_F(InterfaceSoundListener, OtherHooksKeepTheBaseAnswerAndNothingPlaysWithoutATable) {
  ClassIdControl button("GButton");
  EXPECT_EQ(0, listener_.OnPress(&button));
  EXPECT_EQ(0, listener_.OnDeactivate(&button));
  EXPECT_EQ("", Playing());
  GSoundListener silent;
  EXPECT_EQ(1, silent.OnFire(&button));
  EXPECT_EQ(1, silent.OnActivate(nullptr));
  EXPECT_EQ("", Playing());
}

}  // namespace
