// The shell-export command: arguments, the export, its messages.
#pragma once

#include <cstdio>

#include "base/job.h"

namespace shell_export {

// Runs the command with the given arguments (without the program name).
// Help goes to `out`; warnings and the one line of a failure to `err`.
// Returns the exit status: 0 done, 1 the export failed or was cancelled
// through `cancel` (no file written, older files whole), 2 bad arguments.
int run_export_command(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                       const jobs::Cancel* cancel = nullptr);

}  // namespace shell_export
