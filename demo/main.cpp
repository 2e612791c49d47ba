// The shell gallery program: module initialisation on the X11 display, then
// the gallery.
#include "gallery/gallery_start.h"
#include "framework/window/module_init.h"
#include "platform/x11/x11_backend.h"

int main() {
  framework::initialise_module(platform::x11::x11_window_backend());
  return gallery::run_gallery();
}
