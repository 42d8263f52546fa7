#pragma once
// Where the engine meets the bitmap store.
#include <cstdint>

class OBitmap;
class OGraphicsResources;

// The store's picture at a global index, or null when the index names none.
OBitmap* PictureAt(const OGraphicsResources* resources, int32_t index);

// Gives the main window its built-in font (an OSysFont) and makes the full
// rectangle follow its client size. Called once at start-up, before the main
// window is made.
void InstallEngineWindowLinks();

// A 5-6-5 pixel value widened to 0x00RRGGBB.
uint32_t Colour565To888(uint32_t value);
