// The program's start-up and frame loop: the full-screen question, window,
// projection, render state, light and textures, then the gallery frame after
// frame until the window goes. The start-up after the question is shared by
// the program and the tools that draw the gallery as the program does.
#pragma once

#include <vector>

namespace gallery {

// The eight textures, in loading order, with the slot each one fills.
struct GalleryTexture {
  const char* file;
  int slot;
};
inline constexpr GalleryTexture kGalleryTextures[8] = {
    {"GuscioInt00.bmp", 0}, {"guscio03.bmp", 1}, {"guscio02.bmp", 2}, {"guscio01.bmp", 3},
    {"guscio00.bmp", 4},    {"guscio04.bmp", 5}, {"guscio05.bmp", 6}, {"guscio06.bmp", 7},
};

}  // namespace gallery

// The one-time resource step: loads the eight textures from the working
// directory, slot by slot.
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
