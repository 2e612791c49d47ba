// The server's keyboard layout as virtual-key codes: read once per keyboard
// group on first use, read again after the mapping changes. The layouts are
// kept in the connection's state.
#pragma once

#include "platform/x11/x11_xlib.h"

#include "platform/backend/types.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

// The virtual-key code of a key event's key in the layout active for the
// event (its keyboard group and NumLock state); 0 for keys without one.
WPARAM x11_virtual_key(X11Connection* c, const XKeyEvent& key);

// Forgets the layouts read so far (the keyboard mapping changed).
void x11_forget_keymap(X11Connection* c);

}  // namespace platform::x11
