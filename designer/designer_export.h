// Keeping what the designer made: the selected shell or the whole gallery as
// a model file or a solid to print, through the export libraries' jobs, and
// a picture of the view as a PNG file at any size up to kMaxPictureSide,
// drawn in window-sized tiles, encoded and written as shell-render writes
// its pictures.
//
// The files are written by jobs the designer runs on its worker (see
// job_runner.h); the tiles of a picture need the drawing thread's OpenGL
// context, so PictureTiles draws them a few at a time between frames and
// only the encoding and writing go to the worker.
#pragma once

#include <string>
#include <vector>

#include "designer/job_runner.h"
#include "shells/file/shell_file.h"
#include "shells/gallery_shells.h"
#include "export/print/print_job.h"

namespace designer {

// The work of exporting `gallery`'s shell number `shell` (-1: the whole
// gallery) to `output`, as a job that holds its own copy of the draws. The
// output's extension chooses the format: .glb or .obj a textured model,
// .stl or .3mf a solid to print at `print`'s sizes. Stages as the export
// libraries report them. False with the one-line reason when there is
// nothing to export.
bool export_work(const shell_file::Gallery& gallery, int shell, const std::string& textures,
                 const std::string& output, const shell_export::PrintOptions& print,
                 JobWork& work, std::string& error);

// export_work run at once on the calling thread. False with the one-line
// reason.
bool export_model(const shell_file::Gallery& gallery, int shell, const std::string& textures,
                  const std::string& output, std::string& error,
                  const shell_export::PrintOptions& print = {});

// The largest side of a picture, in pixels.
inline constexpr int kMaxPictureSide = 8192;

// A picture of the scene `width` by `height` pixels, drawn in tiles of at
// most `tile_width` by `tile_height` (0: the window's size) into the buffer
// being drawn, each read back into tightly packed RGB rows, bottom row first.
// Each tile is the frame with its viewport at the picture's size, moved so
// that the tile's part of the picture falls on the window: the picture is
// the view as the program would draw it in a window that large. The
// window's size is put back after every batch of tiles; the caller's next
// frame draws over them.
class PictureTiles {
 public:
  // Checks the sizes against the window's and the driver's limits. False
  // with the reason when the size cannot be drawn.
  bool begin(std::vector<shells::GalleryDraw> draws, int width, int height, int tile_width,
             int tile_height, std::string& error);
  // Draws tiles until `budget_seconds` have passed (one at least; a
  // negative budget: all of them). False with the reason when the window
  // has become smaller than a tile: the picture cannot go on.
  bool draw_some(double budget_seconds, std::string& error);

  bool done() const { return started_ && next_ == tiles(); }
  // The share of the tiles drawn, 0 to 1.
  double fraction() const { return tiles() == 0 ? 0 : double(next_) / double(tiles()); }
  int width() const { return width_; }
  int height() const { return height_; }
  // The picture's pixels, once done; leaves the tiles empty.
  std::vector<unsigned char> take_rgb();

 private:
  int tiles() const { return columns_ * rows_; }

  std::vector<shells::GalleryDraw> draws_;
  std::vector<unsigned char> rgb_, part_;
  int width_ = 0, height_ = 0, tile_width_ = 0, tile_height_ = 0;
  int columns_ = 0, rows_ = 0, next_ = 0;
  bool started_ = false;
};

// Draws the whole picture at once (PictureTiles with no budget).
bool render_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    int tile_width, int tile_height, std::vector<unsigned char>& rgb,
                    std::string& error);

// The second half of a picture, for the worker: the pixels (as
// PictureTiles gives them) encoded as PNG ("encoding") and written
// atomically ("writing"), `fraction_from` to 1 of the job's progress. No
// file is left when it is cancelled or fails.
JobResult write_picture(const std::vector<unsigned char>& rgb, int width, int height,
                        const std::string& output, const jobs::Control& control,
                        double fraction_from = 0);

// render_picture in window-sized tiles, then write_picture, at once.
bool export_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    const std::string& output, std::string& error);

}  // namespace designer
