#pragma once
// The old controls' font picture "ArialBlack20": glyph table in the first row of
// its plane, glyph masks below.
class StoreWriter;

void AddOldFontPicture(StoreWriter& store);
