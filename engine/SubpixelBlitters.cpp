/*
 * Builds the portable table of sub-pixel blitters and defines the public entry points, each
 * calling through the table ActiveSubpixelTable returns. A portable routine computes the block
 * weights once per call; SubWalk then places and clips the block and hands each target row to
 * PixelRow.
 */
#include "engine/SubpixelBlitters.h"

#include "engine/BlitTable.h"
#include "engine/SubpixelCore.h"

namespace blit {

namespace {

template <class K, bool FX, bool FY>
struct PortableSubRoutine {
  static void Run(OBitmap& t, const OBitmap& s, int x, int y, int fx, int fy, const ORect* area, const K& kind) {
    // Example: fx 64, fy 0 give w00 0, w10 0, w01 16384, w11 49152, summing to 65536.
    const sub::Weights weights(fx, fy);
    sub::SubWalk<K, FX, FY>(t, s, x, y, area, [&](uint8_t* d, const sub::SubRow& row) {
      // The step matches SubWalk's kDc, so under FlipX a pixel's neighbour is the source column to
      // its left; from 0 starts at the row's first pixel.
      sub::PixelRow<K, FX ? -1 : 1>(kind, weights, d, row, 0);
    });
  }
};

}  // namespace

const SubpixelTable& PortableSubpixelTable() {
  // A function-local static, built once on first use.
  static const SubpixelTable table =
      MakeSubpixelTable<PortableSubRoutine, sub::SubMasked, sub::SubMaskedAlpha, sub::SubShadow, sub::SubLightAlpha>();
  return table;
}

}  // namespace blit

// The public routines go through the chosen table.
#define LD_SUBPIXEL_PUBLIC(Name, field, PARAMS, ARGS)                                                        \
  void Name PARAMS { blit::ActiveSubpixelTable().field[0] ARGS; }                                          \
  void Name##FlipX PARAMS { blit::ActiveSubpixelTable().field[1] ARGS; }                                   \
  void Name##FlipY PARAMS { blit::ActiveSubpixelTable().field[2] ARGS; }                                   \
  void Name##FlipXY PARAMS { blit::ActiveSubpixelTable().field[3] ARGS; }

#define LD_SUB_PLAIN \
  (OBitmap & target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy, const ORect* area)
#define LD_SUB_PLAIN_ARGS (target, source, x, y, fx, fy, area)
#define LD_SUB_OPACITY                                                                                      \
  (OBitmap & target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy, uint8_t opacity, \
   const ORect* area)
#define LD_SUB_OPACITY_ARGS (target, source, x, y, fx, fy, opacity, area)

// Each use makes four functions: index 0 unflipped, 1 FlipX, 2 FlipY, 3 FlipXY.
LD_SUBPIXEL_PUBLIC(BlitSubpixelMasked, masked, LD_SUB_PLAIN, LD_SUB_PLAIN_ARGS)
LD_SUBPIXEL_PUBLIC(BlitSubpixelMaskedAlpha, maskedAlpha, LD_SUB_OPACITY, LD_SUB_OPACITY_ARGS)
LD_SUBPIXEL_PUBLIC(BlitSubpixelShadow, shadow, LD_SUB_PLAIN, LD_SUB_PLAIN_ARGS)
LD_SUBPIXEL_PUBLIC(BlitSubpixelLightAlpha, lightAlpha, LD_SUB_OPACITY, LD_SUB_OPACITY_ARGS)
