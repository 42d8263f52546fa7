#pragma once
// The board's pictures: cells, arrows, glows and every cube kind in the six
// colours, appended to the GAME store after its first pictures so that their
// indexes stay where they were.
class StoreWriter;

void AddGameVisualPictures(StoreWriter& store);
// The micro-help window's pictures ("HELP_GENERIC" ... "HELP_HOLE", "LBL_HINT"):
// each object as the board draws it, twice its size, with its alpha mask; the
// frames of an animated one follow each other.
void AddHelpPictures(StoreWriter& store);
