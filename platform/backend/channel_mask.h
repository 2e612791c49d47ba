// Channel masks, as BMP bit fields, GLX formats and X visuals give a colour
// channel's place in a pixel.
#pragma once

#include <cstdint>

namespace platform {

// The position of the mask's lowest set bit: how far the channel's value is
// shifted up in the pixel. 0 for an empty mask.
constexpr int channel_shift(uint64_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  return shift;
}
static_assert(channel_shift(0xFF0000) == 16 && channel_shift(0x7C00) == 10 &&
                  channel_shift(1) == 0 && channel_shift(0) == 0,
              "channel_shift");

}  // namespace platform
