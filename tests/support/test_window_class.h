// A window class for a test, registered the first time only: the platform
// refuses a second registration of a name, and a test program may set up
// the same fixture many times.
#pragma once

#include "platform/windows/window.h"

inline bool ensure_window_class(const char* name, WNDPROC procedure) {
  WNDCLASSEXA known;
  if (GetClassInfoExA(nullptr, name, &known)) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}
