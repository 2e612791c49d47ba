// The screen, or one window, as the X server holds it: read with xwd and
// converted by netpbm, for tests that check what was drawn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

// RGB bytes, rows top first; empty when the grab failed.
struct Screen {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  // The root window, or the window with X id `window` ("0x..." or decimal).
  static Screen grab(const std::string& window = "") {
    Screen s;
    const std::string source = window.empty() ? "-root" : "-id " + window;
    FILE* p = popen(("xwd " + source + " -silent | xwdtopnm 2>/dev/null").c_str(), "r");
    if (!p) return s;
    int maxval = 0;
    if (std::fscanf(p, "P6 %d %d %d", &s.width, &s.height, &maxval) == 3 && maxval == 255 &&
        s.width > 0 && s.height > 0) {
      std::fgetc(p);
      s.rgb.resize(size_t(s.width) * s.height * 3);
      if (std::fread(s.rgb.data(), 1, s.rgb.size(), p) != s.rgb.size()) s.rgb.clear();
    }
    pclose(p);
    if (s.rgb.empty()) s.width = s.height = 0;
    return s;
  }
  bool valid() const { return !rgb.empty(); }
  // The pixel at (x, y), null outside.
  const unsigned char* at(int x, int y) const {
    if (rgb.empty() || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return &rgb[(size_t(y) * width + x) * 3];
  }
  // 0xRRGGBB at (x, y); 0xFFFFFFFF outside.
  uint32_t colour(int x, int y) const {
    const unsigned char* p = at(x, y);
    return p ? (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2] : 0xFFFFFFFFu;
  }
};

// A pixel for a failure message.
inline std::string describe(const unsigned char* p) {
  if (!p) return "outside the screen";
  return "rgb " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

}  // namespace test_support
