// The sample sounds: short effects synthesised here and encoded as Ogg Vorbis,
// the scrambled sound-event table that names them, a small tracker module and
// the scrambled music list. Fixed seeds and a fixed stream serial keep the
// bytes the same on every run.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "tools/builder/Builders.h"
#include "tools/builder/StoreWriter.h"

namespace {

// Key handed to ScrambleBytes for both scrambled tables, the sound-event table and the music list,
// so both files go through the same scrambling.
constexpr int kTableKey = 0xC5;
constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source.
struct Noise {
  // Seeded per effect with a fixed value. The state lives inside each effect's mutable lambda, so
  // it advances with every sample drawn.
  uint32_t state;
  double Next() {
    // Unsigned arithmetic wraps modulo 2^32, so the same seed always gives the same sequence.
    state = state * 1664525u + 1013904223u;
    // The top 24 bits (0..16777215) are divided by 2^23, giving 0 to just under 2, then shifted
    // down by 1 to lie in -1 to just under 1.
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// One effect's format and signal: channel count, sample rate, and length in seconds. Render turns
// it into interleaved samples.
struct Synth {
  int channels;
  int rate;
  double seconds;
  // Sample of channel c at time t (seconds), in -1..1.
  std::function<double(double t, int c)> wave;
};

// Calls wave frame by frame and, within a frame, channel by channel. Effects with noise or filter
// state depend on that order, and rendering the same Synth a second time would continue their
// state rather than repeat it.
std::vector<float> Render(const Synth& s) {
  // Truncates, so click's 0.05 s at 22050 Hz gives 1102 frames, not 1102.5.
  const size_t frames = static_cast<size_t>(s.seconds * s.rate);
  std::vector<float> pcm(frames * static_cast<size_t>(s.channels));
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / s.rate;
    for (int c = 0; c < s.channels; ++c) {
      double v = s.wave(t, c);
      // Clamping keeps the sum of partials inside the -1..1 range the encoder expects.
      if (v > 1.0) v = 1.0;
      if (v < -1.0) v = -1.0;
      // Interleaved layout: frame i, channel c sits at i*channels + c.
      pcm[i * static_cast<size_t>(s.channels) + static_cast<size_t>(c)] = static_cast<float>(v);
    }
  }
  return pcm;
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  // An Ogg page in the file is its header bytes followed directly by its body, so concatenating
  // pages yields the file image.
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Interleaved float frames to an Ogg Vorbis file image.
std::vector<uint8_t> EncodeVorbis(const std::vector<float>& pcm, int channels, int rate, int serial) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Quality 0.2 on libvorbis's VBR scale. If setup fails, an empty vector is returned, which
  // BuildSounds treats as a failure.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.2f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "LanternDusk sample effect");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, comm, code;
  // Vorbis needs its three header packets first. Flushing them here puts them on pages of their
  // own before any audio page.
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  const size_t frames = pcm.size() / static_cast<size_t>(channels);
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // Feeds at most 1024 frames per pass. The 1102-frame click goes in as 1024, then 78, then a
    // pass with n == 0.
    const size_t n = std::min<size_t>(1024, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        // De-interleaves into libvorbis's per-channel buffers.
        for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      // Writing zero frames tells libvorbis the input has ended, so it can emit the final blocks
      // and mark end of stream.
      vorbis_analysis_wrote(&vd, 0);
    }
    // Standard libvorbis pipeline: take each ready block, analyse it, pass it through bitrate
    // management, then move the packets into the Ogg stream.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        // pageout only returns full pages, so short streams may leave everything for the final
        // flush below.
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      // Everything is in; flush what is left.
      while (ogg_stream_flush(&os, &page) != 0) {
        AppendPage(out, page);
        if (ogg_page_eos(&page)) eos = true;
      }
      // Ends the loop even if no page carried the end-of-stream flag, so the loop cannot spin
      // forever.
      eos = true;
    }
  }
  // Tears down in reverse order of setup.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// A linear ramp from 0 to 1 over attack, multiplied by an exponential decay counted from t = 0,
// not from the end of the attack. Click at t = 0.008 with decay 0.008 gives 1 × e^-1 ≈ 0.37.
double Env(double t, double attack, double decay) {
  const double a = t < attack ? t / attack : 1.0;
  return a * std::exp(-t / decay);
}

struct Effect {
  const char* name;
  Synth synth;
};

std::vector<Effect> Effects() {
  std::vector<Effect> list;
  list.push_back({"click", {1, 22050, 0.05, [n = Noise{17}](double t, int) mutable {
                              return 0.6 * Env(t, 0.001, 0.008) * (0.5 * n.Next() + std::sin(2 * kPi * 2000 * t));
                            }}});
  list.push_back({"select", {1, 22050, 0.09, [](double t, int) {
                               // f multiplies t inside the sine, so the heard pitch is the phase's
                               // slope, 600 + 6600t. That is 600 Hz at the start and about 1194 Hz
                               // at 0.09 s.
                               const double f = 600 + 3300 * t;
                               return 0.5 * Env(t, 0.005, 0.04) * std::sin(2 * kPi * f * t);
                             }}});
  list.push_back({"press", {1, 22050, 0.14, [](double t, int) {
                              return 0.4 * Env(t, 0.002, 0.05) *
                                     (std::sin(2 * kPi * 440 * t) + 0.7 * std::sin(2 * kPi * 660 * t));
                            }}});
  list.push_back({"chime", {1, 22050, 0.45, [](double t, int) {
                              return 0.45 * Env(t, 0.003, 0.15) *
                                     (std::sin(2 * kPi * 880 * t) + 0.5 * std::sin(2 * kPi * 1320 * t) +
                                      0.25 * std::sin(2 * kPi * 2210 * t));
                            }}});
  list.push_back({"pop", {1, 22050, 0.07, [](double t, int) {
                            const double f = 300 - 2400 * t;
                            return 0.7 * Env(t, 0.002, 0.025) * std::sin(2 * kPi * f * t);
                          }}});
  list.push_back({"whoosh", {1, 22050, 0.3, [n = Noise{99}, lp = 0.0](double t, int) mutable {
                               // A one-pole low-pass on noise. Its coefficient rises from 0.05 to
                               // 0.17 over the 0.3 s, so the sound brightens as it goes. The
                               // sin(πt/0.3) window is zero at both ends.
                               lp += (n.Next() - lp) * (0.05 + 0.4 * t);
                               return 1.2 * std::sin(kPi * t / 0.3) * lp;
                             }}});
  list.push_back({"thud", {1, 22050, 0.16, [](double t, int) {
                             // The phase 90t − 150t² gives a pitch falling from 90 Hz.
                             return 0.9 * Env(t, 0.002, 0.05) * std::sin(2 * kPi * (90 - 150 * t) * t);
                           }}});
  // Stereo: the sparkles wander from left to right.
  list.push_back({"sparkle", {2, 44100, 0.35, [](double t, int c) {
                                // pan runs from 0 to 1 over the sound's 0.35 s. The left channel
                                // (c == 0) fades out while the right fades in.
                                const double pan = t / 0.35;
                                const double g = c == 0 ? 1.0 - pan : pan;
                                // floor(t*20) steps 0..6 every 0.05 s, so the pitch climbs from
                                // 2000 Hz to 2000 + 1500·6/7 ≈ 3286 Hz. The fmod restarts the
                                // envelope at each step, giving seven pings.
                                const double f = 2000 + 1500 * std::floor(t * 20) / 7.0;
                                return 0.4 * g * Env(std::fmod(t, 0.05), 0.001, 0.015) * std::sin(2 * kPi * f * t);
                              }}});
  list.push_back({"fanfare", {1, 22050, 0.8, [](double t, int) {
                                static const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
                                // One note per 0.2 s, clamped at index 3 so the last note holds
                                // from 0.6 s to the end with the longer 0.25 decay. lt restarts
                                // the envelope for each note. The 4π term adds the octave above.
                                const int k = std::min(3, static_cast<int>(t / 0.2));
                                const double lt = t - 0.2 * k;
                                return 0.4 * Env(lt, 0.005, k == 3 ? 0.25 : 0.12) *
                                       (std::sin(2 * kPi * notes[k] * t) + 0.3 * std::sin(4 * kPi * notes[k] * t));
                              }}});
  list.push_back({"lose", {1, 22050, 0.7, [](double t, int) {
                             // Pitch halves over the whole sound, 440 Hz down to 220 Hz. The last
                             // factor is a 6 Hz tremolo between 0.6 and 1.0.
                             const double f = 440 * std::pow(0.5, t / 0.7);
                             return 0.45 * Env(t, 0.01, 0.35) * std::sin(2 * kPi * f * t) *
                                    (0.8 + 0.2 * std::sin(2 * kPi * 6 * t));
                           }}});
  return list;
}

// Event rows: alias, names, count, volume and frequency ranges.
const char kSoundTable[] =
    "Alias;SoundName;SoundCount;VolumeMin;VolumeMax;FreqMin;FreqMax\r\n"
    "GameBegin;fanfare;1;1.0;1.0;1.0;1.0\r\n"
    "GameLvlBegin;chime;1;0.9;1.0;1.0;1.0\r\n"
    "GameLvlWiner;fanfare;1;1.0;1.0;1.0;1.0\r\n"
    "GameLvlLooser;lose;1;1.0;1.0;1.0;1.0\r\n"
    "GameEnd;lose;1;1.0;1.0;0.9;0.9\r\n"
    "GameAddLife;chime;1;1.0;1.0;1.2;1.2\r\n"
    "NonFunctionalTileClick;thud;1;0.6;0.8;0.9;1.1\r\n"
    "ObjAnyGemPlaceOk;pop,,click;2;0.7;1.0;0.9;1.1\r\n"
    "ObjAnyGemPlaceWrong;thud;1;0.8;1.0;0.8;0.9\r\n"
    "ObjAnyGemBurnItem;whoosh;1;0.7;1.0;0.9;1.1\r\n"
    "ObjAnyGemBurnAll;whoosh,sparkle;2;1.0;1.0;1.0;1.0\r\n"
    "ObjNrmGemStop;thud;1;0.5;0.7;1.0;1.2\r\n"
    "ObjGlassBreak;sparkle;1;0.8;1.0;0.9;1.1\r\n"
    "GameTimeWarn;select;1;1.0;1.0;0.7;0.7\r\n"
    "MenuBtnSel;select;1;0.8;1.0;0.95;1.05\r\n"
    "MenuBtnPress;press;1;1.0;1.0;1.0;1.0\r\n"
    "GodsComeIn;whoosh;1;1.0;1.0;0.8;0.8\r\n"
    "GodsComeOut;whoosh;1;1.0;1.0;1.2;1.2\r\n"
    "EditCharAdd;click;1;0.8;1.0;0.9;1.1\r\n"
    "CalculateScore;click;1;0.6;0.8;1.3;1.5\r\n";

bool WriteScrambled(const std::string& path, const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // Scrambles the text's bytes in place before writing. Because the table is built from a
  // std::string, its terminating nul is not part of the bytes written.
  ScrambleBytes(bytes.data(), nullptr, bytes.size(), kTableKey);
  return WriteFile(path, bytes);
}

// ---- The tracker module ------------------------------------------------------

// Amiga periods of the notes used, octaves 1 to 3.
constexpr uint16_t C1 = 856, E1 = 678, F1 = 640, G1 = 570, A1 = 508;
// Smaller periods are higher notes: C3 (214) is C1 (856) divided by 4, two octaves up.
constexpr uint16_t D2 = 381, E2 = 339, G2 = 285, A2 = 254, B2 = 226, C3 = 214;
// A zero period with sample 0 leaves an empty cell, so the channel's current note keeps sounding.
constexpr uint16_t R = 0;  // rest

// Big-endian, low 16 bits only, as the module header stores lengths.
void PutBE16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v & 0xFF));
}

