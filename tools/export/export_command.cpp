#include "tools/export/export_command.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shells/file/shell_file.h"
#include "shells/file/atomic_file.h"
#include "gallery/gallery_start.h"
#include "tools/common/installed_data.h"
#include "tools/export/gallery_model.h"
#include "tools/export/glb_writer.h"
#include "tools/export/obj_writer.h"
#include "tools/export/print_job.h"
#include "tools/export/printable_solid.h"
#include "tools/export/progress_bar.h"
#include "tools/export/solid_writers.h"

namespace shell_export {

namespace {

const char* const USAGE =
    "usage: shell-export [--gallery FILE] [--shell N|NAME] [--textures DIR] OUTPUT\n"
    "       shell-export [--gallery FILE] [--shell N|NAME] --print [--height MM] [--wall MM]\n"
    "                    [--detail MM] OUTPUT\n"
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
    "  --help          this text\n"
    "  --version       the program's name and version\n";

enum class Format { glb, obj, stl, threemf };

struct Arguments {
  bool have_shell = false;
  std::string shell;    // --shell: a draw number or a shell's name
  std::string gallery;  // --gallery: a shell file, "" for the built-in gallery
  std::string textures = ".";
  bool textures_given = false;
  std::string output;
  Format format = Format::glb;
  bool print = false;
  bool print_sizes_given = false;
  PrintOptions print_options;
};

bool parse_mm(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ends_with_nocase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() > n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// Parses the arguments; on failure `error` holds the one line to report.
// `help` is set when --help was asked for.
// `version` is set when --version was asked for.
bool parse(int argc, const char* const* argv, Arguments& a, bool& help, bool& version,
           std::string& error) {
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
    std::string value;
    std::string name = arg;
    bool inline_value = false;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
      inline_value = true;
    }
    if (arg == "--print") {
      a.print = true;
      continue;
    }
    const bool print_size = name == "--height" || name == "--wall" || name == "--detail";
    if (print_size || name == "--shell" || name == "--textures" || name == "--gallery") {
      if (!inline_value) {
        if (i + 1 >= argc) {
          error = name + " needs a value";
          return false;
        }
        value = argv[++i];
      }
      if (print_size) {
        PrintOptions& o = a.print_options;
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
      continue;
    }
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
    // The solid needs no textures: the folder is not looked at.
    return check_print_options(a.print_options, error);
  }
  if (a.print_sizes_given) {
    error = "--height, --wall and --detail go with --print";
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

// The folder part of a path with its slash, to put before a file name ("" for
// none).
std::string folder_prefix_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool export_model(const Arguments& a, const Model& model, std::string& error) {
  tool_files::FileBatch batch;
  if (a.format == Format::glb) {
    std::vector<uint8_t> glb;
    if (!write_glb(model, glb, error)) return false;
    if (!batch.stage(a.output, glb.data(), glb.size(), error)) return false;
    return batch.commit(error);
  }
  // The OBJ last: it is renamed into place only after everything it names.
  const std::string base = a.output.substr(0, a.output.size() - 4);
  const std::string mtl_path = base + ".mtl";
  ObjFiles files;
  if (!write_obj(model, tool_files::name_of(mtl_path), files, error)) return false;
  const std::string folder = folder_prefix_of(a.output);
  for (const auto& image : files.images)
    if (!batch.stage(folder + image.first, image.second.data(), image.second.size(), error))
      return false;
  if (!batch.stage(mtl_path, files.mtl.data(), files.mtl.size(), error)) return false;
  if (!batch.stage(a.output, files.obj.data(), files.obj.size(), error)) return false;
  return batch.commit(error);
}

// Holds back the signals that end the program from the keyboard or the
// session while the files are written and renamed, so an interruption comes
// after the last rename, never halfway through (the batch itself removes its
// temporary files on any failure it sees). Building the solid leaves worker
// threads behind, and a signal sent to the process goes to any thread that
// does not block it, so a mask on this thread alone would not hold it: a
// handler, which is the whole process's, notes the signal instead, and it is
// raised again, to its usual effect, once the old handling is back.
volatile sig_atomic_t held_signal = 0;

class SignalsHeld {
 public:
  SignalsHeld() {
    struct sigaction note {};
    note.sa_handler = [](int s) { held_signal = s; };
    note.sa_flags = SA_RESTART;
    sigfillset(&note.sa_mask);
    for (size_t i = 0; i < kCount; ++i) sigaction(kSignals[i], &note, &old_[i]);
  }
  ~SignalsHeld() {
    for (size_t i = 0; i < kCount; ++i) sigaction(kSignals[i], &old_[i], nullptr);
    const int s = held_signal;
    held_signal = 0;
    if (s != 0) raise(s);
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  static constexpr size_t kCount = sizeof kSignals / sizeof kSignals[0];
  struct sigaction old_[kCount];
};

// Builds the solid, writes it, and tells what it made on `out`. Returns the
// exit status.
int print_solid(const Arguments& a, const shell_file::Gallery& gallery,
                const shell_file::DrawList& list, std::FILE* out, std::FILE* err) {
  std::string error;
  const PrintOptions& o = a.print_options;
  printable_solid::SolidInput input = print_input(list, !a.have_shell, o);
  if (!check_print_size(input, error)) {
    std::fprintf(err, "shell-export: %s\n", error.c_str());
    return 2;
  }
  ProgressBar bar(err, 4);
  printable_solid::SolidResult solid;
  const bool built = printable_solid::build_solid(input, solid, error, [&](printable_solid::Stage s) {
    switch (s) {
      case printable_solid::Stage::distance_field: bar.step(0, "distance field"); break;
      case printable_solid::Stage::meshing: bar.step(1, "meshing"); break;
      case printable_solid::Stage::cleaning: bar.step(2, "cleaning"); break;
    }
  });
  input = printable_solid::SolidInput();
  if (!built) {
    bar.finish();
    std::fprintf(err, "shell-export: %s\n", error.c_str());
    return 1;
  }
  place_on_bed(solid.mesh, o.height);
  bar.step(3, "writing");
  // One draw by its name, a named shell by its own, or the whole gallery.
  std::string name = "gallery";
  if (a.have_shell && list.draws.size() == 1)
    name = draw_name(list.sources[0], list.draws[0].draw);
  else if (a.have_shell && !list.sources.empty())
    name = gallery.shells[size_t(list.sources[0].shell)].name;
  std::vector<uint8_t> bytes;
  bool written;
  if (a.format == Format::stl) {
    write_stl(solid.mesh, "shell-export " + name + ", millimetres", bytes);
    written = true;
  } else {
    written = write_3mf(solid.mesh, name, bytes, error);
  }
  if (written) {
    SignalsHeld held;
    tool_files::FileBatch batch;
    written = batch.stage(a.output, bytes.data(), bytes.size(), error) && batch.commit(error);
  }
  bar.finish();
  if (!written) {
    std::fprintf(err, "shell-export: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(out, "%s: %s, %zu triangles, %g mm at its largest, wall %g mm; %zu piece%s removed\n",
               a.output.c_str(), name.c_str(), solid.mesh.triangle_count(), o.height, o.wall,
               solid.removed_pieces, solid.removed_pieces == 1 ? "" : "s");
  return 0;
}

// With no --textures, the current folder, or the installed data folder when
// the current one holds none of the program's textures (said in one line).
void choose_texture_folder(Arguments& a, std::FILE* err) {
  if (a.textures_given) return;
  std::string note;
  std::vector<const char*> files;
  for (const gallery::GalleryTexture& t : gallery::kGalleryTextures) files.push_back(t.file);
  a.textures = tool_files::default_texture_folder(files, &note);
  if (!note.empty()) std::fprintf(err, "shell-export: %s\n", note.c_str());
}

}  // namespace

int run_export_command(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  Arguments a;
  bool help = false, version = false;
  std::string error;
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
  if (!shell_file::load_gallery_or_builtin(a.gallery, gallery, load_error)) {
    std::fprintf(err, "%s\n", load_error.text().c_str());
    return 2;
  }
  shell_file::DrawList list = shell_file::to_draw_list(gallery);
  if (a.have_shell && !shell_file::select_draws(gallery, a.shell, list, error)) {
    std::fprintf(err, "shell-export: --shell %s\n", error.c_str());
    return 2;
  }
  if (a.print) return print_solid(a, gallery, list, out, err);
  choose_texture_folder(a, err);
  std::vector<std::string> warnings;
  const Model model = build_model(list, !a.have_shell, a.textures, warnings);
  for (const std::string& w : warnings) std::fprintf(err, "shell-export: warning: %s\n", w.c_str());
  if (!export_model(a, model, error)) {
    std::fprintf(err, "shell-export: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace shell_export
