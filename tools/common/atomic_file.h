// The atomic file writer lives with the shell-file library, which saves
// galleries through it; the tools include it by this name too.
#pragma once

#include "shells/file/atomic_file.h"
