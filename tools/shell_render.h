// shell-render: draws the gallery offscreen, with no display at all, through
// the program's own start-up and frame, and writes the picture as a PNG file.
#pragma once

#include <string>

#include "base/job.h"
#include "base/png_file.h"

namespace shell_render {

struct Options {
  int width = 800, height = 600;
  // The mouse view the frame is drawn at (XROT, YROT, DEPTH).
  float xrot = 0, yrot = 0, depth = 0;
  // Where the textures are read from.
  std::string textures = ".";
  // A shell file to draw instead of the built-in gallery ("" for that), and
  // which shells to draw: a draw number or a shell's name ("" for all).
  std::string gallery;
  std::string shell;
  bool have_shell = false;
  bool textures_given = false;  // --textures was on the command line
  std::string output;
  bool help = false, version = false;
};

// The largest side of a picture, in pixels.
inline constexpr int kMaxSide = 16384;

extern const char* const USAGE;

// How the picture is encoded: rows bottom first as OpenGL reads them back, a
// light deflate over the Sub filter.
tool_files::PngSettings picture_png_settings();

// Reads the command line (argv[0] is the program). False on a bad argument,
// with the reason, one line without the program's name, in `error`.
bool parse_arguments(int argc, const char* const* argv, Options* options, std::string* error);

// Draws the picture and writes it. Problems go to standard error, one line
// each, starting with "shell-render: "; the result is the exit status (0 when
// the file was written). The output is replaced atomically: on failure no
// file is left behind and an older one stays as it was. Changes the working
// directory to the texture folder. Once per process: the window framework
// opens its window only once. A `cancel` requested before the picture is
// written (a signal, in the program) leaves no file and answers 1.
int render(const Options& options, const jobs::Cancel* cancel = nullptr);

}  // namespace shell_render
