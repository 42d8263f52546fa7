/*
 * Chooses, on first use, which table of blit routines the public Blit functions call, and reports
 * that choice. PathAvailable needs both a built table and processor support, and BestPath tries
 * the fastest path first. UsePath sets g_active, g_activeSub, g_path and g_shuffleMirrors
 * together. ActiveTable and ActiveSubpixelTable run UsePath(BestPath()) while nothing is chosen
 * yet. The macros at the end give each kind four public functions, which call entries 0 to 3 of
 * that kind's row in the active table.
 */
#include "engine/Blitters.h"

#include "engine/BlitCore.h"
#include "engine/BlitPaths.h"
#include "engine/BlitTable.h"

namespace blit {

namespace {

// Wraps the generic Blit template in the static Run shape that MakeTable instantiates for each
// blend and flip pair.
template <class B, bool FX, bool FY>
struct PortableRoutine {
  static void Run(OBitmap& t, const OBitmap& s, int x, int y, const ORect* area, const B& blend) {
    Blit<B, FX, FY>(t, s, x, y, area, blend);
  }
};

#if defined(__x86_64__) || defined(__i386__)
bool CpuHasSsse3() {
  // __builtin_cpu_init must run before __builtin_cpu_supports when these are called before static
  // constructors have run, and calling it again is harmless.
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}
bool CpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}
bool CpuHasAvx512Vbmi() {
  // This path needs AVX2 plus the F, BW, VL and VBMI AVX-512 subsets.
  return CpuHasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
}
#else
bool CpuHasSsse3() { return false; }
bool CpuHasAvx2() { return false; }
bool CpuHasAvx512Vbmi() { return false; }
#endif

// These stay null until UsePath succeeds, and ActiveTable and ActiveSubpixelTable test them to
// start the lazy choice.
const BlitTable* g_active = nullptr;
const SubpixelTable* g_activeSub = nullptr;
Path g_path = Path::Portable;

Path BestPath() {
  // The first available path wins, and Portable is the fallback because it is always available.
  for (const Path path : {Path::Avx512Vbmi, Path::Avx2, Path::Ssse3}) {
    if (PathAvailable(path)) return path;
  }
  return Path::Portable;
}

}  // namespace

// UsePath sets this to true for every path except Portable.
bool g_shuffleMirrors = false;

#if defined(__x86_64__) || defined(__i386__)
// Writes w 3-byte pixels forward into d while reading backward from s, where each next source
// pixel sits 3 bytes lower.
__attribute__((target("ssse3"))) void MirroredCopyShuffled(uint8_t* d, const uint8_t* s, int w) {
  // Five pixels from walked pixel j on are loaded from s - 3 (j + 4) - 1.
  const __m128i five = MirrorFiveControl();
  int j = 0;
  // Each step stores 16 bytes for five pixels, and the test keeps that store inside d's 3*w bytes.
  // The 16th byte is rewritten by the next step or by the tail. With w = 10, only j = 0 runs,
  // covering pixels 0 to 4.
  for (; 3 * j + 16 <= 3 * w; j += 5) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - 3 * j - 13));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * j), _mm_shuffle_epi8(v, five));
  }
  // The tail rewrites the last 16 bytes of d from the lowest source pixel, so it needs 3*w >= 16
  // and overlaps what the loop wrote. With w = 10 it stores bytes 14 to 29.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * w - 16), MirroredRowEnd(s - 3 * (w - 1)));
}
#else
// Builds for other processors fall back to the plain MirroredCopy.
void MirroredCopyShuffled(uint8_t* d, const uint8_t* s, int w) { MirroredCopy(d, s, w); }
#endif

const BlitTable& ActiveTable() {
  if (!g_active) UsePath(BestPath());
  return *g_active;
}

const BlitTable& PortableTable() {
  // This function-local static is built once, and C++ makes that first initialisation thread-safe.
  static const BlitTable table = MakeTable<PortableRoutine>();
  return table;
}

