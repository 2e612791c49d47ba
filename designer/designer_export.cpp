/*
 * Builds export work for one shell or the whole gallery, and renders and writes pictures of the
 * view. export_work narrows the gallery's draw list to the chosen shell, then moves a print or
 * model request into a job closure that owns it. export_model runs that closure at once. A picture
 * is made in two halves. PictureTiles draws it tile by tile on the thread with the OpenGL context,
 * swapping in the picture's size and a view hook around each batch. write_picture then encodes the
 * collected rows as PNG and stages and commits the file. render_picture and export_picture chain
 * both halves on the calling thread.
 */
#include "designer/designer_export.h"

#include <GL/gl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "designer/designer_scene.h"
#include "framework/render/window_size.h"
#include "gallery/gallery_scene.h"
#include "base/atomic_file.h"
#include "base/file_names.h"
#include "base/png_file.h"
#include "export/model/model_job.h"

namespace designer {

bool export_work(const shell_file::Gallery& gallery, int shell, const std::string& textures,
                 const std::string& output, const shell_export::PrintOptions& print,
                 JobWork& work, std::string& error) {
  // Only a shell past the end is refused here; a negative one goes on as the whole gallery, since
  // every later test is shell < 0 or shell >= 0.
  if (shell >= int(gallery.shells.size())) {
    error = "no shell is selected";
    return false;
  }
  shell_file::DrawList list = shell_file::to_draw_list(gallery);
  // The full list is built first, then cut down by the shell's name to its own draws;
  // select_draws's reason is passed up unchanged.
  if (shell >= 0 && !shell_file::select_draws(gallery, gallery.shells[size_t(shell)].name, list, error))
    return false;
  // An .stl or .3mf name asks for the solid to print.
  if (tool_files::ends_with_nocase(output, ".stl") || tool_files::ends_with_nocase(output, ".3mf")) {
    // The request takes the list by move and is then moved into the closure, so the job holds its
    // own draws and settings apart from the gallery passed in.
    shell_export::PrintRequest request;
    request.list = std::move(list);
    // The whole gallery is printed as a plate; one shell goes alone under its own name.
    request.plate = shell < 0;
    request.options = print;
    request.output = output;
    request.name = shell < 0 ? "gallery" : gallery.shells[size_t(shell)].name;
    work = [request = std::move(request)](const jobs::Control& control) {
      JobResult result;
      shell_export::PrintJob job;
      shell_export::PrintSummary summary;
      // run is reached only when plan succeeds, and the message is set only when both do;
      // otherwise the result carries the error either one wrote.
      if (job.plan(request, result.error) && job.run(control, summary, result.error))
        result.message = "Exported " + request.output + " (" +
                         std::to_string(summary.triangles) + " triangles).";
      return result;
    };
    return true;
  }
  // Every other output name goes to the model job, with the floor added only for the whole
  // gallery.
  shell_export::ModelRequest request;
  request.list = std::move(list);
  request.with_floor = shell < 0;
  request.textures = textures;
  request.output = output;
  work = [request = std::move(request)](const jobs::Control& control) {
    JobResult result;
    shell_export::ModelJob job;
    std::vector<std::string> warnings;
    if (job.plan(request, result.error) && job.run(control, warnings, result.error)) {
      result.message = "Exported " + request.output + ".";
      // The model job's warnings are appended to the one-line message, each after a space.
      for (const std::string& w : warnings) result.message += " " + w;
    }
    return result;
  };
  return true;
}

bool export_model(const shell_file::Gallery& gallery, int shell, const std::string& textures,
                  const std::string& output, std::string& error,
                  const shell_export::PrintOptions& print) {
  JobWork work;
  if (!export_work(gallery, shell, textures, output, print, work, error)) return false;
  // Runs the work on this thread with a default-constructed Control; a job error becomes the
  // one-line reason.
  const JobResult result = work(jobs::Control{});
  if (!result.error) return true;
  error = result.error.message;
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
  // Example: for a 3000x2000 picture and the tile at x=1280, the viewport starts at (-1280, 0)
  // with size 3000x2000, so picture column 1280 lands on window column 0.
  const Tile& tile = *static_cast<const Tile*>(context);
  glViewport(-tile.x, -tile.y, tile.picture_width, tile.picture_height);
}

}  // namespace

