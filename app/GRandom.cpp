/*
 * Seeds the default-built generator from the platform's millisecond tick count.
 */
#include "app/GRandom.h"

#include "platform/Platform.h"

GRandom::GRandom() : state_(platform::TickCountMs()) {}
