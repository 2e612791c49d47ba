// The program's start-up and frame loop: the full-screen question, window,
// projection, render state, light and textures, then the gallery frame after
// frame until the window goes. The start-up after the question is shared by
// the program and the tools that draw the gallery as the program does.
#pragma once

#include <vector>

#include "shells/gallery_shells.h"

namespace gallery {

// The eight textures, in loading order, with the slot each one fills (the
// table lives with the gallery's shell table, where the shell files map
// texture names to slots).
using GalleryTexture = shells::GalleryTexture;
inline constexpr const auto& kGalleryTextures = shells::kGalleryTextures;

}  // namespace gallery

// The one-time resource step: loads the textures from the working directory,
// slot by slot (the eight of the gallery unless a tool set others, see
// gallery::set_scene_textures).
void OPENGL_CREATELIST();

namespace gallery {

// Opens the window (800 by 600, or the whole screen), sets the projection,
// face culling and shading, light 0, and loads the textures.
void start_gallery(bool full_screen);

// The whole program: asks for full screen, starts the gallery, draws it frame
// after frame until the window goes, releases the window. Answers the exit
// status, 0.
int run_gallery();

// One pass of the program's frame loop at a mouse view (XROT, YROT, DEPTH),
// without a message to handle and without presenting: the frame is drawn
// into the back buffer and finished, ready to be read back.
void draw_frame_at(float xrot, float yrot, float depth);

// Reads the frame just drawn (WIDTH by HEIGHT, from the buffer being drawn
// into) as tightly packed RGB rows, bottom row first, as OpenGL gives them.
// False when OpenGL refused the read.
bool read_frame_rgb(std::vector<unsigned char>& rgb);

}  // namespace gallery
