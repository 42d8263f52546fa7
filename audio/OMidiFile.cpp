/*
 * Checks that a byte range is a well-formed Standard MIDI File and counts its events and sounding
 * note-ons without keeping any of them. ReadMidiFile validates the header and time division, then
 * walks chunks until the declared number of track chunks has been read; each track goes to
 * ReadTrack, whose reader checks bounds on every step. Any failure stores a reason in error (when
 * given) and returns false, and info then holds the counts made up to that point.
 */
#include "audio/OMidiFile.h"

namespace {

// The caller must guarantee four readable bytes.
uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// A reader over one track's bytes; every step checks what is left.
struct TrackReader {
  const uint8_t* p;
  const uint8_t* end;

  bool Byte(uint8_t& b) {
    if (p >= end) return false;
    b = *p++;
    return true;
  }
  // A variable-length quantity: at most four bytes, seven bits each.
  bool Number(uint32_t& v) {
    // For example, the bytes 0x81 0x00 give 128. A fifth continuation byte fails.
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      v = (v << 7) | (b & 0x7Fu);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(uint32_t n) {
    // Compares against the bytes remaining, so p never passes end.
    if (n > static_cast<size_t>(end - p)) return false;
    p += n;
    return true;
  }
};

bool ReadTrack(const uint8_t* data, uint32_t size, OMidiFileInfo& info, std::string* error) {
  TrackReader r{data, data + size};
  // Zero means no running status is in force.
  uint8_t running = 0;
  while (r.p < r.end) {
    uint32_t delta;
    if (!r.Number(delta)) return Fail(error, "bad delta time");
    uint8_t status;
    if (!r.Byte(status)) return Fail(error, "event cut short");
    uint8_t first = 0;
    if (status < 0x80) {
      // Running status: the byte is the first data byte of the last channel event.
      if (!running) return Fail(error, "data byte without a status");
      first = status;
      status = running;
    } else if (status < 0xF0) {
      if (!r.Byte(first)) return Fail(error, "event cut short");
    }
    // Counted before its data bytes are checked.
    ++info.events;
    if (status < 0xF0) {
      running = status;
      if (first >= 0x80) return Fail(error, "bad data byte");
      const uint8_t kind = status & 0xF0;
      // The 0xC0 and 0xD0 kinds carry one data byte; all other channel kinds carry two.
      if (kind != 0xC0 && kind != 0xD0) {
        uint8_t second;
        if (!r.Byte(second)) return Fail(error, "event cut short");
        if (second >= 0x80) return Fail(error, "bad data byte");
        // A note-on whose second byte is zero is not counted.
        if (kind == 0x90 && second > 0) ++info.notes;
      }
      continue;
    }
    // Any system event cancels running status, so a data byte after it fails.
    running = 0;
    uint32_t length;
    if (status == 0xF0 || status == 0xF7) {
      if (!r.Number(length) || !r.Skip(length)) return Fail(error, "system-exclusive event cut short");
    } else if (status == 0xFF) {
      uint8_t type;
      if (!r.Byte(type) || !r.Number(length) || !r.Skip(length)) return Fail(error, "meta event cut short");
      if (type == 0x2F) return true;  // end of track; anything after it is ignored
    } else {
      return Fail(error, "status not allowed in a file");
    }
  }
  return true;
}

}  // namespace

bool ReadMidiFile(const uint8_t* bytes, size_t size, OMidiFileInfo& info, std::string* error) {
  info = OMidiFileInfo();
  // Fourteen bytes are the smallest file that holds the header fields read below.
  if (!bytes || size < 14 || Be32(bytes) != 0x4D546864u) return Fail(error, "not a MIDI file");
  const uint32_t headerLength = Be32(bytes + 4);
  // size is at least 14 here, so size - 8 cannot wrap; header bytes beyond six are skipped.
  if (headerLength < 6 || headerLength > size - 8) return Fail(error, "bad header length");
  info.format = Be16(bytes + 8);
  info.tracks = Be16(bytes + 10);
  info.division = Be16(bytes + 12);
  if (info.format > 2) return Fail(error, "unknown format");
  if (info.tracks == 0 || (info.format == 0 && info.tracks != 1)) return Fail(error, "bad track count");
  if (info.division & 0x8000) {
    // Time code: frames per second as a negative byte, then ticks per frame.
    const int fps = -static_cast<int8_t>(info.division >> 8);
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || (info.division & 0xFF) == 0) {
      return Fail(error, "bad division");
    }
  } else if (info.division == 0) {
    return Fail(error, "bad division");
  }
  size_t at = 8 + static_cast<size_t>(headerLength);
  uint32_t found = 0;
  while (found < info.tracks) {
    // at never exceeds size, because each chunk length was checked first.
    if (size - at < 8) return Fail(error, "track missing");
    const uint32_t id = Be32(bytes + at);
    const uint32_t length = Be32(bytes + at + 4);
    at += 8;
    if (length > size - at) return Fail(error, "chunk runs past the end");
    // Chunks of other kinds are skipped, as the format asks.
    if (id == 0x4D54726Bu) {
      if (!ReadTrack(bytes + at, length, info, error)) return false;
      ++found;
    }
    at += length;
  }
  // Bytes after the last counted track are not examined.
  return true;
}
