// The pixel-format record: what a program asks of a window's OpenGL buffers
// and what a backend offers. Shared by the GL binding (gl/) and the backend
// interface, which lists the formats a display has.
#pragma once

#include "platform/backend/types.h"

enum : DWORD {
  PFD_DOUBLEBUFFER = 0x1,
  PFD_STEREO = 0x2,
  PFD_DRAW_TO_WINDOW = 0x4,
  PFD_SUPPORT_OPENGL = 0x20,
  PFD_GENERIC_FORMAT = 0x40,
  PFD_GENERIC_ACCELERATED = 0x1000,
};
enum : BYTE { PFD_TYPE_RGBA = 0, PFD_TYPE_COLORINDEX = 1 };
enum : BYTE { PFD_MAIN_PLANE = 0, PFD_OVERLAY_PLANE = 1 };

// 40 bytes, fields in this order.
struct PIXELFORMATDESCRIPTOR {
  WORD nSize;
  WORD nVersion;
  DWORD dwFlags;
  BYTE iPixelType;
  BYTE cColorBits;
  BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
  BYTE cAlphaBits, cAlphaShift;
  BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
  BYTE cDepthBits;
  BYTE cStencilBits;
  BYTE cAuxBuffers;
  BYTE iLayerType;
  BYTE bReserved;
  DWORD dwLayerMask, dwVisibleMask, dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel-format record is 40 bytes");
