// The music list from arbitrary (scrambled) bytes into a running stream
// player without a device, then every track asked for.
#include <cstdint>

#include "audio/GMusicManager.h"
#include "audio/OAudioPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OAudioPlayer player(nullptr, nullptr, "/nonexistent/");
  player.Start(false);
  GMusicManager manager;
  int dummy = 0;
  manager.Init(reinterpret_cast<GOptions*>(&dummy), &player, "/nonexistent/music.ini");
  manager.LoadPlaylistFromMemory(reinterpret_cast<const char*>(data), size);
  for (int id = -1; id < 5; ++id) manager.PlayTrack(id);
  manager.SetEnabled(0);
  manager.SetEnabled(1);
  player.Shutdown();
  return 0;
}
