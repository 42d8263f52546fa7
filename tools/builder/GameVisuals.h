#pragma once
// The board's pictures: cells, arrows, glows and every cube kind in the six
// colours, appended to the GAME store after its first pictures so that their
// indexes stay where they were.
class StoreWriter;

void AddGameVisualPictures(StoreWriter& store);