bool PathAvailable(Path path) {
  switch (path) {
    case Path::Portable:
      return true;
    case Path::Ssse3:
      return CpuHasSsse3();
    case Path::Avx2:
      // Both tables must exist, because UsePath installs the whole-pixel table and the sub-pixel
      // table together.
      return Avx2Table() != nullptr && Avx2SubpixelTable() != nullptr && CpuHasAvx2();
    case Path::Avx512Vbmi:
      // This path reuses the AVX2 sub-pixel table, so that table must exist too.
      return Avx512VbmiTable() != nullptr && Avx2SubpixelTable() != nullptr && CpuHasAvx512Vbmi();
  }
  return false;
}

bool UsePath(Path path) {
  // A path that is not available leaves all selection state as it was.
  if (!PathAvailable(path)) return false;
  g_path = path;
  // SSSE3 installs the portable tables below, so this flag is the only thing that sets it apart
  // from Portable.
  g_shuffleMirrors = path != Path::Portable;
  switch (path) {
    case Path::Portable:
    case Path::Ssse3:
      g_active = &PortableTable();
      g_activeSub = &PortableSubpixelTable();
      break;
    case Path::Avx2:
      g_active = Avx2Table();
      g_activeSub = Avx2SubpixelTable();
      break;
    case Path::Avx512Vbmi:
      // Sub-pixel rows have no mirrored runs to gain from the permutes.
      g_active = Avx512VbmiTable();
      g_activeSub = Avx2SubpixelTable();
      break;
  }
  return true;
}

const SubpixelTable& ActiveSubpixelTable() {
  if (!g_activeSub) UsePath(BestPath());
  return *g_activeSub;
}

Path CurrentPath() {
  // This forces the lazy choice, so the result reports the real path rather than the starting
  // value Portable.
  ActiveTable();
  return g_path;
}

const char* PathName(Path path) {
  switch (path) {
    case Path::Portable:
      return "portable";
    case Path::Ssse3:
      return "ssse3";
    case Path::Avx2:
      return "avx2";
    case Path::Avx512Vbmi:
      return "avx512vbmi";
  }
  return "?";
}

}  // namespace blit

// The public routines go through the chosen table.
#define LD_PARAMS_Plain OBitmap &target, const OBitmap &source, int16_t x, int16_t y, const ORect *area
#define LD_ARGS_Plain target, source, x, y, area
#define LD_PARAMS_Opacity \
  OBitmap &target, const OBitmap &source, int16_t x, int16_t y, uint8_t opacity, const ORect *area
#define LD_ARGS_Opacity target, source, x, y, opacity, area
#define LD_PARAMS_Ramp \
  OBitmap &target, const OBitmap &source, int16_t x, int16_t y, const uint32_t *ramp, const ORect *area
#define LD_ARGS_Ramp target, source, x, y, ramp, area
#define LD_PARAMS_RampOpacity \
  OBitmap &target, const OBitmap &source, int16_t x, int16_t y, const uint32_t *ramp, uint8_t opacity, const ORect *area
#define LD_ARGS_RampOpacity target, source, x, y, ramp, opacity, area

// Each kind's row holds four routines: 0 as is, 1 FlipX, 2 FlipY and 3 FlipXY. Sig picks the
// matching LD_PARAMS_ and LD_ARGS_ pair, so a kind with Sig Ramp takes the ramp before area.
#define LD_BLIT_PUBLIC(Name, Sig, B)                                                      \
  void Blit##Name(LD_PARAMS_##Sig) { blit::ActiveTable().Name[0](LD_ARGS_##Sig); }        \
  void Blit##Name##FlipX(LD_PARAMS_##Sig) { blit::ActiveTable().Name[1](LD_ARGS_##Sig); } \
  void Blit##Name##FlipY(LD_PARAMS_##Sig) { blit::ActiveTable().Name[2](LD_ARGS_##Sig); } \
  void Blit##Name##FlipXY(LD_PARAMS_##Sig) { blit::ActiveTable().Name[3](LD_ARGS_##Sig); }

LD_BLIT_KINDS(LD_BLIT_PUBLIC)
