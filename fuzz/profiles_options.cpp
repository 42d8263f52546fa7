// The options and profiles file over arbitrary bytes: load it, then use every
// profile operation on what came in, save it and load it back.
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "ProfileFuzzUtil.h"
#include "screens/GOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ProfileFuzzFolder folder;
  if (!folder.Ready()) return 0;
  folder.Put(GOptions::kFileNumber, data, size);
  GOptions options;
  if (!options.Load(folder.Path())) return 0;

  for (int i = -1; i <= GOptions::kMaxProfiles; ++i) {
    if (GProfile* profile = options.GetProfile(i)) {
      const WString name = profile->GetName();
      if (!options.HasProfileName(name)) std::abort();
      profile->SetCurrentLevel(profile->currentLevel[0]);
      profile->UpdateReachedLevel(profile->highestLevel[1]);
      profile->IsStageIntroPending(profile->gameMode);
      profile->state.GetPresentedFlag(profile->state.autoHelp);
    }
  }
  options.GetCurrentPlayerState()->SetPresentedFlag(options.GetActiveProfileIndex(), 1);
  options.SelectProfile(options.GetActiveProfileIndex());
  options.AddProfile(u"Fuzz");
  options.DeleteProfile(options.GetProfileCount() / 2);

  if (!options.Save(folder.Path())) return 0;
  std::vector<uint8_t> before(GOptions::kFileSize), after(GOptions::kFileSize);
  options.Write(before.data());
  // Whatever the game holds after a load, its save loads back without a word.
  if (!GOptions::CheckImage(before.data()).empty()) std::abort();
  GOptions again;
  if (!again.Load(folder.Path())) std::abort();
  again.Write(after.data());
  // Everything but the owner word survives the round trip.
  std::memset(before.data() + 7488, 0, 4);
  std::memset(after.data() + 7488, 0, 4);
  if (before != after) std::abort();
  return 0;
}
