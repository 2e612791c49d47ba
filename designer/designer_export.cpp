#include "designer/designer_export.h"

#include <GL/gl.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "designer/designer_scene.h"
#include "framework/render/window_size.h"
#include "gallery/gallery_scene.h"
#include "base/atomic_file.h"
#include "base/png_file.h"
#include "export/model/model_job.h"

namespace designer {

namespace {

bool ends_with_nocase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() > n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

}  // namespace

bool export_model(const shell_file::Gallery& gallery, int shell, const std::string& textures,
                  const std::string& output, std::string& error,
                  const shell_export::PrintOptions& print) {
  if (shell >= int(gallery.shells.size())) {
    error = "no shell is selected";
    return false;
  }
  shell_file::DrawList list = shell_file::to_draw_list(gallery);
  if (shell >= 0 && !shell_file::select_draws(gallery, gallery.shells[size_t(shell)].name, list, error))
    return false;
  jobs::JobError job_error;
  // An .stl or .3mf name asks for the solid to print.
  if (ends_with_nocase(output, ".stl") || ends_with_nocase(output, ".3mf")) {
    shell_export::PrintRequest request;
    request.list = std::move(list);
    request.plate = shell < 0;
    request.options = print;
    request.output = output;
    request.name = shell < 0 ? "gallery" : gallery.shells[size_t(shell)].name;
    shell_export::PrintJob job;
    shell_export::PrintSummary summary;
    if (job.plan(request, job_error) && job.run(jobs::Control{}, summary, job_error)) return true;
    error = job_error.message;
    return false;
  }
  shell_export::ModelRequest request;
  request.list = std::move(list);
  request.with_floor = shell < 0;
  request.textures = textures;
  request.output = output;
  shell_export::ModelJob job;
  std::vector<std::string> warnings;
  if (job.plan(std::move(request), job_error) && job.run(jobs::Control{}, warnings, job_error))
    return true;
  error = job_error.message;
  return false;
}

namespace {

// The part of the picture a tile shows, from its bottom-left corner.
struct Tile {
  int x, y, picture_width, picture_height;
};

// Called by the frame once it has set the picture's viewport: moves it so
// that the tile's corner falls on the window's.
void move_viewport_to_tile(void* context) {
  const Tile& tile = *static_cast<const Tile*>(context);
  glViewport(-tile.x, -tile.y, tile.picture_width, tile.picture_height);
}

}  // namespace

bool render_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    int tile_width, int tile_height, std::vector<unsigned char>& rgb,
                    std::string& error) {
  if (tile_width <= 0) tile_width = WIDTH;
  if (tile_height <= 0) tile_height = HEIGHT;
  const std::string largest = std::to_string(kMaxPictureSide);
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
    error = "a picture is 1 to " + largest + " pixels a side";
    return false;
  }
  if (tile_width < 1 || tile_height < 1 || tile_width > WIDTH || tile_height > HEIGHT) {
    error = "the window has no room to draw in";
    return false;
  }
  // The whole picture is one viewport: the driver must take one that large.
  GLint most[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, most);
  if (most[0] > 0 && most[1] > 0 && (width > most[0] || height > most[1])) {
    error = "OpenGL draws at most " + std::to_string(most[0]) + "x" + std::to_string(most[1]);
    return false;
  }
  rgb.assign(size_t(width) * size_t(height) * 3, 0);
  std::vector<unsigned char> part(size_t(tile_width) * size_t(tile_height) * 3);
  // Read from the context's own read buffer, which nothing here changes:
  // the back buffer the tiles are drawn into.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The frame sets its projection and viewport from the window size.
  const int window_width = WIDTH, window_height = HEIGHT;
  WIDTH = width;
  HEIGHT = height;
  Tile tile{0, 0, width, height};
  gallery::set_view_hook(move_viewport_to_tile, &tile);
  for (tile.y = 0; tile.y < height; tile.y += tile_height) {
    const int rows = std::min(tile_height, height - tile.y);
    for (tile.x = 0; tile.x < width; tile.x += tile_width) {
      const int columns = std::min(tile_width, width - tile.x);
      glClear(GL_COLOR_BUFFER_BIT);
      draw_scene(draws);
      glFinish();
      glReadPixels(0, 0, columns, rows, GL_RGB, GL_UNSIGNED_BYTE, part.data());
      const size_t row_bytes = size_t(columns) * 3;
      for (int r = 0; r < rows; ++r)
        std::memcpy(&rgb[(size_t(tile.y + r) * size_t(width) + size_t(tile.x)) * 3],
                    &part[size_t(r) * row_bytes], row_bytes);
    }
  }
  gallery::set_view_hook(nullptr, nullptr);
  WIDTH = window_width;
  HEIGHT = window_height;
  return true;
}

bool export_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    const std::string& output, std::string& error) {
  std::vector<unsigned char> rgb;
  std::vector<uint8_t> png;
  try {
    if (!render_picture(draws, width, height, 0, 0, rgb, error)) return false;
    tool_files::PngSettings settings;
    settings.rows = tool_files::RowOrder::bottom_first;
    if (!tool_files::encode_png(rgb.data(), width, height, 3, settings, png)) {
      error = "the picture could not be encoded";
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = "not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) +
            " picture";
    return false;
  }
  tool_files::FileBatch file;
  return file.stage(output, png.data(), png.size(), error) && file.commit(error);
}

}  // namespace designer
