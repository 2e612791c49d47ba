// The face dialogs write in: the desktop's sans-serif font through Xft,
// anti-aliased, with every Windows-1252 character drawn as its Unicode
// character; the core font in Latin-1 when Xft finds no font. Opened on
// first use.
#pragma once

#include "platform/x11/x11_xlib.h"

#include <string>

#include "platform/backend/types.h"

namespace platform::x11 {

// True when the text is drawn with Xft (false: the core font).
bool x11_dialog_text_antialiased();

// Advance width of a Windows-1252 text, and the height of a line.
int x11_dialog_text_width(const std::string& cp1252);
int x11_dialog_text_height();

// True when the font has a glyph for every character of the text (no
// substitute boxes or question marks).
bool x11_dialog_text_has_glyphs(const std::string& cp1252);

// Draws the text with its top-left corner at (x, top) in a 0x00BBGGRR colour.
void x11_dialog_draw_text(Window window, GC gc, Visual* visual, Colormap colormap, int x, int top,
                          const std::string& cp1252, DWORD colour);

}  // namespace platform::x11
