/*
 * Parses "#rrggbb" stops into a Ramp and maps each pattern value to RGB bytes on that ramp.
 * value_range supplies the default low and high ends. colour_pattern places each value along the
 * ramp and blends the two stops on either side of it, channel by channel.
 */
#include "shells/pattern/pattern_colours.h"

#include <cmath>

namespace shell_pattern {
namespace {

// Returns -1 for any character that is not a hex digit, so parse_colour can reject it.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint8_t blend(std::uint8_t from, std::uint8_t to, double f) {
  // With f in [0, 1] the result stays between from and to, so it always fits in a byte; lround
  // rounds halves away from zero.
  return std::uint8_t(std::lround(from + (double(to) - from) * f));
}

}  // namespace

bool parse_colour(std::string_view text, Colour& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  int v[6];
  for (int i = 0; i < 6; ++i)
    if ((v[i] = hex_digit(text[std::size_t(i) + 1])) < 0) return false;
  out.r = std::uint8_t(v[0] * 16 + v[1]);
  out.g = std::uint8_t(v[2] * 16 + v[3]);
  out.b = std::uint8_t(v[4] * 16 + v[5]);
  return true;
}

bool parse_ramp(const std::vector<std::string>& stops, Ramp& out, std::string& error) {
  if (stops.size() < std::size_t(kMinRampStops) || stops.size() > std::size_t(kMaxRampStops)) {
    error = "a colour ramp has " + std::to_string(kMinRampStops) + " to " +
            std::to_string(kMaxRampStops) + " stops, not " + std::to_string(stops.size());
    return false;
  }
  Ramp ramp;
  // ramp.count is incremented before the check, so the error message numbers stops from 1. The
  // ramp is built in a local and copied to out only on success.
  for (const std::string& stop : stops)
    if (!parse_colour(stop, ramp.stops[ramp.count++])) {
      error = "colour stop " + std::to_string(ramp.count) + " \"" + stop + "\" is not #rrggbb";
      return false;
    }
  out = ramp;
  return true;
}

void value_range(const Pattern& pattern, float& low, float& high) {
  low = high = 0;
  if (pattern.values.empty()) return;
  low = high = pattern.values[0];
  for (float v : pattern.values) {
    if (v < low) low = v;
    if (v > high) high = v;
  }
}

std::vector<std::uint8_t> colour_pattern(const Pattern& pattern, const Ramp& ramp, float low,
                                         float high) {
  std::vector<std::uint8_t> rgb(pattern.values.size() * 3);
  // A ramp with no stops leaves every byte 0.
  if (ramp.count < 1) return rgb;
  const int last = ramp.count - 1;
  const double span = double(high) - double(low);
  for (std::size_t i = 0; i < pattern.values.size(); ++i) {
    // For example, with three stops (last = 2) and t = 0.75: at = 1.5, k = 1, f = 0.5, which gives
    // the midpoint of stops 1 and 2.
    double t = span > 0 ? (double(pattern.values[i]) - low) / span : 0;
    if (!(t > 0)) t = 0;  // NaN too
    if (t > 1) t = 1;
    const double at = t * last;
    int k = int(at);
    // At t = 1, at equals last. k is pulled back to last - 1 and f becomes 1, so the result is
    // exactly the final stop without reading past it.
    if (k > last - 1) k = last > 0 ? last - 1 : 0;
    const double f = last > 0 ? at - k : 0;
    const Colour& c0 = ramp.stops[k];
    const Colour& c1 = ramp.stops[last > 0 ? k + 1 : k];
    rgb[3 * i] = blend(c0.r, c1.r, f);
    rgb[3 * i + 1] = blend(c0.g, c1.g, f);
    rgb[3 * i + 2] = blend(c0.b, c1.b, f);
  }
  return rgb;
}

std::vector<std::uint8_t> colour_pattern(const Pattern& pattern, const Ramp& ramp) {
  float low, high;
  value_range(pattern, low, high);
  return colour_pattern(pattern, ramp, low, high);
}

}  // namespace shell_pattern
