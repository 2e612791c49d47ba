// Modal message boxes. Without a display the caption and text go to standard
// error and the result is 0.
#pragma once

#include "platform/backend/types.h"

enum : UINT { MB_OK = 0x0, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_ICONQUESTION = 0x20 };
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Texts are Windows-1252.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Stands in for every message box while set: it gets what MessageBoxA was
// given and its result is the answer. For a program (a test driver, say)
// that must not wait on a dialog nobody will answer. Returns the previous
// hook; null shows real boxes again.
namespace platform {
using MessageBoxHook = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
MessageBoxHook set_message_box_hook(MessageBoxHook hook);
}  // namespace platform
