/*
 * Turns Win32 messages into the input state that ImGui 1.86 reads, and decides message by message
 * whether the panel or the view gets each one. feed() updates that state and the ownership flags,
 * and wants_next_frame() reads the per-frame flags that feed() sets and new_frame() clears. The
 * loop must therefore call new_frame() before each frame's panel and render() after it. The first
 * button press decides who owns the whole drag until every button is up.
 */
#include "designer/imgui_glue.h"

#include <imgui.h>
#include <imgui_impl_opengl2.h>

#include "platform/windows/text_encoding.h"

namespace designer {

namespace {

int button_index(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return 0;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return 1;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return 2;
    default: return -1;
  }
}

bool is_button_down(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

bool is_button_up(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

void map_keys(ImGuiIO& io) {
  // KeyMap gives, for each ImGui key, the index into KeysDown that feed() sets from the
  // virtual-key code; the letters serve ImGui's Ctrl shortcuts.
  io.KeyMap[ImGuiKey_Tab] = VK_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = VK_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = VK_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = VK_UP;
  io.KeyMap[ImGuiKey_DownArrow] = VK_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = VK_PRIOR;
  io.KeyMap[ImGuiKey_PageDown] = VK_NEXT;
  io.KeyMap[ImGuiKey_Home] = VK_HOME;
  io.KeyMap[ImGuiKey_End] = VK_END;
  io.KeyMap[ImGuiKey_Insert] = VK_INSERT;
  io.KeyMap[ImGuiKey_Delete] = VK_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = VK_BACK;
  io.KeyMap[ImGuiKey_Space] = VK_SPACE;
  io.KeyMap[ImGuiKey_Enter] = VK_RETURN;
  io.KeyMap[ImGuiKey_Escape] = VK_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = VK_RETURN;
  io.KeyMap[ImGuiKey_A] = 'A';
  io.KeyMap[ImGuiKey_C] = 'C';
  io.KeyMap[ImGuiKey_V] = 'V';
  io.KeyMap[ImGuiKey_X] = 'X';
  io.KeyMap[ImGuiKey_Y] = 'Y';
  io.KeyMap[ImGuiKey_Z] = 'Z';
}

}  // namespace

ImGuiGlue::ImGuiGlue() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // The panel's layout is the program's, not a file beside it.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendPlatformName = "shell-designer";
  map_keys(io);
  ImGui::StyleColorsDark();
  ImGui_ImplOpenGL2_Init();
}

ImGuiGlue::~ImGuiGlue() {
  ImGui_ImplOpenGL2_Shutdown();
  ImGui::DestroyContext();
}

bool ImGuiGlue::wants_next_frame(const MSG& message) const {
  // Only a release following a press fed in this frame waits; other key and character messages
  // never hold the loop.
  if (message.message == WM_KEYUP) return key_pressed_;
  if (button_index(message.message) < 0) return false;
  return pointer_changed_ || buttons_changed_;
}

bool ImGuiGlue::feed(const MSG& message) {
  ImGuiIO& io = ImGui::GetIO();
  const UINT m = message.message;
  if (m == WM_MOUSEMOVE) {
    io.MousePos = ImVec2(float(platform::lparam_x(message.lParam)),
                         float(platform::lparam_y(message.lParam)));
    pointer_changed_ = true;
    // Moves go to the panel during its drag, or over the panel while no view drag is running.
    return panel_drag_ || (!view_drag_ && io.WantCaptureMouse);
  }
  const int button = button_index(m);
  if (button >= 0) {
    io.MousePos = ImVec2(float(platform::lparam_x(message.lParam)),
                         float(platform::lparam_y(message.lParam)));
    buttons_changed_ = true;
    if (is_button_down(m)) {
      io.MouseDown[button] = true;
      // A second button during a drag belongs to whoever has the drag.
      if (held_ == 0) {
        // WantCaptureMouse comes from the frame already run, so the press is judged against that
        // frame's layout.
        panel_drag_ = io.WantCaptureMouse;
        view_drag_ = !panel_drag_;
      }
      held_ |= 1 << button;
      return panel_drag_;
    }
    if (is_button_up(m)) {
      io.MouseDown[button] = false;
      // Taken before the flags are cleared, so the release ending a panel drag still goes to the
      // panel.
      const bool panel = panel_drag_;
      held_ &= ~(1 << button);
      if (held_ == 0) panel_drag_ = view_drag_ = false;
      return panel;
    }
  }
  switch (m) {
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      // WHEEL_DELTA is one notch, so a delta of 240 adds 2.
      const float notches = float(platform::wheel_delta(message.wParam)) / WHEEL_DELTA;
      if (m == WM_MOUSEWHEEL)
        io.MouseWheel += notches;
      else
        io.MouseWheelH += notches;
      return io.WantCaptureMouse;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      const bool down = m == WM_KEYDOWN;
      key_pressed_ = key_pressed_ || down;
      // Codes past KeysDown's 512 entries are dropped.
      if (message.wParam < 512) io.KeysDown[message.wParam] = down;
      if (message.wParam == VK_CONTROL) io.KeyCtrl = down;
      if (message.wParam == VK_SHIFT) io.KeyShift = down;
      if (message.wParam == VK_MENU) io.KeyAlt = down;
      // A release always reaches the view too, so no key stays held there.
      return down && io.WantCaptureKeyboard;
    }
    case WM_CHAR: {
      const unsigned char c = static_cast<unsigned char>(message.wParam & 0xFF);
      // Only the low byte is taken, as a code-page character. Control characters below 32 are left
      // out, since Backspace, Enter and Tab reach ImGui as keys.
      if (c >= 32) io.AddInputCharacter(platform::cp1252_code_point(c));
      return io.WantCaptureKeyboard;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Losing the keyboard lets go of every key ImGui thinks is held.
      io.AddFocusEvent(m == WM_SETFOCUS);
      if (m == WM_KILLFOCUS) io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
      return false;
    default:
      return false;
  }
}

void ImGuiGlue::new_frame(int width, int height, float seconds) {
  ImGuiIO& io = ImGui::GetIO();
  // A zero or negative size or time step becomes 1 pixel or a millisecond, since ImGui expects
  // positive values.
  io.DisplaySize = ImVec2(float(width > 0 ? width : 1), float(height > 0 ? height : 1));
  io.DeltaTime = seconds > 0 ? seconds : 1.0f / 1000;
  // These flags describe the frame now being fed, so each frame starts them afresh.
  pointer_changed_ = buttons_changed_ = key_pressed_ = false;
  ImGui_ImplOpenGL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiGlue::render() {
  ImGui::Render();
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace designer
