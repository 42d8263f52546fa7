#pragma once
// Reads a Standard MIDI File through to the end before any synthesizer sees
// it: the header, every chunk and every event of every track, each length
// checked against the bytes that hold it.
#include <cstddef>
#include <cstdint>
#include <string>

struct OMidiFileInfo {
  uint16_t format = 0;
  uint16_t tracks = 0;
  uint16_t division = 0;
  uint32_t events = 0;  // channel, system-exclusive and meta events of all tracks
  uint32_t notes = 0;   // note-on events with a velocity above 0
};

// True when the bytes are a whole, well-formed MIDI file; error gets the
// reason otherwise.
bool ReadMidiFile(const uint8_t* bytes, size_t size, OMidiFileInfo& info, std::string* error = nullptr);
