// The program's icon on its top-level windows: the application icon of the
// desktop's conventions (the window class's IDI_APPLICATION) is, on X, the
// _NET_WM_ICON picture the window manager shows in title bars and task
// lists. The picture is the launcher's icon, built into the backend.
// Private to platform/x11/.
#pragma once

#include "platform/x11/xlib.h"

#include "platform/x11/x11_connection.h"

namespace platform::x11 {

// Writes _NET_WM_ICON on a window that is not mapped yet.
void write_window_icon(X11Connection* c, Window window);

}  // namespace platform::x11
