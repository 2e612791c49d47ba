// The shell gallery: one complete frame of the scene.
#pragma once

#include "shells/gallery_shells.h"

// Clears, sets the projection, places the camera, the user's view and the
// light, draws the floor and the nineteen shell surfaces.
void OPENGL_DRAW();

// One planar quadrilateral with a flat normal and texture coordinates, lit
// on both faces. P1-P2 is one edge, P3-P4 the opposite edge in the same
// direction.
void QUAD(float X1, float Y1, float Z1, float X2, float Y2, float Z2, float X3, float Y3,
          float Z3, float X4, float Y4, float Z4);

namespace gallery {

// What the scene draws and what start-up loads: by default the compiled
// gallery (its nineteen draws and its eight textures). Tools that draw a
// gallery read from a shell file set their own before start-up; the arrays
// must live as long as the scene draws them. A draw list has the compiled
// table's shape: draws with the same block number, one after the other,
// share one matrix block.
void set_scene_shells(const shells::GalleryDraw* draws, int count);
void set_scene_textures(const shells::GalleryTexture* textures, int count);

// The shells and textures in use.
const shells::GalleryDraw* scene_draws();
int scene_draw_count();
const shells::GalleryTexture* scene_textures();
int scene_texture_count();

}  // namespace gallery
