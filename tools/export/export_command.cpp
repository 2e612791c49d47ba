/*
 * Runs the shell-export command. parse turns the arguments into an Arguments record, checking each
 * option's value as it comes and the format and texture folder at the end. run_export_command then
 * loads the gallery (a shell file or the built-in one) and narrows its draw list to --shell. It
 * hands that list either to a print job under a progress bar or to a model job. Messages go to
 * `err` with the program's name in front, while help and the print summary go to `out`. Argument
 * and loading problems end with status 2 before any job starts.
 */
#include "tools/export/export_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shells/file/shell_file.h"
#include "base/atomic_file.h"
#include "shells/gallery_shells.h"
#include "base/installed_data.h"
#include "export/model/gallery_model.h"
#include "export/model/model_job.h"
#include "export/print/print_job.h"
#include "tools/export/progress_bar.h"

namespace shell_export {

namespace {

// Printed whole by --help. The defaults it states (80, 1.2, 0.1, 0.4, the current folder) are the
// ones PrintOptions, kMinWall and Arguments set, so changing one means changing the other.
const char* const USAGE =
    "usage: shell-export [--gallery FILE] [--shell N|NAME] [--textures DIR] OUTPUT\n"
    "       shell-export [--gallery FILE] [--shell N|NAME] --print [--height MM] [--wall MM]\n"
    "                    [--detail MM] [--max-memory MB] OUTPUT\n"
    "\n"
    "Writes the shell gallery as a 3D model file, or as a solid to print.\n"
    "\n"
    "  OUTPUT          the file to write, ending in .glb (glTF 2.0 binary) or .obj\n"
    "                  (Wavefront OBJ, with an .mtl and the textures as PNG beside it);\n"
    "                  with --print, in .stl (binary STL) or .3mf\n"
    "  --gallery FILE  the shells of a shell file (default: the built-in gallery);\n"
    "                  see docs/shell-files.md\n"
    "  --shell N|NAME  only draw N of the gallery (1 to 19 in the built-in one: each\n"
    "                  shell is drawn once, or twice with its inner surface), or both\n"
    "                  surfaces of the shell named NAME (default: every shell with\n"
    "                  the floor)\n"
    "  --textures DIR  folder holding the program's BMP textures (default: the\n"
    "                  current folder); a missing texture leaves its material plain\n"
    "  --print         a closed solid in millimetres with walls of real thickness,\n"
    "                  standing on its base; the whole gallery on a 3 mm base plate\n"
    "  --height MM     the solid's largest extent (default 80)\n"
    "  --wall MM       the wall thickness, at least 0.4 (default 1.2)\n"
    "  --detail MM     the voxel size, at most a third of the wall (default 0.1)\n"
    "  --max-memory MB the most memory the job may take (default: what the system\n"
    "                  has available); a job estimated to need more is refused\n"
    "                  before it starts\n"
    "  --help          this text\n"
    "  --version       the program's name and version\n";

// Set by choose_format from OUTPUT's ending: glb and obj are models, while stl and threemf need
// --print.
enum class Format { glb, obj, stl, threemf };

// Starts at the defaults and each option overwrites its field, so a repeated option keeps its last
// value.
struct Arguments {
  bool have_shell = false;
  std::string shell;    // --shell: a draw number or a shell's name
  std::string gallery;  // --gallery: a shell file, "" for the built-in gallery
  // parse checks this is a folder even when --textures was not given; choose_texture_folder may
  // replace it later while textures_given is false.
  std::string textures = ".";
  bool textures_given = false;
  std::string output;
  Format format = Format::glb;
  bool print = false;
  // Set by any of --height, --wall, --detail or --max-memory, so choose_format can refuse them
  // without --print.
  bool print_sizes_given = false;
  PrintOptions print_options;
  double max_memory = 0;  // --max-memory, in bytes; 0: what is available
};

// Accepts only a whole string that is a number. Trailing text ("12mm"), overflow reported through
// errno, infinity and NaN all fail, and `value` is untouched on failure. Zero and negative values
// pass; the caller or check_print_options checks ranges.
bool parse_mm(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

using tool_files::ends_with_nocase;

// Takes the value of an option that has one (`name` as given, before any
// '='). False with the one line to report when the value is not right.
bool take_value(const std::string& name, const std::string& value, Arguments& a,
                std::string& error) {
  // Megabytes are 10^6 bytes, so 512 gives 5.12e8. Zero is refused because 0 in max_memory means
  // no limit was given.
  if (name == "--max-memory") {
    double mb = 0;
    if (!parse_mm(value, mb) || mb <= 0) {
      error = "--max-memory needs a size in MB above 0, not '" + value + "'";
      return false;
    }
    a.max_memory = mb * 1e6;
    a.print_sizes_given = true;
  } else if (name == "--height" || name == "--wall" || name == "--detail") {
    PrintOptions& o = a.print_options;
    // A reference to the one field to fill, so the three lengths share one parse; parse_mm writes
    // it only on success.
    double& target = name == "--height" ? o.height : name == "--wall" ? o.wall : o.detail;
    if (!parse_mm(value, target)) {
      error = name + " needs a length in mm, not '" + value + "'";
      return false;
    }
    a.print_sizes_given = true;
  } else if (name == "--shell") {
    a.shell = value;
    a.have_shell = true;
  } else if (name == "--gallery") {
    if (value.empty()) {
      error = "--gallery needs a shell file";
      return false;
    }
    a.gallery = value;
  } else {
    if (value.empty()) {
      error = "--textures needs a folder";
      return false;
    }
    a.textures = value;
    a.textures_given = true;
  }
  return true;
}

// The options that consume a value, given after '=' or as the next argument; --print, --help and
// --version take none.
bool takes_value(const std::string& name) {
  for (const char* option : {"--height", "--wall", "--detail", "--max-memory", "--shell",
                             "--textures", "--gallery"})
    if (name == option) return true;
  return false;
}

// The format from OUTPUT's name, with or without --print. False with the one
// line to report.
bool choose_format(Arguments& a, std::string& error) {
  const std::string file_name = tool_files::name_of(a.output);
  if (a.print) {
    if (ends_with_nocase(file_name, ".stl")) {
      a.format = Format::stl;
    } else if (ends_with_nocase(file_name, ".3mf")) {
      a.format = Format::threemf;
    } else {
      error = "with --print, OUTPUT must end in .stl or .3mf, not '" + a.output + "'";
      return false;
    }
    return true;
  }
  // Reached only without --print, so sizes given for a model are refused rather than ignored.
  if (a.print_sizes_given) {
    error = "--height, --wall, --detail and --max-memory go with --print";
    return false;
  }
  if (ends_with_nocase(file_name, ".glb")) {
    a.format = Format::glb;
  } else if (ends_with_nocase(file_name, ".obj")) {
    a.format = Format::obj;
  } else if (ends_with_nocase(file_name, ".stl") || ends_with_nocase(file_name, ".3mf")) {
    error = "an .stl or .3mf OUTPUT is a solid to print: add --print";
    return false;
  } else {
    error = "OUTPUT must end in .glb or .obj, not '" + a.output + "'";
    return false;
  }
  return true;
}

// Parses the arguments; on failure `error` holds the one line to report.
// `help` is set when --help was asked for.
// `version` is set when --version was asked for.
bool parse(int argc, const char* const* argv, Arguments& a, bool& help, bool& version,
           std::string& error) {
  // Arguments are taken left to right. --help or --version returns at once, so it wins over
  // anything after it but not over an error in an earlier argument.
  bool have_output = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    if (arg == "--version") {
      version = true;
      return true;
    }
    if (arg == "--print") {
      a.print = true;
      continue;
    }
    // --name=value or --name value.
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    // Only arguments starting with "--" are split at '='. For example, '--wall=2' gives name
    // '--wall' and value '2', while any other argument keeps npos and its name is the whole
    // argument.
    const std::string name = arg.substr(0, equals);
    if (takes_value(name)) {
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next argument is the value whatever it looks like, so '--shell --print' sets the
        // shell to '--print'.
        value = argv[++i];
      } else {
        error = name + " needs a value";
        return false;
      }
      if (!take_value(name, value, a, error)) return false;
      continue;
    }
    // A lone '-' is not treated as an option and is taken as OUTPUT.
    if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option '" + arg + "' (see --help)";
      return false;
    }
    if (have_output) {
      error = "only one OUTPUT file may be given, not both '" + a.output + "' and '" + arg + "'";
      return false;
    }
    a.output = arg;
    have_output = true;
  }
  if (!have_output) {
    error = "no OUTPUT file given (see --help)";
    return false;
  }
  // The format is chosen only after every argument is seen, because --print may come after OUTPUT.
  if (!choose_format(a, error)) return false;
  // The solid needs no textures: the folder is not looked at.
  if (a.print) return check_print_options(a.print_options, error);
  // Without --print, the texture folder must exist and be a folder, whether it was given or is the
  // default '.'. stat's errno becomes the message, e.g. 'texture folder tex: No such file or
  // directory'.
  struct stat st;
  if (::stat(a.textures.c_str(), &st) != 0) {
    error = "texture folder " + a.textures + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = "texture folder " + a.textures + " is not a folder";
    return false;
  }
  return true;
}

