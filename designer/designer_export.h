// Keeping what the designer made: the selected shell or the whole gallery as
// a model file or a solid to print, through shell-export's own command code
// (run in this process, on the open gallery written to a temporary shell
// file), and a picture of the view as a PNG file at any size up to
// kMaxPictureSide, drawn in window-sized tiles, encoded and written as
// shell-render writes its pictures.
#pragma once

#include <string>
#include <vector>

#include "shells/file/shell_file.h"
#include "shells/gallery_shells.h"
#include "export/print/print_job.h"

namespace designer {

// `shell` is the index of the shell to export, -1 for the whole gallery.
// The output's extension chooses the format: .glb or .obj a textured model,
// .stl or .3mf a solid to print at `print`'s sizes (shell-export --print).
// False with the one-line reason.
bool export_model(const shell_file::Gallery& gallery, int shell, const std::string& textures,
                  const std::string& output, std::string& error,
                  const shell_export::PrintOptions& print = {});

// The largest side of a picture, in pixels.
inline constexpr int kMaxPictureSide = 8192;

// Draws the scene as a picture of `width` by `height` pixels, in tiles of
// at most `tile_width` by `tile_height` (0: the window's size) drawn one
// after the other in the buffer being drawn into, and reads it back into
// `rgb`: tightly packed RGB rows, bottom row first. Each tile is the frame
// with its viewport at the picture's size, moved so that the tile's part
// of the picture falls on the window: the picture is the view as the
// program would draw it in a window that large. The window's size is put
// back; the caller's next frame draws over the tiles. False with the
// reason when the size cannot be drawn.
bool render_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    int tile_width, int tile_height, std::vector<unsigned char>& rgb,
                    std::string& error);

// render_picture in window-sized tiles, then the picture written as PNG,
// atomically.
bool export_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    const std::string& output, std::string& error);

}  // namespace designer
