#pragma once
// One table of the whole-pixel routines per build (portable, AVX2): the kinds by
// name, each in its four walks (as is, FlipX, FlipY, FlipXY). A table is made
// from one routine template, Routine<Blend, FX, FY>::Run(target, source, x, y,
// area, blend); every kind's blend is built by its Make from the parameters.
#include <cstdint>

#include "app/ORect.h"
#include "engine/BlitCore.h"
#include "engine/OBitmap.h"

namespace blit {

using PlainFn = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const ORect*);
using OpacityFn = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, uint8_t, const ORect*);
using RampFn = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const uint32_t*, const ORect*);
using RampOpacityFn = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const uint32_t*, uint8_t, const ORect*);

// name, parameter set, blend
#define LD_BLIT_KINDS(X)                                        \
  X(Copy, Plain, CopyBlend)                                     \
  X(Alpha, Opacity, AlphaBlend)                                 \
  X(ColorKey, Plain, ColorKeyBlend)                             \
  X(ColorKeyAlpha, Opacity, ColorKeyAlphaBlend)                 \
  X(Masked, Plain, MaskedBlend)                                 \
  X(MaskedAlpha, Opacity, MaskedAlphaBlend)                     \
  X(Shadow, Plain, ShadowBlend)                                 \
  X(Light, Plain, LightBlend)                                   \
  X(Ramp, Ramp, RampBlend)                                      \
  X(RampAlpha, RampOpacity, RampAlphaBlend)                     \
  X(Indexed, Plain, Indexed<CopyBlend>)                         \
  X(IndexedAlpha, Opacity, Indexed<AlphaBlend>)                 \
  X(IndexedColorKey, Plain, Indexed<ColorKeyBlend>)             \
  X(IndexedColorKeyAlpha, Opacity, Indexed<ColorKeyAlphaBlend>) \
  X(IndexedMasked, Plain, Indexed<MaskedBlend>)                 \
  X(IndexedMaskedAlpha, Opacity, Indexed<MaskedAlphaBlend>)

struct BlitTable {
#define LD_BLIT_FIELD(Name, Sig, B) Sig##Fn Name[4];
  LD_BLIT_KINDS(LD_BLIT_FIELD)
#undef LD_BLIT_FIELD
};

template <template <class, bool, bool> class R, class B, bool FX, bool FY>
void EntryPlain(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const ORect* area) {
  R<B, FX, FY>::Run(t, s, x, y, area, B::Make({s.value, 0, nullptr}));
}
template <template <class, bool, bool> class R, class B, bool FX, bool FY>
void EntryOpacity(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, uint8_t a, const ORect* area) {
  R<B, FX, FY>::Run(t, s, x, y, area, B::Make({s.value, a, nullptr}));
}
template <template <class, bool, bool> class R, class B, bool FX, bool FY>
void EntryRamp(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const uint32_t* ramp, const ORect* area) {
  R<B, FX, FY>::Run(t, s, x, y, area, B::Make({s.value, 0, ramp}));
}
template <template <class, bool, bool> class R, class B, bool FX, bool FY>
void EntryRampOpacity(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const uint32_t* ramp, uint8_t a,
                      const ORect* area) {
  R<B, FX, FY>::Run(t, s, x, y, area, B::Make({s.value, a, ramp}));
}

template <template <class, bool, bool> class R>
BlitTable MakeTable() {
  BlitTable t{};
#define LD_BLIT_ENTRY(Name, Sig, B)            \
  t.Name[0] = &Entry##Sig<R, B, false, false>; \
  t.Name[1] = &Entry##Sig<R, B, true, false>;  \
  t.Name[2] = &Entry##Sig<R, B, false, true>;  \
  t.Name[3] = &Entry##Sig<R, B, true, true>;
  LD_BLIT_KINDS(LD_BLIT_ENTRY)
#undef LD_BLIT_ENTRY
  return t;
}

// The sub-pixel routines, by kind, each in its four walks.
using SubPlainFn = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, const ORect*);
using SubOpacityFn = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, uint8_t, const ORect*);

struct SubpixelTable {
  SubPlainFn masked[4], shadow[4];
  SubOpacityFn maskedAlpha[4], lightAlpha[4];
};

// A sub-pixel table from one routine template, Routine<Kind, FX, FY>::Run(target,
// source, x, y, fx, fy, area, kind).
template <template <class, bool, bool> class R, class K, bool FX, bool FY>
void SubEntryPlain(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, int16_t fx, int16_t fy, const ORect* area) {
  R<K, FX, FY>::Run(t, s, x, y, fx & 0xff, fy & 0xff, area, K{});
}
template <template <class, bool, bool> class R, class K, bool FX, bool FY>
void SubEntryOpacity(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, int16_t fx, int16_t fy, uint8_t a,
                     const ORect* area) {
  R<K, FX, FY>::Run(t, s, x, y, fx & 0xff, fy & 0xff, area, K{a});
}

template <template <class, bool, bool> class R, class Masked, class MaskedAlpha, class Shadow, class LightAlpha>
SubpixelTable MakeSubpixelTable() {
  SubpixelTable t{};
#define LD_SUB_ENTRY(field, Sig, K)      \
  t.field[0] = &Sig<R, K, false, false>; \
  t.field[1] = &Sig<R, K, true, false>;  \
  t.field[2] = &Sig<R, K, false, true>;  \
  t.field[3] = &Sig<R, K, true, true>;
  LD_SUB_ENTRY(masked, SubEntryPlain, Masked)
  LD_SUB_ENTRY(shadow, SubEntryPlain, Shadow)
  LD_SUB_ENTRY(maskedAlpha, SubEntryOpacity, MaskedAlpha)
  LD_SUB_ENTRY(lightAlpha, SubEntryOpacity, LightAlpha)
#undef LD_SUB_ENTRY
  return t;
}

// The portable table, and the wider ones (null where the build has none).
const BlitTable& PortableTable();
const BlitTable* Avx2Table();
const BlitTable* Avx512VbmiTable();
const SubpixelTable& PortableSubpixelTable();
const SubpixelTable* Avx2SubpixelTable();
// The tables of the path in use (the best one until a path is picked).
const BlitTable& ActiveTable();
const SubpixelTable& ActiveSubpixelTable();

}  // namespace blit