// The name a solid carries in its file: one draw by its name, a named shell
// by its own, or the whole gallery.
std::string solid_name(const Arguments& a, const shell_file::Gallery& gallery,
                       const shell_file::DrawList& list) {
  // One draw left after --shell means a draw number was chosen, and the solid takes that draw's
  // name. Otherwise the first source's shell in the gallery names the solid.
  if (a.have_shell && list.draws.size() == 1) return draw_name(list.sources[0], list.draws[0].draw);
  if (a.have_shell && !list.sources.empty()) return gallery.shells[size_t(list.sources[0].shell)].name;
  return "gallery";
}

// Plans and runs the print job under a progress bar, and tells what it made
// on `out`. Returns the exit status.
int print_solid(const Arguments& a, const shell_file::Gallery& gallery,
                const shell_file::DrawList& list, std::FILE* out, std::FILE* err,
                const jobs::Cancel* cancel) {
  // The base plate goes under the solid only for the whole gallery; a --shell solid stands alone.
  PrintRequest request;
  request.list = list;
  request.plate = !a.have_shell;
  request.options = a.print_options;
  request.output = a.output;
  request.name = solid_name(a, gallery, list);
  request.max_memory = a.max_memory;
  PrintJob job;
  jobs::JobError error;
  // A planning failure counts as bad arguments (status 2), while a failure while running gives 1.
  if (!job.plan(request, error)) {
    std::fprintf(err, "shell-export: %s\n", error.message.c_str());
    return 2;
  }
  PrintSummary summary;
  bool done;
  {
    // The bar lives in this block so its line on `err` is ended before the summary goes to `out`.
    // finish clears started_, so the destructor's later call writes nothing.
    ProgressBar bar(err);
    jobs::Control control;
    control.progress = [&](const char* stage, double fraction) { bar.show(stage, fraction); };
    control.cancel = cancel;
    done = job.run(control, summary, error);
    bar.finish();
  }
  if (!done) {
    std::fprintf(err, "shell-export: %s\n", error.message.c_str());
    return 1;
  }
  const PrintOptions& o = a.print_options;
  // For example 'out.stl: gallery, 120000 triangles, 80 mm at its largest, wall 1.2 mm; 1 piece
  // removed', with 'pieces' for any count but one.
  std::fprintf(out, "%s: %s, %zu triangles, %g mm at its largest, wall %g mm; %zu piece%s removed\n",
               a.output.c_str(), request.name.c_str(), summary.triangles, o.height, o.wall,
               summary.removed_pieces, summary.removed_pieces == 1 ? "" : "s");
  return 0;
}

