#include "platform/x11/x11_window_icon.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::x11 {

// Width, height and 0xAARRGGBB pixels of each picture, made at build time
// from the launcher's icon (window_icon_pixels.cpp in the build tree).
extern const uint32_t kWindowIcon[];
extern const size_t kWindowIconLength;

void write_window_icon(X11Connection* c, Window window) {
  // A property of format 32 is handed to Xlib as longs, whatever their size.
  const std::vector<long> cardinals(kWindowIcon, kWindowIcon + kWindowIconLength);
  XChangeProperty(c->display, window, c->net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(cardinals.data()),
                  static_cast<int>(cardinals.size()));
}

}  // namespace platform::x11
