/*
 * Reset assigns a freshly default-constructed record, so every member returns to its initializer.
 */
#include "game/GLevelRecord.h"

void GLevelRecord::Reset() { *this = GLevelRecord(); }
