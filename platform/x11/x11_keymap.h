// The server's keyboard layout as virtual-key codes: read once per keyboard
// group on first use, read again after the mapping changes.
#pragma once

#include "platform/x11/x11_xlib.h"

#include "platform/backend/types.h"

namespace platform::x11 {

// The virtual-key code of a key event's key in the layout active for the
// event (its keyboard group and NumLock state); 0 for keys without one.
WPARAM x11_virtual_key(Display* display, const XKeyEvent& key);

// Forgets the layouts read so far (the keyboard mapping changed).
void x11_forget_keymap();

}  // namespace platform::x11
