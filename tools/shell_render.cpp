#include "tools/shell_render.h"

#include <GL/gl.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "demo/gallery_scene.h"
#include "demo/gallery_start.h"
#include "framework/render/textures.h"
#include "framework/render/window_size.h"
#include "framework/window/window_lifecycle.h"
#include "framework/window/window_procedure.h"
#include "platform/egl/egl_backend.h"

namespace shell_render {

const char* const USAGE =
    "usage: shell-render [--size WxH] [--xrot DEG] [--yrot DEG] [--depth D]\n"
    "                    [--textures DIR] OUTPUT.png\n"
    "Draws the shell gallery offscreen (no display needed) and writes it as a PNG.\n"
    "  --size WxH      picture size in pixels (default 800x600, at most 16384 a side)\n"
    "  --xrot DEG      view turned about X, degrees (default 0)\n"
    "  --yrot DEG      view turned about Y, degrees (default 0)\n"
    "  --depth D       view moved away by D scene units (default 0; negative: nearer)\n"
    "  --textures DIR  folder holding the eight shell textures (default: here)\n"
    "  --help          this text\n";

namespace {

void say(const std::string& line) {
  std::fprintf(stderr, "shell-render: %s\n", line.c_str());
  std::fflush(stderr);
}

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

bool parse_size(const std::string& text, int* width, int* height) {
  const char* s = text.c_str();
  const char* x = std::strchr(s, 'x');
  if (x == nullptr) return false;
  return parse_side(s, x, width) && parse_side(x + 1, s + text.size(), height);
}

bool parse_number(const std::string& text, float* value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The absolute path of an existing folder; false with the reason.
bool real_folder(const std::string& folder, std::string* absolute, std::string* why) {
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
    *why = std::strerror(ENOTDIR);
    return false;
  }
  *absolute = resolved;
  return true;
}

// ---- PNG output ---------------------------------------------------------------

struct Sink {
  int fd;
  int error;  // errno of the first failed write, 0 while all went well
};

void sink_write(png_structp png, png_bytep data, png_size_t length) {
  Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
  while (length > 0) {
    const ssize_t n = write(sink->fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->error = n < 0 ? errno : EIO;
      png_error(png, "write failed");
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void sink_flush(png_structp) {}

// libpng's own messages stay quiet: the caller reports the failure once.
[[noreturn]] void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_quiet_warning(png_structp, png_const_charp) {}

// Encodes RGB rows given bottom row first (as OpenGL reads them) into the
// open file. False with errno-style reason.
bool encode_png(int fd, int width, int height, const std::vector<unsigned char>& rgb,
                int* error) {
  Sink sink{fd, 0};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_quiet_error,
                                            png_quiet_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    *error = ENOMEM;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = sink.error ? sink.error : EIO;
    return false;
  }
  png_set_write_fn(png, &sink, sink_write, sink_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A light deflate over the Sub filter: the pictures are mostly flat
  // black and grey, so this costs a few percent in size and saves most of
  // the encoding time of the default settings.
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  const size_t row = size_t(width) * 3;
  for (int y = height - 1; y >= 0; --y)
    png_write_row(png, const_cast<png_bytep>(&rgb[size_t(y) * row]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes the picture to `path` through a temporary file in the same folder,
// renamed over the target only once it is complete and on disk.
bool write_png_atomically(const std::string& path, int width, int height,
                          const std::vector<unsigned char>& rgb, std::string* why) {
  std::string temporary = folder_of(path) + "/." + name_of(path) + ".XXXXXX";
  const int fd = mkstemp(&temporary[0]);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; give it the usual mode for new files.
  const mode_t mask = umask(0);
  umask(mask);
  int error = 0;
  bool ok = fchmod(fd, 0666 & ~mask) == 0 || (error = errno, false);
  ok = ok && encode_png(fd, width, height, rgb, &error);
  if (ok && fsync(fd) != 0) ok = false, error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    unlink(temporary.c_str());
    *why = std::strerror(error);
  }
  return ok;
}

// Says which textures the gallery will miss (it draws those shells
// untextured, as the program does).
void warn_about_textures(const std::string& folder) {
  for (const gallery::GalleryTexture& t : gallery::kGalleryTextures) {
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
    // "--name value" or "--name=value".
    std::string name = arg, value;
    const size_t equals = arg.find('=');
    if (equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name != "--size" && name != "--xrot" && name != "--yrot" && name != "--depth" &&
        name != "--textures") {
      *error = "unknown option '" + name + "' (see --help)";
      return false;
    }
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
    } else if (name == "--textures") {
      if (value.empty()) {
        *error = "--textures needs a folder";
        return false;
      }
      o.textures = value;
    } else {
      float* target = name == "--xrot" ? &o.xrot : name == "--yrot" ? &o.yrot : &o.depth;
      if (!parse_number(value, target)) {
        *error = "bad " + name + " '" + value + "': not a finite number";
        return false;
      }
    }
  }
  if (!o.help && !have_output) {
    *error = "no output file given (see --help)";
    return false;
  }
  if (!o.help && (o.output.back() == '/' || name_of(o.output) == "." ||
                  name_of(o.output) == "..")) {
    *error = "output '" + o.output + "' names a folder, not a file";
    return false;
  }
  *options = o;
  return true;
}

int render(const Options& options) {
  // Where the picture goes: an existing, writable folder, resolved before the
  // working directory changes to the textures'.
  const std::string out_folder = folder_of(options.output);
  std::string folder, why;
  if (!real_folder(out_folder, &folder, &why)) {
    say("cannot write into folder '" + out_folder + "': " + why);
    return 1;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    say("cannot write into folder '" + out_folder + "': " + std::strerror(errno));
    return 1;
  }
  const std::string output = (folder == "/" ? "" : folder) + "/" + name_of(options.output);
  struct stat st;
  if (stat(output.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    say("output '" + options.output + "' is a folder");
    return 1;
  }

  // The program reads its textures from the working directory.
  std::string textures;
  if (!real_folder(options.textures, &textures, &why) || chdir(textures.c_str()) != 0) {
    say("cannot use texture folder '" + options.textures + "': " +
        (why.empty() ? std::strerror(errno) : why));
    return 1;
  }
  warn_about_textures(options.textures);

  platform::egl::EglOffscreenBackend& backend = platform::egl::egl_offscreen_backend();
  platform::set_window_backend(&backend);
  backend.set_screen_size(options.width, options.height);
  if (!backend.available(&why)) {
    say("offscreen OpenGL is not available: " + why);
    return 1;
  }

  // The program's start-up: arithmetic that yields infinities instead of
  // trapping, then the window (full screen: exactly the picture), projection,
  // render state, light and textures.
  fedisableexcept(FE_ALL_EXCEPT);
  gallery::start_gallery(true);
  XROT = options.xrot;
  YROT = options.yrot;
  DEPTH = options.depth;
  // One pass of the program's frame loop, without a message to handle.
  glClear(GL_COLOR_BUFFER_BIT);
  OPENGL_DRAW();
  glFinish();

  const int width = WIDTH, height = HEIGHT;
  std::vector<unsigned char> rgb(size_t(width) * height * 3);
  GLint draw_buffer = GL_BACK;
  glGetIntegerv(GL_DRAW_BUFFER, &draw_buffer);
  glReadBuffer(static_cast<GLenum>(draw_buffer));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The frame leaves error flags of its own (the program never reads them);
  // only the read-back's matter here.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  const bool drawn = glGetError() == GL_NO_ERROR;
  DELETEOGLWINDOW();
  if (!drawn) {
    say("the picture could not be read back from OpenGL");
    return 1;
  }

  if (!write_png_atomically(output, width, height, rgb, &why)) {
    say("cannot write '" + options.output + "': " + why);
    return 1;
  }
  return 0;
}

}  // namespace shell_render
