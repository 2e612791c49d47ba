// The program's icon on its top-level windows: _NET_WM_ICON, the picture
// the window manager shows in title bars and task lists, is the launcher's
// icon, built into the backend. A window class with the generic application
// icon (IDI_APPLICATION) keeps it; a class icon of its own replaces it.
// Private to platform/x11/.
#pragma once

#include "platform/x11/x11_xlib.h"

#include "platform/x11/x11_connection.h"

namespace platform::x11 {

// Writes _NET_WM_ICON on a window that is not mapped yet.
void write_window_icon(X11Connection* c, Window window);

}  // namespace platform::x11
