#include "designer/designer_export.h"

#include <GL/gl.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "designer/designer_scene.h"
#include "framework/render/window_size.h"
#include "shells/file/atomic_file.h"
#include "tools/common/png_file.h"
#include "tools/export/export_command.h"

namespace designer {

namespace {

bool ends_with_nocase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() > n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// A size as the command reads it back, to the same double.
std::string mm_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

bool export_model(const shell_file::Gallery& gallery, int shell, const std::string& textures,
                  const std::string& output, std::string& error,
                  const shell_export::PrintOptions& print) {
  if (shell >= int(gallery.shells.size())) {
    error = "no shell is selected";
    return false;
  }
  // The gallery as the command reads it: a shell file.
  char temp[] = "/tmp/shell-designer-export-XXXXXX.toml";
  const int fd = mkstemps(temp, 5);
  if (fd < 0) {
    error = "cannot make a temporary file";
    return false;
  }
  close(fd);
  std::string save_error;
  if (!shell_file::save_gallery_file(gallery, temp, save_error)) {
    unlink(temp);
    error = save_error;
    return false;
  }
  std::vector<const char*> args = {"--gallery", temp, "--textures", textures.c_str()};
  if (shell >= 0) {
    args.push_back("--shell");
    args.push_back(gallery.shells[size_t(shell)].name.c_str());
  }
  // An .stl or .3mf name asks for the solid to print.
  const std::string sizes[3] = {mm_text(print.height), mm_text(print.wall), mm_text(print.detail)};
  if (ends_with_nocase(output, ".stl") || ends_with_nocase(output, ".3mf")) {
    args.insert(args.end(), {"--print", "--height", sizes[0].c_str(), "--wall", sizes[1].c_str(),
                             "--detail", sizes[2].c_str()});
  }
  args.push_back(output.c_str());
  // The command's messages are kept to report its one line.
  char* text = nullptr;
  size_t text_size = 0;
  std::FILE* messages = open_memstream(&text, &text_size);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  const int status = shell_export::run_export_command(int(args.size()), args.data(),
                                                      quiet ? quiet : messages, messages);
  if (quiet) std::fclose(quiet);
  std::fclose(messages);
  unlink(temp);
  std::string said = text ? text : "";
  free(text);
  if (status == 0) return true;
  // The last line is the failure; the command names itself first.
  while (!said.empty() && said.back() == '\n') said.pop_back();
  const size_t line = said.rfind('\n');
  error = line == std::string::npos ? said : said.substr(line + 1);
  if (error.empty()) error = "the export failed";
  return false;
}

bool export_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    const std::string& output, std::string& error) {
  if (width < 1 || height < 1 || width > WIDTH || height > HEIGHT) {
    error = "the picture can be at most the window's size, " + std::to_string(WIDTH) + "x" +
            std::to_string(HEIGHT);
    return false;
  }
  // The scene sets its projection and viewport from the window size.
  const int saved_width = WIDTH, saved_height = HEIGHT;
  WIDTH = width;
  HEIGHT = height;
  glClear(GL_COLOR_BUFFER_BIT);
  draw_scene(draws);
  glFinish();
  std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  WIDTH = saved_width;
  HEIGHT = saved_height;
  tool_files::PngSettings settings;
  settings.rows = tool_files::RowOrder::bottom_first;
  std::vector<uint8_t> png;
  if (!tool_files::encode_png(rgb.data(), width, height, 3, settings, png)) {
    error = "the picture could not be encoded";
    return false;
  }
  tool_files::FileBatch file;
  return file.stage(output, png.data(), png.size(), error) && file.commit(error);
}

}  // namespace designer
