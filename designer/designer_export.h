// Keeping what the designer made: the selected shell or the whole gallery as
// a model file or a solid to print, through shell-export's own command code (run in this
// process, on the open gallery written to a temporary shell file), and a
// picture of the view as a PNG file, encoded and written as shell-render
// writes its pictures.
#pragma once

#include <string>
#include <vector>

#include "shells/file/shell_file.h"
#include "shells/gallery_shells.h"
#include "tools/export/print_job.h"

namespace designer {

// `shell` is the index of the shell to export, -1 for the whole gallery.
// The output's extension chooses the format: .glb or .obj a textured model,
// .stl or .3mf a solid to print at `print`'s sizes (shell-export --print).
// False with the one-line reason.
bool export_model(const shell_file::Gallery& gallery, int shell, const std::string& textures,
                  const std::string& output, std::string& error,
                  const shell_export::PrintOptions& print = {});

// Draws the scene at `width` by `height` (at most the window's size: the
// picture is drawn in the window's back buffer, then the frame is drawn
// again over it) and writes it as PNG, atomically.
bool export_picture(const std::vector<shells::GalleryDraw>& draws, int width, int height,
                    const std::string& output, std::string& error);

}  // namespace designer
