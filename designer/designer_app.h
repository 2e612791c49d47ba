// The shell-designer program: its command line, its window on the
// framework (status bar, frame-rate title), and its frame loop: messages to
// the panel or the view, live reload, the recovery file, the scene, the
// panel, the questions before closing or overwriting.
#pragma once

#include <string>

namespace designer {

struct Options {
  std::string file;             // "" for a new copy of the shipped gallery
  std::string textures = ".";  // the texture folder
  // Set by --textures; without it the current folder, or the installed data
  // folder when the current one holds none of the gallery's textures.
  bool textures_given = false;
  // The folder of preset shell files; "" for the texture folder's
  // galleries/ (as installed) or ../galleries (as in the source tree),
  // whichever there is.
  std::string presets;
  bool help = false;
  bool version = false;
};

extern const char* const USAGE;

// Reads the command line (argv[0] is the program). False with a one-line
// reason (without the program's name) for a bad argument.
bool parse_arguments(int argc, const char* const* argv, Options& options, std::string& error);

// Runs the program; answers the exit status (2 when FILE cannot be read,
// 128 + the signal's number when a stop signal ended it: see
// base/signals.h).
int run_designer(const Options& options);

}  // namespace designer
