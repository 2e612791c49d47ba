// shell-export: writes the shell gallery, or one of its draws, as a glTF 2.0
// binary file or as OBJ with its materials and textures. See --help.
#include <cstdio>

#include "base/signals.h"
#include "tools/export/export_command.h"

int main(int argc, char** argv) {
  // Before any thread exists (the solid's workers): a signal becomes the
  // job's cancel, which leaves no file and every older file whole.
  signals::block_termination_signals();
  jobs::Cancel cancel;
  signals::SignalWatch watch([&](int) { cancel.request(); });
  const int status = shell_export::run_export_command(argc - 1, argv + 1, stdout, stderr, &cancel);
  return watch.received() && status != 0 ? signals::exit_status_for(watch.received()) : status;
}