void PutText(std::vector<uint8_t>& out, const char* text, size_t width) {
  // Pads with zero bytes up to width and truncates longer text. The pointer stops advancing at the
  // nul.
  for (size_t i = 0; i < width; ++i) out.push_back(*text ? static_cast<uint8_t>(*text++) : 0);
}

// One cell: sample, period, effect and its parameter.
void PutCell(std::vector<uint8_t>& out, int sample, uint16_t period, int effect = 0, int param = 0) {
  // Packs a ProTracker-style cell. The sample number's high nibble shares byte 0 with the period's
  // top 4 bits, and its low nibble shares byte 2 with the effect. Sample 1 at E2 (339 = 0x153)
  // gives 0x01 0x53 0x10 0x00.
  out.push_back(static_cast<uint8_t>((sample & 0xF0) | (period >> 8)));
  out.push_back(static_cast<uint8_t>(period & 0xFF));
  out.push_back(static_cast<uint8_t>(((sample & 0x0F) << 4) | (effect & 0x0F)));
  out.push_back(static_cast<uint8_t>(param));
}

// A four-channel module: a soft lead and a round bass, two patterns of a
// slow evening tune. Loaded by content, whatever its file name says.
std::vector<uint8_t> DuskModule() {
  std::vector<uint8_t> out;
  PutText(out, "lantern dusk", 20);
  // Sample 1: a 32-byte soft square-ish lead; sample 2: a 64-byte sine bass.
  std::vector<uint8_t> lead, bass;
  for (int i = 0; i < 32; ++i) {
    const double v = std::sin(2 * kPi * i / 32.0) + 0.3 * std::sin(6 * kPi * i / 32.0);
    // v stays within ±1.3, so ×70 fits int8. Casting through int8_t stores the signed samples as
    // two's-complement bytes.
    lead.push_back(static_cast<uint8_t>(static_cast<int8_t>(std::lround(v * 70))));
  }
  for (int i = 0; i < 64; ++i) {
    bass.push_back(static_cast<uint8_t>(static_cast<int8_t>(std::lround(std::sin(2 * kPi * i / 64.0) * 100))));
  }
  // Exactly 31 headers of 30 bytes each. Only slots 0 and 1 hold data, and both loop over their
  // whole length so the short waveforms repeat continuously.
  for (int s = 0; s < 31; ++s) {
    const std::vector<uint8_t>* data = s == 0 ? &lead : (s == 1 ? &bass : nullptr);
    PutText(out, s == 0 ? "lead" : (s == 1 ? "bass" : ""), 22);
    // Lengths are counted in 2-byte words: the lead gives 16 and the bass 32.
    PutBE16(out, data ? static_cast<uint32_t>(data->size() / 2) : 0);
    out.push_back(0);                                     // finetune
    out.push_back(data ? (s == 0 ? 40 : 48) : 0);         // volume
    PutBE16(out, 0);                                      // loop start
    // Empty slots get a loop length of 1, the conventional "no loop" value.
    PutBE16(out, data ? static_cast<uint32_t>(data->size() / 2) : 1);  // loop length
  }
  // Plays two orders. The next byte is the restart position, then 128 order entries: patterns 0
  // and 1, then zeros.
  out.push_back(2);    // song length
  out.push_back(127);
  for (int i = 0; i < 128; ++i) out.push_back(static_cast<uint8_t>(i < 2 ? i : 0));
  // The 4-byte tag sits after 20 + 31×30 + 2 + 128 = 1080 bytes, so pattern data starts at byte
  // 1084.
  PutText(out, "M.K.", 4);

  // Each pattern row carries channels 1 to 4 in order: lead, bass, echo, silence. Each pattern is
  // 64 rows × 16 bytes = 1024 bytes.
  static const uint16_t melody[2][16] = {
      {E2, R, G2, R, A2, R, G2, E2, D2, R, E2, R, R, R, R, R},
      {G2, R, A2, R, C3, R, B2, A2, G2, R, E2, R, D2, R, R, R}};
  static const uint16_t bassLine[2][4] = {{C1, A1, F1, G1}, {C1, E1, F1, G1}};
  for (int p = 0; p < 2; ++p) {
    for (int row = 0; row < 64; ++row) {
      // One melody note every 4 rows (16 per pattern) and one bass note every 16 rows.
      const uint16_t lp = row % 4 == 0 ? melody[p][row / 4] : R;
      const uint16_t bp = row % 16 == 0 ? bassLine[p][row / 16] : R;
      if (p == 0 && row == 0) {
        PutCell(out, lp ? 1 : 0, lp, 0xF, 5);  // speed 5 ticks a row
      } else {
        PutCell(out, lp ? 1 : 0, lp);
      }
      PutCell(out, bp ? 2 : 0, bp);
      // An echo of the lead an octave up, quieter, two rows late.
      const int er = row - 2;
      // Row 10 of pattern 0 gives er = 8, so melody[0][2] is A2 (254). It is played at period 127,
      // an octave up, with effect C setting volume 16.
      const uint16_t ep = er >= 0 && er % 4 == 0 ? melody[p][er / 4] : R;
      PutCell(out, ep ? 1 : 0, static_cast<uint16_t>(ep / 2), ep ? 0xC : 0, ep ? 16 : 0);
      PutCell(out, 0, R);
    }
  }
  // Sample data follows the patterns in header order, lead then bass, matching the lengths
  // declared above.
  out.insert(out.end(), lead.begin(), lead.end());
  out.insert(out.end(), bass.begin(), bass.end());
  return out;
}

