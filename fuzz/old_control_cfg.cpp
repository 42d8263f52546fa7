// A dialog's control object of the older kind, then input on what it made:
// any cfg text must give a container or nothing, and the old control must
// survive keys, characters, clicks, drags, frames and painting.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/CfgNode.h"
#include "app/KeyCodes.h"
#include "controls/GOldControlContainer.h"
#include "controls/GSliderBar.h"
#include "engine/OBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  CfgNode node;
  if (!node.ParseBuffer(text.data(), text.size())) return 0;
  std::unique_ptr<GBaseControl> slider(GSliderBar::CreateFromCfg(&node, nullptr));
  slider->SetNormal();
  slider->OnKeyDown(static_cast<int>(vk::Prior));
  std::unique_ptr<GBaseControl> made(GOldControlContainer::CreateFromCfg(&node, nullptr));
  if (!made) return 0;
  auto* container = static_cast<GOldControlContainer*>(made.get());
  std::unique_ptr<OBitmap> target(CreateBitmap(64, 48, 0, kKindCopy));
  static const uint32_t kKeys[] = {vk::Left, vk::Right, vk::Up, vk::Down, vk::Back, vk::Delete, vk::Home, vk::End};
  container->Press();
  char buffer[32];
  for (size_t i = 0; i + 1 < size && i < 512; i += 2) {
    const uint8_t arg = data[i + 1];
    switch (data[i] % 8) {
      case 0: made->OnChar(arg); break;
      case 1: made->OnKeyDown(static_cast<int>(kKeys[arg % 8])); break;
      case 2: made->OnLButtonDown(arg, arg / 4); break;
      case 3: made->OnMouseMove(arg, arg / 2); break;
      case 4: made->OnLButtonUp(arg, arg); break;
      case 5: made->Update(); break;
      case 6: made->OnCut(buffer, static_cast<uint16_t>(arg % sizeof buffer)); break;
      default: container->GetOldControl()->DrawClipped(target.get(), nullptr); break;
    }
  }
  return 0;
}
