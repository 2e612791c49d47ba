// Includes the headless backend's header from a target that links
// platform_backend but not platform_headless: it must not compile.
#include "platform/backend/headless_backend.h"
