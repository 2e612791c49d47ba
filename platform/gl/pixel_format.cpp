/*
 * Picks the backend pixel format that best fits a request. usable drops candidates with the wrong
 * pixel type, or without window drawing or OpenGL support when the request asks for them. rank
 * turns each remaining candidate into a 17-number key, and choose_pixel_format keeps the candidate
 * with the smallest key.
 */
#include "platform/gl/pixel_format.h"

#include <algorithm>
#include <array>

namespace {

// Both clamp at zero. Asking for 24 colour bits from a 16-bit format gives a shortfall of 8 and a
// surplus of 0; from a 32-bit format, a shortfall of 0 and a surplus of 8.
int shortfall(int wanted, int have) { return std::max(0, wanted - have); }
int surplus(int wanted, int have) { return std::max(0, have - wanted); }
bool has(DWORD flags, DWORD bit) { return (flags & bit) != 0; }

using Key = std::array<int, 17>;

// std::array compares element by element, so an earlier entry outweighs all later ones together. A
// candidate with the wrong buffering loses to one with the right buffering even if that one lacks
// a requested depth buffer. Booleans count as 0 or 1.
Key rank(const platform::PixelFormatCandidate& c, const PIXELFORMATDESCRIPTOR& r) {
  const PIXELFORMATDESCRIPTOR& p = c.pfd;
  const bool want_double = has(r.dwFlags, PFD_DOUBLEBUFFER);
  const bool want_stereo = has(r.dwFlags, PFD_STEREO);
  return Key{
      want_double != has(p.dwFlags, PFD_DOUBLEBUFFER),
      r.cDepthBits > 0 && p.cDepthBits == 0,
      c.slow,
      !c.native_visual,
      shortfall(r.cColorBits, p.cColorBits),
      r.cAlphaBits > 0 && p.cAlphaBits == 0,
      r.cStencilBits > 0 && p.cStencilBits == 0,
      r.cAccumBits > 0 && p.cAccumBits == 0,
      shortfall(r.cAlphaBits, p.cAlphaBits),
      shortfall(r.cDepthBits, p.cDepthBits),
      shortfall(r.cStencilBits, p.cStencilBits),
      shortfall(r.cAccumBits, p.cAccumBits),
      want_stereo != has(p.dwFlags, PFD_STEREO),
      shortfall(r.cAuxBuffers, p.cAuxBuffers),
      surplus(r.cColorBits, p.cColorBits) + surplus(r.cAlphaBits, p.cAlphaBits) +
          surplus(r.cDepthBits, p.cDepthBits) + surplus(r.cStencilBits, p.cStencilBits),
      surplus(r.cAccumBits, p.cAccumBits),
      surplus(r.cAuxBuffers, p.cAuxBuffers),
  };
}

// These are the only hard requirements; everything else only affects the ranking.
bool usable(const platform::PixelFormatCandidate& c, const PIXELFORMATDESCRIPTOR& r) {
  const PIXELFORMATDESCRIPTOR& p = c.pfd;
  if (p.iPixelType != r.iPixelType) return false;
  if (has(r.dwFlags, PFD_DRAW_TO_WINDOW) && !has(p.dwFlags, PFD_DRAW_TO_WINDOW)) return false;
  if (has(r.dwFlags, PFD_SUPPORT_OPENGL) && !has(p.dwFlags, PFD_SUPPORT_OPENGL)) return false;
  return true;
}

}  // namespace

int platform::choose_pixel_format(const std::vector<platform::PixelFormatCandidate>& candidates,
                        const PIXELFORMATDESCRIPTOR& request) {
  // A best of 0 means nothing usable has been seen yet. The strict < keeps the earliest candidate
  // among equal keys.
  int best = 0;
  Key best_key{};
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!usable(candidates[i], request)) continue;
    const Key key = rank(candidates[i], request);
    if (best == 0 || key < best_key) {
      // The stored index is one more than the vector index, so that 0 stays free to mean no usable
      // format.
      best = static_cast<int>(i) + 1;
      best_key = key;
    }
  }
  return best;
}
