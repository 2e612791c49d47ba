/*
 * Draws the shell gallery offscreen into a PNG file. parse_arguments turns the command line into
 * Options. render then loads the shells, hands the selected draws and textures to the gallery
 * scene, draws one frame through the program's own start-up and reads it back as RGB. It writes
 * the picture through a staged file batch. Both the output path and the texture folder are
 * resolved before render changes the working directory to the texture folder, because both may be
 * relative to the starting directory.
 */
#include "tools/shell_render.h"

#include <GL/gl.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gallery/gallery_scene.h"
#include "gallery/gallery_start.h"
#include "framework/render/textures.h"
#include "framework/render/window_size.h"
#include "framework/window/module_init.h"
#include "framework/window/window_lifecycle.h"
#include "platform/egl/egl_backend.h"
#include "shells/file/shell_file.h"
#include "base/atomic_file.h"
#include "base/png_file.h"

namespace shell_render {

// Printed as it stands for --help, so the options listed here must match the names that
// parse_arguments accepts.
const char* const USAGE =
    "usage: shell-render [--size WxH] [--xrot DEG] [--yrot DEG] [--depth D]\n"
    "                    [--gallery FILE] [--shell N|NAME] [--textures DIR] OUTPUT.png\n"
    "Draws the shell gallery offscreen (no display needed) and writes it as a PNG.\n"
    "  --size WxH      picture size in pixels (default 800x600, at most 16384 a side)\n"
    "  --xrot DEG      view turned about X, degrees (default 0)\n"
    "  --yrot DEG      view turned about Y, degrees (default 0)\n"
    "  --depth D       view moved away by D scene units (default 0; negative: nearer)\n"
    "  --gallery FILE  draw the shells of a shell file (default: the built-in\n"
    "                  gallery); see docs/shell-files.md\n"
    "  --shell N|NAME  draw only draw N of the gallery, or both surfaces of the shell\n"
    "                  named NAME (default: every shell)\n"
    "  --textures DIR  folder holding the shell textures (default: here)\n"
    "  --help          this text\n"
    "  --version       the program's name and version\n";

namespace {

// render reports every problem through this, so each line starts with the program's name, as the
// header promises.
void say(const std::string& line) {
  std::fprintf(stderr, "shell-render: %s\n", line.c_str());
  std::fflush(stderr);
}

// Only plain decimal digits are accepted, with no sign or spaces. Nine digits at most keep the
// running value inside a long until the range check: "0800" gives 800, "" and "12a" fail, and
// "16385" fails against kMaxSide.
bool parse_side(const char* text, const char* end, int* side) {
  if (text == end || end - text > 9) return false;
  long value = 0;
  for (const char* c = text; c != end; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
  }
  if (value < 1 || value > kMaxSide) return false;
  *side = static_cast<int>(value);
  return true;
}

// The text is split at the first lowercase 'x'. "800x600" gives 800 and 600. "800X600" fails, and
// so does "8x6x4", because its height part "6x4" holds a non-digit.
bool parse_size(const std::string& text, int* width, int* height) {
  const char* s = text.c_str();
  const char* x = std::strchr(s, 'x');
  if (x == nullptr) return false;
  return parse_side(s, x, width) && parse_side(x + 1, s + text.size(), height);
}

// Leading whitespace is refused here because strtof would skip it. The number must use all of the
// text, must not set ERANGE and must be finite. So "-45" and "2.5" pass, while "inf", "nan" and
// "1e40" fail.
bool parse_number(const std::string& text, float* value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// The absolute path of an existing folder; false with the reason.
bool real_folder(const std::string& folder, std::string* absolute, std::string* why) {
  // realpath resolves relative parts against the current working directory, so the result depends
  // on being called before render's chdir.
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat st;
  // realpath also succeeds for plain files, so the folder test is separate; a file gets ENOTDIR's
  // message.
  if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
    *why = std::strerror(ENOTDIR);
    return false;
  }
  *absolute = resolved;
  return true;
}

// Writes the picture, rows given bottom first as OpenGL reads them, to `path`
// through a temporary file in the same folder, renamed over the target only
// once it is complete and on disk. False with the system's reason.
bool write_png_atomically(const std::string& path, int width, int height,
                          const std::vector<unsigned char>& rgb, std::string* why) {
  std::vector<uint8_t> png;
  // An encoding failure is reported with ENOMEM's message.
  if (!tool_files::encode_png(rgb.data(), width, height, 3, picture_png_settings(), png)) {
    *why = std::strerror(ENOMEM);
    return false;
  }
  tool_files::FileBatch file;
  std::string error;
  // commit runs only after stage succeeded. On either failure the reason shown comes from the
  // batch's reason(), not from `error`.
  if (!file.stage(path, png.data(), png.size(), error) || !file.commit(error)) {
    *why = file.reason();
    return false;
  }
  return true;
}

// Says which textures the gallery will miss (it draws those shells
// untextured, as the program does).
void warn_about_textures(const std::string& folder, const std::vector<shells::GalleryTexture>& textures) {
  // A texture counts as usable when GETBMPDEPTH gives 24 or 32. Otherwise stat tells a missing
  // file from one that exists but cannot be used. The names are relative, so this must run after
  // the chdir into the texture folder.
  for (const shells::GalleryTexture& t : textures) {
    const int depth = GETBMPDEPTH(t.file);
    if (depth == 24 || depth == 32) continue;
    struct stat st;
    const bool exists = stat(t.file, &st) == 0;
    say(std::string("warning: ") + (exists ? "cannot use " : "no ") + "texture " + t.file +
        " in " + folder +
        (exists ? " (not a readable 24- or 32-bit BMP image)" : "") +
        "; the shells that use it are drawn untextured");
  }
}

}  // namespace

tool_files::PngSettings picture_png_settings() {
  // A light deflate over the Sub filter: the pictures are mostly flat black
  // and grey, so this costs a few percent in size and saves most of the
  // encoding time of the default settings.
  tool_files::PngSettings settings;
  settings.compression_level = 3;
  settings.filter = tool_files::PngFilter::sub;
  settings.rows = tool_files::RowOrder::bottom_first;
  return settings;
}

// All parsing goes into a local Options, which is copied out only on success, so `options` is left
// untouched on any error.
bool parse_arguments(int argc, const char* const* argv, Options* options, std::string* error) {
  Options o;
  bool have_output = false;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!options_done && arg == "--") {
      options_done = true;
      continue;
    }
    // After "--", a lone "-" or any word not starting with '-' is the output name. A second such
    // argument is an error.
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      if (have_output) {
        *error = "more than one output file given ('" + o.output + "' and '" + arg + "')";
        return false;
      }
      o.output = arg;
      have_output = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    // "--name value" or "--name=value".
    std::string name = arg, value;
    // Only the first '=' splits, so "--shell=a=b" gives the value "a=b". The name is checked
    // before any value is taken, so an unknown option never swallows the next argument.
    const size_t equals = arg.find('=');
    if (equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name != "--size" && name != "--xrot" && name != "--yrot" && name != "--depth" &&
        name != "--textures" && name != "--gallery" && name != "--shell") {
      *error = "unknown option '" + name + "' (see --help)";
      return false;
    }
    // Without '=', the next argument is the value even when it starts with '-', as in "--depth
    // -3".
    if (equals == std::string::npos) {
      if (i + 1 >= argc) {
        *error = name + " needs a value (see --help)";
        return false;
      }
      value = argv[++i];
    }
    if (name == "--size") {
      if (!parse_size(value, &o.width, &o.height)) {
        *error = "bad size '" + value + "': give WIDTHxHEIGHT, each 1 to " +
                 std::to_string(kMaxSide) + ", e.g. 800x600";
        return false;
      }
    } else if (name == "--gallery") {
      if (value.empty()) {
        *error = "--gallery needs a shell file";
        return false;
      }
      o.gallery = value;
    } else if (name == "--shell") {
      // Any text is accepted here, even an empty one; select_draws judges it in render.
      o.shell = value;
      o.have_shell = true;
    } else if (name == "--textures") {
      if (value.empty()) {
        *error = "--textures needs a folder";
        return false;
      }
      o.textures = value;
      o.textures_given = true;
    } else {
      // The only names left here are --xrot, --yrot and --depth, because of the check above.
      float* target = name == "--xrot" ? &o.xrot : name == "--yrot" ? &o.yrot : &o.depth;
      if (!parse_number(value, target)) {
        *error = "bad " + name + " '" + value + "': not a finite number";
        return false;
      }
    }
  }
  // --help and --version need no output, so the output checks are skipped for them.
  if (!o.help && !o.version && !have_output) {
    *error = "no output file given (see --help)";
    return false;
  }
  if (!o.help && !o.version && (o.output.back() == '/' || tool_files::name_of(o.output) == "." ||
                  tool_files::name_of(o.output) == "..")) {
    *error = "output '" + o.output + "' names a folder, not a file";
    return false;
  }
  *options = o;
  return true;
}

