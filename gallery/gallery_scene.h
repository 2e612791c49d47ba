// The shell gallery: one complete frame of the scene, and its parts for the
// programs that draw the same scene their own way (the designer's picking
// pass, its pictures larger than its window).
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

// Called once the projection and viewport are set, before the camera is
// placed (by place_camera, so in OPENGL_DRAW); none by default, and the
// frame is then exactly the gallery's. A program drawing one part of a
// picture larger than its window moves the viewport here.
using ViewHook = void (*)(void* context);
void set_view_hook(ViewHook hook, void* context);

// The frame's parts, in the order OPENGL_DRAW makes them.
// The projection (window size from WIDTH and HEIGHT), the fixed camera and
// the user's view, on an identity modelview matrix.
void place_camera();
// The floor; whether it is textured is the caller's state.
void draw_floor();
// How a surface is shown, set before each one is drawn: the frame selects
// the draw's texture; a picking pass sets a colour instead.
using SurfaceLook = void (*)(const shells::GalleryDraw& draw, int index,
                             const void* context);
// The draws in their matrix blocks, each surface after its look.
void draw_shell_blocks(const shells::GalleryDraw* draws, int count, SurfaceLook look,
                       const void* context);

}  // namespace gallery
