// Colour ramps over a pattern's values.
#include "shells/pattern/pattern_colours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell_pattern::Colour;
using shell_pattern::Pattern;
using shell_pattern::Ramp;

TEST(PatternColours, ParsesOnlyHashAndSixHexDigits) {
  Colour c;
  ASSERT_TRUE(shell_pattern::parse_colour("#0a7FfE", c));
  EXPECT_EQ(c.r, 0x0a);
  EXPECT_EQ(c.g, 0x7f);
  EXPECT_EQ(c.b, 0xfe);
  for (const char* bad :
       {"", "#", "0a7ffe", "#0a7ff", "#0a7ffe0", "#0a7ffg", " #0a7ffe", "#-a7ffe"})
    EXPECT_FALSE(shell_pattern::parse_colour(bad, c)) << '"' << bad << '"';
}

TEST(PatternColours, RampHasTwoToFourStops) {
  Ramp ramp;
  std::string error;
  EXPECT_TRUE(shell_pattern::parse_ramp({"#000000", "#ffffff"}, ramp, error));
  EXPECT_EQ(ramp.count, 2);
  EXPECT_TRUE(shell_pattern::parse_ramp({"#000000", "#111111", "#222222", "#ffffff"}, ramp, error));
  EXPECT_EQ(ramp.count, 4);

  const Ramp before = ramp;
  EXPECT_FALSE(shell_pattern::parse_ramp({"#000000"}, ramp, error));
  EXPECT_NE(error.find("not 1"), std::string::npos) << error;
  EXPECT_FALSE(shell_pattern::parse_ramp({"#0", "#1", "#2", "#3", "#4"}, ramp, error));
  EXPECT_NE(error.find("not 5"), std::string::npos) << error;
  EXPECT_FALSE(shell_pattern::parse_ramp({"#000000", "#ffffff", "white"}, ramp, error));
  EXPECT_NE(error.find("stop 3 \"white\""), std::string::npos) << error;
  EXPECT_EQ(ramp.count, before.count);
}

// Stops evenly spaced over the range, linear in between, held at the ends.
TEST(PatternColours, ValuesMapAlongTheRamp) {
  Ramp ramp;
  std::string error;
  ASSERT_TRUE(shell_pattern::parse_ramp({"#000000", "#ff8000", "#ffffff"}, ramp, error));
  Pattern p;
  p.cells = 7;
  p.rows = 1;
  p.values = {2, 4, 3, 3.5f, 1, 6, 2.5f};  // range 2..4 given; 1 and 6 outside it
  const std::vector<std::uint8_t> rgb = shell_pattern::colour_pattern(p, ramp, 2, 4);
  // clang-format off
  const std::vector<std::uint8_t> want = {
      0,   0,   0,    // low end: first stop
      255, 255, 255,  // high end: last stop
      255, 128, 0,    // middle: middle stop
      255, 192, 128,  // between the last two: 0x80 + 0x7f / 2 rounds to 192
      0,   0,   0,    // below the range
      255, 255, 255,  // above it
      128, 64,  0,    // between the first two
  };
  // clang-format on
  EXPECT_EQ(rgb, want);

  // Over the pattern's own range 1..6; a flat pattern takes the first stop.
  float low, high;
  shell_pattern::value_range(p, low, high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 6);
  EXPECT_EQ(shell_pattern::colour_pattern(p, ramp), shell_pattern::colour_pattern(p, ramp, 1, 6));
  p.values.assign(7, 5.0f);
  EXPECT_EQ(shell_pattern::colour_pattern(p, ramp), std::vector<std::uint8_t>(21, 0));
}

}  // namespace