bool PictureTiles::begin(std::vector<shells::GalleryDraw> draws, int width, int height,
                         int tile_width, int tile_height, std::string& error) {
  // Cleared first so that a failed begin leaves the tiles inert: done() stays false and draw_some
  // returns true without drawing.
  started_ = false;
  // A tile size of zero or less means the window's current size.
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
  // The driver's limit is only enforced when it reports positive sizes; the whole picture is one
  // viewport, so a tile size alone would not avoid the limit.
  if (most[0] > 0 && most[1] > 0 && (width > most[0] || height > most[1])) {
    error = "OpenGL draws at most " + std::to_string(most[0]) + "x" + std::to_string(most[1]);
    return false;
  }
  try {
    // rgb_ holds the whole picture, zeroed; part_ holds one tile. If either allocation throws,
    // rgb_ is released and begin fails with the size in the reason.
    rgb_.assign(size_t(width) * size_t(height) * 3, 0);
    part_.resize(size_t(tile_width) * size_t(tile_height) * 3);
  } catch (const std::bad_alloc&) {
    rgb_.clear();
    error = "not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) +
            " picture";
    return false;
  }
  draws_ = std::move(draws);
  width_ = width;
  height_ = height;
  tile_width_ = tile_width;
  tile_height_ = tile_height;
  // Ceiling division. Example: 3000 pixels in 1280-pixel tiles gives (3000+1279)/1280 = 3 columns,
  // the last one partial.
  columns_ = (width + tile_width - 1) / tile_width;
  rows_ = (height + tile_height - 1) / tile_height;
  next_ = 0;
  started_ = true;
  return true;
}

bool PictureTiles::draw_some(double budget_seconds, std::string& error) {
  // Nothing to do counts as success, so callers may keep calling after the last tile.
  if (!started_ || done()) return true;
  // The tiles are read from the window's part of the buffer.
  if (tile_width_ > WIDTH || tile_height_ > HEIGHT) {
    error = "the window was made smaller while the picture was drawn";
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  // Read from the context's own read buffer, which nothing here changes:
  // the back buffer the tiles are drawn into.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The frame sets its projection and viewport from the window size.
  const int window_width = WIDTH, window_height = HEIGHT;
  // The frame sizes its projection and viewport from WIDTH and HEIGHT, so they hold the picture's
  // size during the batch. Both are restored after the loop.
  WIDTH = width_;
  HEIGHT = height_;
  Tile tile{0, 0, width_, height_};
  // The hook points at this stack Tile and is cleared before returning, so it never outlives the
  // call.
  gallery::set_view_hook(move_viewport_to_tile, &tile);
  // do-while: each call draws at least one tile before the budget is checked.
  do {
    // Tiles go row-major from the bottom-left. Example: with 3 columns, next_ 4 is column 1, row
    // 1, at (tile_width_, tile_height_).
    tile.x = (next_ % columns_) * tile_width_;
    tile.y = (next_ / columns_) * tile_height_;
    // Tiles at the right and top edges are clipped to the picture. Example: width 3000 with
    // 1280-pixel tiles leaves 440 columns at x=2560.
    const int columns = std::min(tile_width_, width_ - tile.x);
    const int rows = std::min(tile_height_, height_ - tile.y);
    glClear(GL_COLOR_BUFFER_BIT);
    draw_scene(draws_);
    // glFinish makes the drawing complete before the read-back from the window's bottom-left
    // corner, where the hook placed the tile.
    glFinish();
    glReadPixels(0, 0, columns, rows, GL_RGB, GL_UNSIGNED_BYTE, part_.data());
    const size_t row_bytes = size_t(columns) * 3;
    // Each tile row goes to picture row tile.y + r, so rgb_ keeps glReadPixels' order: bottom row
    // first, tightly packed (pack alignment 1).
    for (int r = 0; r < rows; ++r)
      std::memcpy(&rgb_[(size_t(tile.y + r) * size_t(width_) + size_t(tile.x)) * 3],
                  &part_[size_t(r) * row_bytes], row_bytes);
    ++next_;
  } while (!done() &&
           (budget_seconds < 0 ||
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                budget_seconds));
  // The hook and the window's size are put back so the caller's next frame draws normally.
  gallery::set_view_hook(nullptr, nullptr);
  WIDTH = window_width;
  HEIGHT = window_height;
  return true;
}

std::vector<unsigned char> PictureTiles::take_rgb() {
  // The pixels are moved out and the state reset. done() is false again, and a new begin is needed
  // before drawing more.
  std::vector<unsigned char> out = std::move(rgb_);
  rgb_.clear();
  part_.clear();
  draws_.clear();
  started_ = false;
  columns_ = rows_ = next_ = 0;
  return out;
}

bool render_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    int tile_width, int tile_height, std::vector<unsigned char>& rgb,
                    std::string& error) {
  PictureTiles tiles;
  // A negative budget makes draw_some draw every tile in one call.
  if (!tiles.begin(draws, width, height, tile_width, tile_height, error) ||
      !tiles.draw_some(-1, error))
    return false;
  rgb = tiles.take_rgb();
  return true;
}

