// A dialog's control object read by the button, label, background and
// progress-bar creators (and the shared text keys), then mouse, key and frame
// input on the button and bar: any cfg text must give a control or nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/Alert.h"
#include "app/CfgNode.h"
#include "app/KeyCodes.h"
#include "controls/GButton.h"
#include "controls/GProgressBar.h"
#include "controls/GStaticLabel.h"
#include "controls/GTextBlock.h"
#include "controls/GTextLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // The hook is set on every run and cleared with nullptr at the end of the run.
  SetAlertHook([](const std::string&) {});
  std::string text(reinterpret_cast<const char*>(data), size);
  CfgNode node;
  if (!node.ParseBuffer(text.data(), text.size())) return 0;

  GTextBlock defaults = DefaultTextBlock();
  // The same defaults are read twice, once under "Color" with the flag true and once under
  // "Color0" with it false.
  ReadTextBlockCfg(&node, nullptr, {"Color", true}, defaults);
  ReadTextBlockCfg(&node, nullptr, {"Color0", false}, defaults);
  TranslateCaption(WString(node.Get("Caption", "")), 1, static_cast<WDictionary*>(nullptr));
  // The state starts at the input length, so the same "ID" can give different numbers for inputs
  // of different sizes.
  uint32_t state = static_cast<uint32_t>(size);
  ChooseImageNumber(node.Get("ID", nullptr), &state);

  std::unique_ptr<GBaseControl> button(GButton::CreateFromCfg(&node, nullptr));
  button->SetAnimator(GStButtonAnimator::CreateFromCfg(&node, nullptr, button.get()));
  std::unique_ptr<GBaseControl> label(GTextLabel::CreateFromCfg(&node, nullptr));
  GStBmpTextLabelAnimator bmpLook;
  bmpLook.LoadCfg(&node, nullptr, nullptr, nullptr);
  std::unique_ptr<GBaseControl> staticLabel(GStaticLabel::CreateFromCfg(&node, nullptr));
  staticLabel->SetAnimator(GStStaticLabelAnimator::CreateFromCfg(&node, nullptr, staticLabel.get()));
  std::unique_ptr<GBaseControl> background(GBackground::CreateFromCfg(&node, nullptr));
  std::unique_ptr<GBaseControl> bar(GProgressBar::CreateFromCfg(&node, nullptr));
  bar->SetAnimator(GStProgressBarAnimator::CreateFromCfg(&node, nullptr, bar.get()));

  // These casts hold only because the two objects came from the GButton and GProgressBar creators
  // above.
  auto* pushButton = static_cast<GButton*>(button.get());
  auto* progress = static_cast<GProgressBar*>(bar.get());
  button->SetVisible(1);
  button->SetNormal();
  staticLabel->SetNormal();
  // Byte pairs drive the controls. The first byte picks the action by its value mod 8, and the
  // second is the argument. There are at most 256 pairs, and an odd last byte is unused. For
  // example, 0x0B then 0x90: 11 mod 8 is 3, so a key goes down, and 0x90 is even, so the key is
  // Return.
  for (size_t i = 0; i + 1 < size && i < 512; i += 2) {
    const uint8_t arg = data[i + 1];
    switch (data[i] % 8) {
      case 0: button->OnLButtonDown(arg, arg / 2); break;
      case 1: button->OnLButtonUp(arg, arg / 2); break;
      case 2: button->OnMouseMove(arg, arg / 3); break;
      case 3: button->OnKeyDown(arg % 2 ? static_cast<int>(vk::Space) : static_cast<int>(vk::Return)); break;
      case 4: button->OnKeyUp(arg % 2 ? static_cast<int>(vk::Space) : static_cast<int>(vk::Return)); break;
      case 5: pushButton->SetClickWhenDown(static_cast<int8_t>(arg), arg / 8); break;
      // The signed argument times 1000 spans -128000 to 127000.
      case 6: progress->SetRange(static_cast<int8_t>(arg) * 1000, arg); break;
      // The signed argument times 100000 spans -12800000 to 12700000, well outside most ranges set
      // in case 6.
      default: progress->SetProgress(static_cast<int8_t>(arg) * 100000); break;
    }
    // Both controls advance a frame after every action, whichever one the action touched.
    button->Update();
    bar->Update();
  }
  SetAlertHook(nullptr);
  return 0;
}