// Returns 2 for a bad shell file or --shell value, 1 for every other failure, and 0 once the file
// is written.
int render(const Options& options, const jobs::Cancel* cancel) {
  // The shells, read before the working directory changes: a shell file's
  // problem is one line, FILE:LINE:COLUMN: what is wrong.
  shell_file::Gallery shells_to_draw;
  shell_file::LoadError load_error;
  if (!shell_file::load_gallery_or_builtin(options.gallery, shells_to_draw, load_error)) {
    std::fprintf(stderr, "%s\n", load_error.text().c_str());
    return 2;
  }
  // The draw list starts with every draw; select_draws narrows it only when --shell was given.
  shell_file::DrawList list = shell_file::to_draw_list(shells_to_draw);
  std::string selection_error;
  if (options.have_shell &&
      !shell_file::select_draws(shells_to_draw, options.shell, list, selection_error)) {
    say("--shell " + selection_error);
    return 2;
  }
  std::vector<shells::GalleryTexture> textures_to_load;
  // Each entry points into a string held by list.textures, so list must stay alive while
  // textures_to_load is used; both last to the end of render, past the drawn frame.
  for (const shell_file::TextureFile& t : list.textures)
    textures_to_load.push_back(shells::GalleryTexture{t.file.c_str(), t.slot});
  gallery::set_scene_shells(list.draws.data(), int(list.draws.size()));
  gallery::set_scene_textures(textures_to_load.data(), int(textures_to_load.size()));

  // Where the picture goes: an existing, writable folder, resolved before the
  // working directory changes to the textures'.
  const std::string out_folder = tool_files::folder_of(options.output);
  std::string folder, why;
  if (!real_folder(out_folder, &folder, &why)) {
    say("cannot write into folder '" + out_folder + "': " + why);
    return 1;
  }
  // Creating a file in a folder needs both write and search permission on that folder.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    say("cannot write into folder '" + out_folder + "': " + std::strerror(errno));
    return 1;
  }
  // This avoids a doubled slash at the root: "/" and "a.png" give "/a.png".
  const std::string output =
      (folder == "/" ? "" : folder) + "/" + tool_files::name_of(options.output);
  struct stat st;
  // A missing target is fine, but an existing folder at that path is refused.
  if (stat(output.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    say("output '" + options.output + "' is a folder");
    return 1;
  }

  // The program reads its textures from the working directory.
  std::string textures;
  // `why` is still empty here unless this real_folder call failed, so a failing chdir reports
  // errno instead.
  if (!real_folder(options.textures, &textures, &why) || chdir(textures.c_str()) != 0) {
    say("cannot use texture folder '" + options.textures + "': " +
        (why.empty() ? std::strerror(errno) : why));
    return 1;
  }
  // The folder is named as the user gave it, and the file names resolve inside it after the chdir.
  warn_about_textures(options.textures, textures_to_load);

  // The program's start-up: module initialisation on the offscreen display
  // (which also makes arithmetic yield infinities instead of trapping), then
  // the window (full screen: exactly the picture), projection, render state,
  // light and textures.
  platform::egl::EglOffscreenBackend& backend = platform::egl::egl_offscreen_backend();
  framework::initialise_module(backend);
  backend.set_screen_size(options.width, options.height);
  if (!backend.available(&why)) {
    say("offscreen OpenGL is not available: " + why);
    return 1;
  }
  gallery::start_gallery(true);
  gallery::draw_frame_at(options.xrot, options.yrot, options.depth);

  // The size is captured before DELETEOGLWINDOW, together with the read-back, and this size, not
  // options.width and options.height, is used for encoding.
  const int width = WIDTH, height = HEIGHT;
  std::vector<unsigned char> rgb;
  const bool drawn = gallery::read_frame_rgb(rgb);
  // The window is deleted before `drawn` is checked, so both paths close it.
  DELETEOGLWINDOW();
  if (!drawn) {
    say("the picture could not be read back from OpenGL");
    return 1;
  }

  // A signal that arrived while drawing: nothing is written.
  if (cancel && cancel->requested()) {
    say("interrupted: nothing written");
    return 1;
  }
  if (!write_png_atomically(output, width, height, rgb, &why)) {
    say("cannot write '" + options.output + "': " + why);
    return 1;
  }
  return 0;
}

}  // namespace shell_render
