/*
 * Measures and draws dialog text with an Xft font opened lazily on the shared X connection, and
 * falls back to the core-font helpers when no font opens. Every entry point first asks
 * dialog_font(), which tries the open once per connection and caches the result, a null included.
 * Windows-1252 text is converted to UTF-8 before each Xft call.
 */
#include "platform/x11/x11_dialog_text.h"

// Xrender, under Xft, names Xlib's cursor type: renamed as xlib.h does.
#define Cursor X11Cursor
#define Region X11Region
#include <X11/Xft/Xft.h>
#undef Cursor
#undef Region

#include <vector>

#include "platform/windows/text_encoding.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

namespace {

// The desktop's sans-serif font at the size of a dialog's text (9 points
// at 96 dots per inch).
constexpr const char* kDialogFont = "sans-serif:pixelsize=12";

// The font, opened once per connection; null without a display or when Xft
// finds no font.
XftFont* dialog_font() {
  X11Connection* c = x11();
  if (c == nullptr) return nullptr;
  // The tried flag keeps a failed open from being repeated on every call, so a null font stays
  // null for the life of the connection.
  if (!c->dialog_font_tried) {
    c->dialog_font_tried = true;
    c->dialog_font = XftFontOpenName(c->display, c->screen, kDialogFont);
  }
  return c->dialog_font;
}

// Xft's UTF-8 calls take FcChar8 pointers; the string's bytes pass unchanged and the length is
// given separately.
const FcChar8* bytes(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.data()); }

}  // namespace

bool x11_dialog_text_antialiased() { return dialog_font() != nullptr; }

int x11_dialog_text_width(const std::string& cp1252) {
  XftFont* font = dialog_font();
  if (font == nullptr) return x11_text_width(cp1252);
  const std::string utf8 = cp1252_to_utf8(cp1252);
  XGlyphInfo extents{};
  XftTextExtentsUtf8(x11()->display, font, bytes(utf8), static_cast<int>(utf8.size()), &extents);
  // The advance xOff is where following text would start, which can differ from the width the
  // glyphs actually ink.
  return extents.xOff;
}

int x11_dialog_text_height() {
  XftFont* font = dialog_font();
  if (font == nullptr) return x11_text_height();
  return font->ascent + font->descent;
}

bool x11_dialog_text_has_glyphs(const std::string& cp1252) {
  XftFont* font = dialog_font();
  const std::string utf8 = cp1252_to_utf8(cp1252);
  const FcChar8* p = bytes(utf8);
  int left = static_cast<int>(utf8.size());
  while (left > 0) {
    FcChar32 ch = 0;
    const int n = FcUtf8ToUcs4(p, &ch, left);
    // A byte sequence that does not decode as UTF-8 counts as a missing glyph.
    if (n <= 0) return false;
    if (font != nullptr) {
      if (!XftCharExists(x11()->display, font, ch)) return false;
    } else if (ch > 0xFF) {
      return false;  // the core font is Latin-1: the character becomes a substitute
    }
    p += n;
    left -= n;
  }
  return true;
}

void x11_dialog_draw_text(Window window, GC gc, Visual* visual, Colormap colormap, int x, int top,
                          const std::string& cp1252, DWORD colour) {
  X11Connection* c = x11();
  XftFont* font = dialog_font();
  if (c == nullptr) return;
  if (font == nullptr) {
    XSetForeground(c->display, gc, x11_pixel(visual, colour));
    x11_draw_text(window, gc, x, top, cp1252);
    return;
  }
  XftDraw* draw = XftDrawCreate(c->display, window, visual, colormap);
  if (draw == nullptr) return;
  XRenderColor render{};
  // Each 8-bit channel is widened to 16 bits by multiplying by 0x101, so 0xFF becomes 0xFFFF and
  // 0x80 becomes 0x8080; red is the low byte of the colour.
  render.red = static_cast<unsigned short>((colour & 0xFF) * 0x101);
  render.green = static_cast<unsigned short>(((colour >> 8) & 0xFF) * 0x101);
  render.blue = static_cast<unsigned short>(((colour >> 16) & 0xFF) * 0x101);
  render.alpha = 0xFFFF;
  XftColor xft_colour;
  if (XftColorAllocValue(c->display, visual, colormap, &render, &xft_colour)) {
    const std::string utf8 = cp1252_to_utf8(cp1252);
    // Xft draws on the baseline, so the ascent is added to turn the requested top edge into a
    // baseline.
    XftDrawStringUtf8(draw, &xft_colour, font, x, top + font->ascent, bytes(utf8),
                      static_cast<int>(utf8.size()));
    XftColorFree(c->display, visual, colormap, &xft_colour);
  }
  XftDrawDestroy(draw);
}

}  // namespace platform::x11
