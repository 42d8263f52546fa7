/*
 * Gives the engine's clip-drawing calls bodies that draw nothing.
 */
#include "engine/OEngine.h"
void OEngine::DrawClip(OClip&) {}
void OEngine::DrawSubPixelClip(OClip&) {}
void OEngine::DrawSelf(OClip&) {}
