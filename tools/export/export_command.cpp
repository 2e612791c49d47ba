#include "tools/export/export_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shells/file/shell_file.h"
#include "shells/file/atomic_file.h"
#include "tools/export/gallery_model.h"
#include "tools/export/glb_writer.h"
#include "tools/export/obj_writer.h"

namespace shell_export {

namespace {

const char* const USAGE =
    "usage: shell-export [--gallery FILE] [--shell N|NAME] [--textures DIR] OUTPUT\n"
    "\n"
    "Writes the shell gallery as a 3D model file.\n"
    "\n"
    "  OUTPUT          the file to write, ending in .glb (glTF 2.0 binary) or .obj\n"
    "                  (Wavefront OBJ, with an .mtl and the textures as PNG beside it)\n"
    "  --gallery FILE  the shells of a shell file (default: the built-in gallery);\n"
    "                  see docs/shell-files.md\n"
    "  --shell N|NAME  only draw N of the gallery (1 to 19 in the built-in one: each\n"
    "                  shell is drawn once, or twice with its inner surface), or both\n"
    "                  surfaces of the shell named NAME (default: every shell with\n"
    "                  the floor)\n"
    "  --textures DIR  folder holding the program's BMP textures (default: the\n"
    "                  current folder); a missing texture leaves its material plain\n"
    "  --help          this text\n";

enum class Format { glb, obj };

struct Arguments {
  bool have_shell = false;
  std::string shell;    // --shell: a draw number or a shell's name
  std::string gallery;  // --gallery: a shell file, "" for the built-in gallery
  std::string textures = ".";
  std::string output;
  Format format = Format::glb;
};

bool ends_with_nocase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() > n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// Parses the arguments; on failure `error` holds the one line to report.
// `help` is set when --help was asked for.
bool parse(int argc, const char* const* argv, Arguments& a, bool& help, std::string& error) {
  bool have_output = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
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
    if (name == "--shell" || name == "--textures" || name == "--gallery") {
      if (!inline_value) {
        if (i + 1 >= argc) {
          error = name + " needs a value";
          return false;
        }
        value = argv[++i];
      }
      if (name == "--shell") {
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
  if (ends_with_nocase(file_name, ".glb")) {
    a.format = Format::glb;
  } else if (ends_with_nocase(file_name, ".obj")) {
    a.format = Format::obj;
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

}  // namespace

int run_export_command(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  Arguments a;
  bool help = false;
  std::string error;
  if (!parse(argc, argv, a, help, error)) {
    std::fprintf(err, "shell-export: %s\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(USAGE, out);
    return 0;
  }
  // The gallery: a shell file's problem is one line, FILE:LINE:COLUMN: what.
  shell_file::Gallery gallery;
  if (a.gallery.empty()) {
    gallery = shell_file::builtin_gallery();
  } else {
    shell_file::LoadError load_error;
    if (!shell_file::load_gallery_file(a.gallery, gallery, load_error)) {
      std::fprintf(err, "%s\n", load_error.text().c_str());
      return 2;
    }
  }
  shell_file::DrawList list = shell_file::to_draw_list(gallery);
  if (a.have_shell && !shell_file::select_draws(gallery, a.shell, list, error)) {
    std::fprintf(err, "shell-export: --shell %s\n", error.c_str());
    return 2;
  }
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
