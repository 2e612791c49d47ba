// Includes a header platform_windows keeps to itself, from a target that
// links only its public side: it must not compile.
#include "platform/windows/tick_source.h"
