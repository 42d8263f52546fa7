#pragma once
// Fake decoder layers fed from the fuzz input, for the audio targets: the real
// decoders live in system libraries that carry no coverage, so these stand in
// for them and hand our code what a decoder may answer (odd channel counts
// and rates, short, empty or failing reads), and drive our read, seek and tell
// callbacks with the offsets and sizes the input gives.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "audio/OOggFileReader.h"
#include "platform/TrackerPlayer.h"

// The input read front to back; past its end every value is 0.
class FuzzScript {
 public:
  FuzzScript(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Take() {
    T value{};
    uint8_t bytes[sizeof(T)] = {};
    for (size_t i = 0; i < sizeof(T) && pos_ < size_; ++i) bytes[i] = data_[pos_++];
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
  bool Empty() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A Vorbis decoder that opens by driving the reader's memory callbacks and
// answers from the script.
class ScriptedOggDecoder : public OOggDecoder {
 public:
  explicit ScriptedOggDecoder(FuzzScript& script) : script_(script) {}
  int OpenFile(FILE* file) override {
    if (script_.Take<uint8_t>() & 1) return -1;
    std::fclose(file);
    return 0;
  }
  int OpenMemory(OOggMemorySource* source) override {
    source_ = source;
    const int steps = script_.Take<uint8_t>() % 16;
    for (int i = 0; i < steps; ++i) Callback();
    return script_.Take<uint8_t>() % 4 == 0 ? -1 : 0;
  }
  bool GetInfo(long& channels, long& rate, int64_t& samples) override {
    if (script_.Take<uint8_t>() % 8 == 0) return false;
    channels = Pick<int32_t>(2);
    rate = Pick<int32_t>(44100);
    samples = Pick<int32_t>(4096);
    return true;
  }
  long Read(char* out, int size) override {
    if (source_) Callback();
    const uint8_t kind = script_.Take<uint8_t>();
    if (kind % 8 == 0) return -static_cast<long>(kind);
    if (kind % 8 == 1) return 0;
    // A short read of at most the size asked for, as a real decoder gives.
    const long n = std::min<long>(size, 1 + script_.Take<uint16_t>());
    std::memset(out, kind, static_cast<size_t>(n));
    return n;
  }
  int SeekToStart() override {
    if (source_) Callback();
    return script_.Take<uint8_t>() % 4 == 0 ? -1 : 0;
  }
  void Clear() override { source_ = nullptr; }

 private:
  // Small values as a decoder gives them, or any value of the type.
  template <typename T>
  T Pick(T usual) {
    const uint8_t how = script_.Take<uint8_t>();
    if (how < 128) return usual + static_cast<T>(how % 8);
    return script_.Take<T>();
  }
  void Callback() {
    char buffer[8 * 255];
    switch (script_.Take<uint8_t>() % 3) {
      case 0: OggMemRead(buffer, 1 + script_.Take<uint8_t>() % 8, script_.Take<uint8_t>(), source_); break;
      case 1: OggMemSeek(source_, script_.Take<int64_t>() % 100000, script_.Take<uint8_t>() % 4); break;
      default: OggMemTell(source_); break;
    }
  }
  FuzzScript& script_;
  OOggMemorySource* source_ = nullptr;
};

// A tracker player that loads, renders and ends as the script says; its
// samples may be anything a float holds.
class ScriptedTrackerPlayer : public platform::TrackerPlayer {
 public:
  explicit ScriptedTrackerPlayer(FuzzScript& script) : script_(script) {}
  int Init(const platform::TrackerSettings&) override { return 0; }
  platform::TrackerSong LoadSong(const char*) override { return script_.Take<uint8_t>() % 8 ? 1 : 0; }
  platform::TrackerSong LoadSongFromMemory(const void*, size_t) override { return LoadSong(nullptr); }
  void FreeSong(platform::TrackerSong) override {}
  void SelectSong(platform::TrackerSong) override {}
  void Command(int) override {}
  void SetStartValue(int) override {}
  void Render(float* buffer, int frames) override {
    for (int i = 0; i < frames * 2; ++i) {
      const uint8_t how = script_.Take<uint8_t>();
      buffer[i] = how < 200 ? static_cast<float>(how) / 100.0f - 1.0f : script_.Take<float>();
    }
    if (handler_ && script_.Take<uint8_t>() % 4 == 0) handler_->OnTrackerEvent(script_.Take<uint8_t>() % 2, 0);
  }
  void SetEventHandler(platform::TrackerEventHandler* handler) override { handler_ = handler; }

 private:
  FuzzScript& script_;
  platform::TrackerEventHandler* handler_ = nullptr;
};
