// MessageBoxA: a modal dialog from the backend, or, when no box can be shown,
// caption and text on standard error and the answer 0.

#include "platform/windows/message_box.h"

#include <cstdio>

#include "platform/windows/text_encoding.h"
#include "platform/backend/window_backend.h"
#include "platform/backend/window_record.h"

namespace {
platform::MessageBoxHook box_hook = nullptr;
}  // namespace

platform::MessageBoxHook platform::set_message_box_hook(MessageBoxHook hook) {
  const MessageBoxHook previous = box_hook;
  box_hook = hook;
  return previous;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (box_hook) return box_hook(owner, text, caption, type);
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "Error";
  const int answer = platform::window_backend().message_box(platform::window_from_handle(owner),
                                                            body, title, type);
  if (answer >= 0) return answer;
  std::fprintf(stderr, "%s: %s\n", platform::cp1252_to_utf8(title).c_str(),
               platform::cp1252_to_utf8(body).c_str());
  std::fflush(stderr);
  return 0;
}
