// The designer's view: the gallery's own frame (gallery/), drawn from the
// open file's draw list instead of the compiled table; the outline of the
// selected shell; and the picking pass, the same scene from the frame's
// parts, that tells which shell is under the pointer.
#pragma once

#include <vector>

#include "shells/gallery_shells.h"
#include "shells/mesh_output.h"

namespace designer {

// One complete frame of the scene.
void draw_scene(const std::vector<shells::GalleryDraw>& draws);

// The box around a shell's surfaces, in the shell's own frame (before the
// scale by SIZE), with the scale and translation that place it.
struct ShellBox {
  float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
  float size = 1;
  float translate[3] = {0, 0, 0};
  bool empty = true;
};
// The box of a draw's surface, from its mesh (kept in `scratch` so that
// repeated calls allocate nothing once it has grown).
ShellBox shell_box(const shells::GalleryDraw& draw, shells::ShellMesh& scratch);

// Draws the box's twelve edges in a bright colour, unlit and untextured,
// over the frame just drawn (the modelview matrix still the scene's), and
// puts back the state it changed.
void draw_selection_box(const ShellBox& box);

// The picking pass: the same frame with every surface in a flat colour
// that numbers its shell (`shell_of_draw[i] + 1` for draw i; the floor 0),
// unlit, untextured and undithered. Read the pixel under the pointer with
// picked_shell.
void draw_pick_scene(const std::vector<shells::GalleryDraw>& draws,
                     const std::vector<int>& shell_of_draw);
// The shell the pick pass drew at window pixel (x, y) (y down from the top
// of a window `height` pixels high), -1 for none.
int picked_shell(int x, int y, int height);

}  // namespace designer
