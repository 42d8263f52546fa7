// The tracker player over libopenmpt.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ReadableFile.h"
#include "platform/TrackerPlayer.h"

namespace platform {

namespace {

// A module is wrapped so that the wrapper's heap address can serve as the opaque TrackerSong
// handle.
struct Song {
  openmpt_module* module = nullptr;
};

class OpenmptPlayer final : public TrackerPlayer {
 public:
  // Frees only the songs still registered; those released through FreeSong have already left
  // songs_.
  ~OpenmptPlayer() override {
    for (Song* s : songs_) {
      openmpt_module_destroy(s->module);
      delete s;
    }
  }

  int Init(const TrackerSettings& settings) override {
    // A rejected rate returns 1 and leaves the previous rate in place, which is 44100 until an
    // Init succeeds.
    if (settings.rate < 8000 || settings.rate > 192000) return 1;
    rate_ = settings.rate;
    return 0;
  }

  TrackerSong LoadSong(const char* path) override {
    if (path == nullptr) return 0;
    // No module is larger than 64 MB.
    constexpr uint64_t kMaxModuleBytes = uint64_t{64} << 20;
    FILE* f = OpenReadableStream(path, kMaxModuleBytes);
    if (!f) return 0;
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
      bytes.insert(bytes.end(), chunk, chunk + n);
      // Reading stops as soon as more than the cap has arrived, for example from a file that grows
      // while it is read, and the load then returns 0 instead of handing on a cut-off module.
      if (bytes.size() > kMaxModuleBytes) break;  // grown while being read
    }
    std::fclose(f);
    if (bytes.size() > kMaxModuleBytes) return 0;
    return LoadSongFromMemory(bytes.data(), bytes.size());
  }

  TrackerSong LoadSongFromMemory(const void* data, size_t size) override {
    if (data == nullptr || size == 0) return 0;
    openmpt_module* m = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr);
    if (!m) return 0;
    auto* s = new Song{m};
    songs_.push_back(s);
    // The handle is the Song's address, so a song that loaded is never given 0.
    return reinterpret_cast<TrackerSong>(s);
  }

  void FreeSong(TrackerSong song) override {
    // Any handle is checked against the registered songs, so 0, unknown or already freed handles
    // do nothing, and freeing twice is harmless.
    Song* s = Find(song);
    if (!s) return;
    // current_ is cleared before the module is destroyed, so a later Render does not reach it.
    if (current_ == s) current_ = nullptr;
    openmpt_module_destroy(s->module);
    songs_.erase(std::remove(songs_.begin(), songs_.end(), s), songs_.end());
    delete s;
  }

  void SelectSong(TrackerSong song) override {
    current_ = Find(song);
    ended_ = false;
    // Selecting a song leaves it halted; it plays only after a Start command.
    halted_ = true;
  }

  void Command(int command) override {
    if (command == kTrackerCommandStart) {
      if (!current_) return;
      const int orders = openmpt_module_get_num_orders(current_->module);
      // With 5 orders, a start value of 7 or -1 starts at order 0 and a start value of 3 starts at
      // order 3.
      const int start = startValue_ >= 0 && startValue_ < orders ? startValue_ : 0;
      openmpt_module_set_position_order_row(current_->module, start, 0);
      ended_ = false;
      halted_ = false;
    } else if (command == kTrackerCommandHalt) {
      halted_ = true;
    }
  }

  void SetStartValue(int value) override { startValue_ = value; }

  void Render(float* buffer, int frames) override {
    if (buffer == nullptr || frames <= 0) return;
    // The whole buffer is zeroed first, so frames left unfilled by an early return or by the end
    // of the song stay silent.
    std::fill(buffer, buffer + static_cast<size_t>(frames) * 2, 0.0f);
    if (!current_ || halted_ || ended_) return;
    int done = 0;
    while (done < frames) {
      const size_t got = openmpt_module_read_interleaved_float_stereo(
          current_->module, rate_, static_cast<size_t>(frames - done), buffer + static_cast<size_t>(done) * 2);
      // A read of 0 frames ends the loop; shorter reads are repeated until the request is filled.
      if (got == 0) break;
      done += static_cast<int>(got);
    }
    // For 1024 frames read as 300 and then 0, the buffer holds 300 frames of music and 724 of
    // silence. ended_ then makes later calls return early, so the handler hears the end once per
    // start.
    if (done < frames) {
      ended_ = true;
      if (handler_) handler_->OnTrackerEvent(kTrackerEventEnded, 0);
    }
  }

  void SetEventHandler(TrackerEventHandler* handler) override { handler_ = handler; }

 private:
  Song* Find(TrackerSong song) const {
    for (Song* s : songs_) {
      if (reinterpret_cast<TrackerSong>(s) == song) return s;
    }
    return nullptr;
  }

  std::vector<Song*> songs_;
  Song* current_ = nullptr;
  TrackerEventHandler* handler_ = nullptr;
  int32_t rate_ = 44100;
  int startValue_ = 0;
  bool ended_ = false;
  bool halted_ = true;
};

}  // namespace

std::unique_ptr<TrackerPlayer> CreateTrackerPlayer() { return std::make_unique<OpenmptPlayer>(); }

}  // namespace platform
