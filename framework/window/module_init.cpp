/*
 * Installs the chosen backend first, then disables trapping for every floating-point exception.
 */
#include "framework/window/module_init.h"

#include <cfenv>

void framework::initialise_module(platform::WindowBackend& backend) {
  platform::set_window_backend(&backend);
  fedisableexcept(FE_ALL_EXCEPT);
}
