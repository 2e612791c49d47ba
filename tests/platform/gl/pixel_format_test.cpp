// Choosing the closest pixel format, against a table shaped like what a
// software renderer offers.

#include "platform/gl/pixel_format.h"
#include "tests/support/pixel_format_request.h"

#include <gtest/gtest.h>

namespace {

// One offered format: the buffers it has, whether it is native, whether it is slow and whether it
// is stereo. Unless given, a row is native, fast and not stereo.
struct FormatRow {
  bool double_buffer;
  int colour, alpha, depth, stencil, accum;
  bool native = true;
  bool slow = false;
  bool stereo = false;
};

// Every candidate draws to a window, supports OpenGL and is RGBA; only double buffering and stereo
// come from the row as flags.
platform::PixelFormatCandidate candidate(const FormatRow& s) {
  platform::PixelFormatCandidate c;
  c.pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  c.pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                  (s.double_buffer ? DWORD{PFD_DOUBLEBUFFER} : 0u) |
                  (s.stereo ? DWORD{PFD_STEREO} : 0u);
  c.pfd.iPixelType = PFD_TYPE_RGBA;
  c.pfd.cColorBits = static_cast<BYTE>(s.colour);
  c.pfd.cAlphaBits = static_cast<BYTE>(s.alpha);
  c.pfd.cDepthBits = static_cast<BYTE>(s.depth);
  c.pfd.cStencilBits = static_cast<BYTE>(s.stencil);
  c.pfd.cAccumBits = static_cast<BYTE>(s.accum);
  c.native_visual = s.native;
  c.slow = s.slow;
  return c;
}

// Candidates keep row order, and choose_pixel_format answers with a 1-based position: 10 is the
// last kSoftware row, and 0 means nothing fits.
std::vector<platform::PixelFormatCandidate> table(const std::vector<FormatRow>& rows) {
  std::vector<platform::PixelFormatCandidate> out;
  for (const FormatRow& s : rows) out.push_back(candidate(s));
  return out;
}

using test_support::program_pixel_format_request;
PIXELFORMATDESCRIPTOR program_request() { return program_pixel_format_request(); }

// The last three rows offer the same buffers. Row 8 is not native and row 9 is slow, so row 10 is
// the one chosen for the program's request.
const std::vector<FormatRow> kSoftware = {
    {false, 24, 0, 0, 0, 0},   {false, 24, 8, 24, 8, 0},  {true, 24, 0, 0, 0, 0},
    {true, 24, 8, 0, 0, 0},    {true, 24, 0, 16, 0, 0},   {true, 24, 0, 32, 0, 0},
    {true, 24, 8, 24, 8, 0},   {true, 24, 8, 24, 8, 64, false},
    {true, 24, 8, 24, 8, 64, true, true},  // as good, but slow
    {true, 24, 8, 24, 8, 64},
};

TEST(ChoosePixelFormat, ProgramsRequestGetsDoubleBufferedRgbaWithDepth) {
  struct Case {
    const char* name;
    std::vector<FormatRow> rows;
    int expected;
  } cases[] = {
      {"every requested buffer present, conformant, own depth", kSoftware, 10},
      {"depth without stencil loses to depth with stencil",
       {{true, 24, 8, 32, 0, 0}, {true, 24, 8, 24, 8, 0}}, 2},
      {"double buffering outranks a depth buffer",
       {{false, 24, 8, 24, 8, 64}, {true, 24, 0, 0, 0, 0}}, 2},
      {"a depth buffer outranks colour bits", {{true, 32, 8, 0, 0, 0}, {true, 16, 0, 16, 0, 0}}, 2},
      {"only single buffering on offer: still a format", {{false, 24, 0, 16, 0, 0}}, 1},
      {"stereo is taken when all else is equal",
       {{true, 24, 8, 24, 8, 0}, {true, 24, 8, 24, 8, 0, true, false, true}}, 2},
      {"nothing on offer", {}, 0},
  };
  // Each case builds its own table, so the expected number is a position in that case's rows.
  for (const Case& c : cases)
    EXPECT_EQ(platform::choose_pixel_format(table(c.rows), program_request()), c.expected)
        << c.name;
}

TEST(ChoosePixelFormat, HardRequirementsAndModestRequests) {
  // Only the required flags and 24 colour bits are asked for: no double buffer and no depth.
  PIXELFORMATDESCRIPTOR plain{};
  plain.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  plain.cColorBits = 24;
  // Single buffered and no depth asked: the plainest format fits best.
  EXPECT_EQ(platform::choose_pixel_format(table(kSoftware), plain), 1);

  PIXELFORMATDESCRIPTOR index = plain;
  index.iPixelType = PFD_TYPE_COLORINDEX;
  // Every candidate is RGBA, so a colour-index request finds none.
  EXPECT_EQ(platform::choose_pixel_format(table(kSoftware), index), 0) << "no colour-index formats";

  auto offscreen = table({{true, 24, 8, 24, 8, 0}});
  // The only row loses its draw-to-window flag; that requirement is hard, so a row that otherwise
  // matches is not chosen.
  offscreen[0].pfd.dwFlags &= ~static_cast<DWORD>(PFD_DRAW_TO_WINDOW);
  EXPECT_EQ(platform::choose_pixel_format(offscreen, program_request()), 0);
}

}  // namespace