// The music list the game reads as a table: the same module starts at order
// 0 for the menus and order 1 in the game.
const char kMusicTable[] =
    "TrackName;FileName;Pos;Vol\r\n"
    "menu;dusk;0;1.0\r\n"
    "game;dusk;1;0.8\r\n"
    "gameend;dusk;0;1.0\r\n"
    "gametimed;dusk;1;1.0\r\n";

}  // namespace

// Writes every effect, then the event table, then the module and music list, stopping at the first
// failure. Files already written stay on disk.
bool BuildSounds(const std::string& dataFolder) {
  const std::string folder = dataFolder + "/SOUNDS";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  // A fixed starting serial, incremented per effect, so each stream gets its own serial and the
  // same bytes on every run.
  int serial = 0x5EED;
  // Effects() is called once, so each stateful lambda starts from its seed exactly once.
  for (const Effect& e : Effects()) {
    const std::vector<uint8_t> ogg = EncodeVorbis(Render(e.synth), e.synth.channels, e.synth.rate, serial++);
    if (ogg.empty() || !WriteFile(folder + "/" + e.name + ".ogg", ogg)) return false;
  }
  if (!WriteScrambled(folder + "/sound.csv", kSoundTable)) return false;

  const std::string music = dataFolder + "/MUSIC";
  std::filesystem::create_directories(music, ec);
  if (ec) return false;
  if (!WriteFile(music + "/dusk.skm", DuskModule())) return false;
  return WriteScrambled(music + "/music.ini", kMusicTable);
}
