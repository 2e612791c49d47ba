// The main of the test programs that run on a real X server: the X11 backend
// is selected before any test runs, as a program selects it at start-up.
#include <gtest/gtest.h>

#include "platform/x11/x11_backend.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::set_window_backend(&platform::x11::x11_window_backend());
  return RUN_ALL_TESTS();
}
