// shell-designer [--textures DIR] [--presets DIR] [FILE.toml]
#include <cstdio>
#include <string>

#include "designer/designer_app.h"
#include "base/signals.h"
#include "framework/window/module_init.h"
#include "platform/x11/x11_backend.h"

int main(int argc, char** argv) {
  // Before any thread exists, so that every thread inherits the mask: the
  // frame loop takes these signals and ends the program without losing
  // anything.
  signals::block_termination_signals();
  framework::initialise_module(platform::x11::x11_window_backend());
  designer::Options options;
  std::string error;
  if (!designer::parse_arguments(argc, argv, options, error)) {
    std::fprintf(stderr, "shell-designer: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(designer::USAGE, stdout);
    return 0;
  }
  if (options.version) {
    std::fputs("shell-designer " SHELL_GALLERY_VERSION "\n", stdout);
    return 0;
  }
  return designer::run_designer(options);
}