// With no --textures, the current folder, or the installed data folder when
// the current one holds none of the program's textures (said in one line).
void choose_texture_folder(Arguments& a, std::FILE* err) {
  // An explicit --textures is used as given: nothing is searched and no note is printed.
  if (a.textures_given) return;
  std::string note;
  std::vector<const char*> files;
  for (const shells::GalleryTexture& t : shells::kGalleryTextures) files.push_back(t.file);
  a.textures = tool_files::default_texture_folder(files, &note);
  if (!note.empty()) std::fprintf(err, "shell-export: %s\n", note.c_str());
}

}  // namespace

int run_export_command(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                       const jobs::Cancel* cancel) {
  Arguments a;
  bool help = false, version = false;
  std::string error;
  // parse returns true early for --help and --version, so they are answered here before any
  // gallery is loaded.
  if (!parse(argc, argv, a, help, version, error)) {
    std::fprintf(err, "shell-export: %s\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(USAGE, out);
    return 0;
  }
  if (version) {
    std::fputs("shell-export " SHELL_GALLERY_VERSION "\n", out);
    return 0;
  }
  // The gallery: a shell file's problem is one line, FILE:LINE:COLUMN: what.
  shell_file::Gallery gallery;
  shell_file::LoadError load_error;
  // Printed without the 'shell-export:' prefix, since the load error's own text carries the
  // position.
  if (!shell_file::load_gallery_or_builtin(a.gallery, gallery, load_error)) {
    std::fprintf(err, "%s\n", load_error.text().c_str());
    return 2;
  }
  // The full draw list is built first and select_draws narrows it; without --shell every draw
  // stays.
  shell_file::DrawList list = shell_file::to_draw_list(gallery);
  if (a.have_shell && !shell_file::select_draws(gallery, a.shell, list, error)) {
    std::fprintf(err, "shell-export: --shell %s\n", error.c_str());
    return 2;
  }
  // The print path never reads textures, so the texture folder is chosen only for models.
  if (a.print) return print_solid(a, gallery, list, out, err, cancel);
  choose_texture_folder(a, err);
  ModelRequest request;
  request.list = std::move(list);
  // The floor comes only with the whole gallery, as the plate does for a solid.
  request.with_floor = !a.have_shell;
  request.textures = a.textures;
  request.output = a.output;
  ModelJob job;
  jobs::JobError job_error;
  std::vector<std::string> warnings;
  // run is skipped when planning fails, which leaves `warnings` empty.
  bool done = job.plan(std::move(request), job_error);
  if (done) {
    jobs::Control control;
    control.cancel = cancel;
    done = job.run(control, warnings, job_error);
  }
  // Warnings are printed whether or not the job succeeded, before any failure line.
  for (const std::string& w : warnings) std::fprintf(err, "shell-export: warning: %s\n", w.c_str());
  if (!done) {
    std::fprintf(err, "shell-export: %s\n", job_error.message.c_str());
    // A bad_option error counts as bad arguments (2); every other failure gives 1.
    return job_error.kind == jobs::JobError::Kind::bad_option ? 2 : 1;
  }
  return 0;
}

}  // namespace shell_export
