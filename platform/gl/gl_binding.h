// The OpenGL window binding: pixel formats, rendering contexts, buffer swap.
// Implemented over GLX in platform/x11/.
#pragma once

#include "platform/backend/pixel_format_descriptor.h"
#include "platform/backend/types.h"

// The index (1-based) of the available format closest to the request, 0 when
// none can draw to a window with OpenGL.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* request);
// Describes format `format`; returns the number of formats.
int DescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* out);
HGLRC wglCreateContext(HDC dc);
// A null context releases the current one.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
BOOL SwapBuffers(HDC dc);
