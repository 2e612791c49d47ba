// shell-export: writes the shell gallery, or one of its draws, as a glTF 2.0
// binary file or as OBJ with its materials and textures. See --help.
#include <cstdio>

#include "tools/export/export_command.h"

int main(int argc, char** argv) {
  return shell_export::run_export_command(argc - 1, argv + 1, stdout, stderr);
}
