// A pattern's values as colours: a ramp of two to four stops (#rrggbb),
// evenly spaced from the low end of a value range to the high end, blended
// linearly between stops, to RGB bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shells/pattern/pattern_engine.h"

namespace shell_pattern {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
};

inline constexpr int kMinRampStops = 2;
inline constexpr int kMaxRampStops = 4;

struct Ramp {
  Colour stops[kMaxRampStops];
  int count = 0;
};

// "#rrggbb", either case; false for anything else.
bool parse_colour(std::string_view text, Colour& out);
// Two to four stops; on failure `error` names the stop that is wrong and
// `out` is untouched.
bool parse_ramp(const std::vector<std::string>& stops, Ramp& out, std::string& error);

// The smallest and largest value of a pattern (0 and 0 for an empty one).
void value_range(const Pattern& pattern, float& low, float& high);

// rows * cells * 3 bytes (R, G, B), row after row. Value v sits at
// t = (v - low) / (high - low) along the ramp, held to [0, 1]; every value
// takes the first stop when high <= low.
std::vector<std::uint8_t> colour_pattern(const Pattern& pattern, const Ramp& ramp, float low,
                                         float high);
// The same over the pattern's own range.
std::vector<std::uint8_t> colour_pattern(const Pattern& pattern, const Ramp& ramp);

}  // namespace shell_pattern
