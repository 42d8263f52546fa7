#pragma once
// A growable array of 16-bit values: appending to a full array doubles it,
// 256 at the first growth.
#include <cstdint>

#include "app/OVArrayEx.h"

using OWordArray = OVArrayEx<int16_t>;