JobResult write_picture(const std::vector<unsigned char>& rgb, int width, int height,
                        const std::string& output, const jobs::Control& control,
                        double fraction_from) {
  using Kind = jobs::JobError::Kind;
  JobResult result;
  // Checked twice: before encoding and before writing. After staging starts, a cancel no longer
  // stops the file.
  const auto cancelled = [&] {
    if (!control.cancelled()) return false;
    result.error = jobs::JobError::make(Kind::cancelled, "cancelled: no picture was written");
    return true;
  };
  if (cancelled()) return result;
  // Progress runs from fraction_from to 1. Example: with 0.6, encoding reports 0.6, writing 0.6 +
  // 0.4 × 0.9 = 0.96, and the end reports 1.
  control.report("encoding", fraction_from);
  std::vector<uint8_t> png;
  try {
    tool_files::PngSettings settings;
    // bottom_first matches the row order PictureTiles gives.
    settings.rows = tool_files::RowOrder::bottom_first;
    if (!tool_files::encode_png(rgb.data(), width, height, 3, settings, png)) {
      result.error = jobs::JobError::make(Kind::failed, "the picture could not be encoded");
      return result;
    }
  } catch (const std::bad_alloc&) {
    result.error = jobs::JobError::make(Kind::failed, "not enough memory for a " +
                                                          std::to_string(width) + "x" +
                                                          std::to_string(height) + " picture");
    return result;
  }
  if (cancelled()) return result;
  control.report("writing", fraction_from + (1 - fraction_from) * 0.9);
  tool_files::FileBatch file;
  std::string error;
  // The file is staged, then committed; a failure in either step is reported as an io error with
  // FileBatch's reason.
  if (!file.stage(output, png.data(), png.size(), error) || !file.commit(error)) {
    result.error = jobs::JobError::make(Kind::io, error);
    return result;
  }
  control.report("writing", 1);
  result.message = "Saved the picture " + output + ".";
  return result;
}

bool export_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    const std::string& output, std::string& error) {
  std::vector<unsigned char> rgb;
  // Tile sizes of 0 mean tiles the size of the window.
  if (!render_picture(draws, width, height, 0, 0, rgb, error)) return false;
  const JobResult result = write_picture(rgb, width, height, output, jobs::Control{});
  if (!result.error) return true;
  error = result.error.message;
  return false;
}

}  // namespace designer
