// What a top-level X window tells the window manager: title, size hints,
// class, WM hints, protocols, process and machine, decorations, full-screen
// state. One writer serves every top-level window (the framework's windows
// and the message boxes). Private to platform/x11/.
#pragma once

#include "platform/x11/x11_xlib.h"

#include <string>

#include "platform/backend/types.h"
#include "platform/windows/window.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

struct TopLevelDescription {
  std::string title;  // Windows-1252
  int x = 0, y = 0, width = 1, height = 1;
  bool resizable = false;
  // Caption, border and buttons for _MOTIF_WM_HINTS from a window style;
  // without it the window manager decorates as it likes.
  bool decorations_from_style = false;
  DWORD style = 0;
  bool dialog = false;      // _NET_WM_WINDOW_TYPE_DIALOG
  Window transient_for = 0;  // the owner, 0 for none
  bool fullscreen = false;  // _NET_WM_STATE_FULLSCREEN from the start
};

// Writes every property of a top-level window that is not mapped yet.
void write_top_level_properties(X11Connection* c, Window window, const TopLevelDescription& d);
// WM_NAME, WM_ICON_NAME and their UTF-8 _NET_ forms.
void write_title(X11Connection* c, Window window, const std::string& cp1252);
// Position and size as the program asks; a window that is not resizable has
// minimum = maximum size.
void write_size_hints(X11Connection* c, Window window, int x, int y, int width, int height,
                      bool resizable);

// Whether a window manager runs (_NET_SUPPORTING_WM_CHECK names a live
// window) and whether it lists `atom` in _NET_SUPPORTED.
bool window_manager_running(X11Connection* c);
bool window_manager_supports(X11Connection* c, Atom atom);

// Asks for full screen (or back) on a mapped window the EWMH way: a
// _NET_WM_STATE client message to the root, and _NET_WM_FULLSCREEN_MONITORS
// naming the monitor's Xinerama head when the window manager knows it.
void request_fullscreen(X11Connection* c, Window window, bool on, const RECT& monitor);

// Answers the window manager's _NET_WM_PING; true when the event was one.
bool answer_ping(X11Connection* c, const XClientMessageEvent& event);

}  // namespace platform::x11
