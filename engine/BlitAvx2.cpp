// The AVX2 build of the wide blitters.
#include "engine/BlitTable.h"

#if defined(__x86_64__) || defined(__i386__)

// Settings read by BlitWideBody.h: the instruction target for its code, the namespace its routines
// go in (avx2::, as used below), and no VBMI permutes.
#define LD_WIDE_TARGET "avx2"
#define LD_WIDE_NS avx2
#define LD_WIDE_VBMI 0
#include "engine/BlitWideBody.h"

namespace blit {

const SubpixelTable* Avx2SubpixelTable() {
  static const SubpixelTable table = MakeSubpixelTable<avx2::Avx2SubRoutine, sub::SubMasked, sub::SubMaskedAlpha,
                                                       sub::SubShadow, sub::SubLightAlpha>();
  return &table;
}

const BlitTable* Avx2Table() {
  // A function-local static, built once on the first call and shared by every caller;
  // Avx512VbmiTable starts from a copy of it.
  static const BlitTable table = MakeTable<avx2::Avx2Routine>();
  return &table;
}

}  // namespace blit

#else

namespace blit {
// Off x86, both tables are null.
const BlitTable* Avx2Table() { return nullptr; }
const SubpixelTable* Avx2SubpixelTable() { return nullptr; }
}  // namespace blit

#endif
