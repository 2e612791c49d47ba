// The RandR and Xinerama headers, with Xlib's `Cursor` and `Region` renamed
// as in xlib.h (RandR's headers use both).
#pragma once

#include "platform/x11/x11_xlib.h"

#define Cursor X11Cursor
#define Region X11Region
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#undef Cursor
#undef Region
