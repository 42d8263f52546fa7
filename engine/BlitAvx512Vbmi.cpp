// The wide blitters again for processors that also have AVX-512 VBMI: mirrored
// runs of source colours turn round with one two-register byte permute per 32
// bytes instead of two in-lane shuffles and a merge. The sub-pixel routines
// have no such runs; this path uses the AVX2 ones.
#include "engine/BlitTable.h"

#if defined(__x86_64__) || defined(__i386__)

#define LD_WIDE_TARGET "avx2,avx512f,avx512bw,avx512vl,avx512vbmi"
#define LD_WIDE_NS avx512vbmi
#define LD_WIDE_VBMI 1
#include "engine/BlitWideBody.h"

namespace blit {

// The AVX2 table, but for the mirrored walks of the kinds whose runs of 32
// pixels read source colours: only those gain, and the rest stay as fast as
// the AVX2 build made them.
const BlitTable* Avx512VbmiTable() {
  static const BlitTable table = [] {
    BlitTable t = *Avx2Table();
    using avx512vbmi::Avx2Routine;
    t.Alpha[1] = &EntryOpacity<Avx2Routine, AlphaBlend, true, false>;
    t.Alpha[3] = &EntryOpacity<Avx2Routine, AlphaBlend, true, true>;
    t.Masked[1] = &EntryPlain<Avx2Routine, MaskedBlend, true, false>;
    t.Masked[3] = &EntryPlain<Avx2Routine, MaskedBlend, true, true>;
    t.MaskedAlpha[1] = &EntryOpacity<Avx2Routine, MaskedAlphaBlend, true, false>;
    t.MaskedAlpha[3] = &EntryOpacity<Avx2Routine, MaskedAlphaBlend, true, true>;
    return t;
  }();
  return &table;
}

}  // namespace blit

#else

namespace blit {
const BlitTable* Avx512VbmiTable() { return nullptr; }
}  // namespace blit

#endif
