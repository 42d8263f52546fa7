// The story of the sample campaign: the lamplighter's road up the valley,
// one page a stage, and the stages' names on the map.
#include <string>

#include "tools/builder/Stages.h"

namespace {

// One stage: its name, and its page of the story, shown when the stage is
// done (the last one ends the story).
struct StagePage {
  // The stage's title, which StageName puts after "Stage N: ".
  const char* name;
  const char* page;
};

// Stages are indexed from 0 in the order the road climbs. Pages keep entities such as "&quot;" as
// written because they end up inside double-quoted XML attribute values.
const StagePage kStages[kStageCount] = {
    {"Ferryman's Landing",
     "The lanterns of Ferryman's Landing burn again, and the boats find their way home through the reeds. "
     "The old ferryman gives you his tinder box: &quot;Go upstream. The valley needs a lamplighter.&quot;"},
    {"Willow Ford",
     "Willow Ford glows, and the willows bend low to look at the light. A girl on the stepping stones "
     "points upstream: &quot;The marsh went dark first. Mind your feet.&quot;"},
    {"The Reed Marsh",
     "In the Reed Marsh the fireflies had hidden for a year. Now they drift out of the reeds, one for "
     "every lantern you lit, and dance a path toward the hills."},
    {"Millstone Hill",
     "The great stone of Millstone Hill turns once more. The miller laughs, white with flour: &quot;Bread "
     "baked by lantern light tastes best. On to the orchards!&quot;"},
    {"The Orchard Terraces",
     "Lantern by lantern the Orchard Terraces climb out of the dark. The pears hang like small moons, and "
     "the smell of ripe fruit follows you down the road to town."},
    {"Old Bell Town",
     "Old Bell Town rings its bell for the first time in a year. Shutters open and faces look out into the "
     "light. Someone whispers the name of the Great Lantern."},
    {"The Lantern Market",
     "The Lantern Market is the brightest street of the valley again. Its paper lamps glow in every "
     "colour, and the lantern makers fill your bag with new wicks."},
    {"Moth Bridge",
     "Pale moths have followed your light from the market. They settle on the lanterns of Moth Bridge, "
     "then flutter on ahead of you toward the far bank."},
    {"The Quiet Quarry",
     "In the Quiet Quarry your lanterns throw long shadows up the cliffs. Old carvings wake in the light: "
     "lanterns, hundreds of them, cut into the rock long ago."},
    {"Heron Lake",
     "Heron Lake lies as still as a mirror. Every lantern you lit shines twice, once on the shore and once "
     "deep in the water, where the herons sleep."},
    {"The Pine Steps",
     "A lantern burns on every hundredth of the Pine Steps now. Your legs ache from the thousand stairs, "
     "but the light runs on ahead of you into the hills."},
    {"Cloud Shrine",
     "Cloud Shrine glows above the mist. Its keeper bows: &quot;The Great Lantern sleeps beyond the pass. "
     "Take this flame from our altar. It will not blow out.&quot;"},
    {"The Windy Pass",
     "The wind howls through the pass and tugs at your coat, yet every lantern holds. Beyond the ridge "
     "Starwatch Tower waits under the stars."},
    {"Starwatch Tower",
     "From Starwatch Tower the whole valley lies below you, a thread of small lights from the river to the "
     "hills. Only one lantern is left to light."},
    {"The Great Lantern",
     "The Great Lantern wakes with a breath of warm light. It spills down the valley, over every road you "
     "walked, and the long dusk is over. The valley is home again."},
};

// The page broken into lines that fit the story page's text box; an entity
// such as "&quot;" shows as one character.
std::string Lines(const std::string& page) {
  // The limit counts shown characters, not bytes, so an entity counts as one.
  constexpr size_t kLineLength = 48;
  std::string out, line;
  size_t shown = 0;
  for (size_t at = 0; at < page.size();) {
    // Words are split on single spaces. Two spaces in a row give an empty word of length 0.
    size_t end = page.find(' ', at);
    if (end == std::string::npos) end = page.size();
    const std::string word = page.substr(at, end - at);
    size_t length = word.size();
    // Each entity loses the distance from '&' to its ';', leaving one character. For example,
    // "&quot;Go" has 8 bytes and ';' at 5, so its length is 8 - 5 = 3.
    for (size_t e = word.find('&'); e != std::string::npos; e = word.find('&', e + 1)) length -= word.find(';', e) - e;
    // A break happens only when the line already holds a word, so a word longer than 48 sits alone
    // on an over-long line instead of being split. For example, with shown 45 and a 3-character
    // word, 45 + 1 + 3 = 49 > 48, so the line breaks.
    if (!line.empty() && shown + 1 + length > kLineLength) {
      // The break is a CR LF written as XML character references, so it survives inside the
      // attribute value.
      out += line + "&#13;&#10;";
      line.clear();
      shown = 0;
    }
    line += (line.empty() ? "" : " ") + word;
    // The separating space counts only when the line already has text.
    shown += (shown ? 1 : 0) + length;
    // Skips the space. After the last word, end equals the size and at passes it, which ends the
    // loop.
    at = end + 1;
  }
  // The last line gets no trailing break.
  return out + line;
}

}  // namespace

std::string StageName(int stage) {
  // The stage is 0-based and the shown number is 1-based, so stage 0 gives "Stage 1: Ferryman's
  // Landing".
  return "Stage " + std::to_string(stage + 1) + ": " + kStages[stage].name;
}

// Builds dictionary rows: every stage name first, then every story page.
std::string StoryDictionaryRows() {
  std::string rows;
  for (int st = 0; st < kStageCount; ++st) {
    // Name keys count from 1 but story keys count from 0, so "lblLevelName1" and "lblStoryText0"
    // both belong to stage 0.
    rows += "  <Row Key=\"lblLevelName" + std::to_string(st + 1) + "\" Value=\"" + StageName(st) + "\" />\n";
  }
  for (int st = 0; st < kStageCount; ++st)
    rows += "  <Row Key=\"lblStoryText" + std::to_string(st) + "\" Value=\"" + Lines(kStages[st].page) + "\" />\n";
  return rows;
}
