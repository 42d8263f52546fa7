// The top-score file over arbitrary bytes: load it, read every entry, offer
// results to each mode, save it and load it back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ProfileFuzzUtil.h"
#include "screens/GTopScores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ProfileFuzzFolder folder;
  if (!folder.Ready()) return 0;
  folder.Put(GTopScores::kFileNumber, data, size);
  GTopScores table;
  if (!table.Load(folder.Path())) return 0;

  for (int mode = -1; mode <= GTopScores::kModes; ++mode) {
    for (int rank = -1; rank <= GTopScores::kRanks; ++rank)
      if (const GTopScoreEntry* entry = table.GetEntry(mode, rank))
        if (entry->GetName().GetLength() > GTopScoreEntry::kNameChars) std::abort();
    const GTopScoreEntry* top = table.GetEntry(mode, 0);
    table.AddResult(mode, top ? top->GetScore() + 1 : 1, top ? top->GetName() : WString(u"Fuzz"));
    table.Reorder(mode);
    for (int rank = 0; mode >= 0 && mode < GTopScores::kModes && rank + 1 < GTopScores::kRanks; ++rank)
      if (table.GetEntry(mode, rank)->GetScore() < table.GetEntry(mode, rank + 1)->GetScore()) std::abort();
  }

  std::vector<uint8_t> before(GTopScores::kFileSize), after(GTopScores::kFileSize);
  table.Write(before.data());
  // Whatever the game holds after a load, its save loads back without a word.
  if (!GTopScores::CheckImage(before.data()).empty()) std::abort();
  if (!table.Save(folder.Path())) return 0;
  GTopScores again;
  if (!again.Load(folder.Path())) std::abort();
  again.Write(after.data());
  if (before != after) std::abort();
  return 0;
}
