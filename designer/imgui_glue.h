// Dear ImGui over the framework's window: the window messages feed ImGui's
// input (ImGui 1.86 reads a state, not a list of events: io.MousePos,
// io.MouseDown, io.KeysDown through io.KeyMap, the modifier flags, the wheel
// and io.AddInputCharacter), and the panel is drawn with ImGui's OpenGL 2
// backend, which uses only OpenGL 1.1 calls and saves and restores the state
// it touches around its drawing.
//
// Because ImGui sees a state per frame, a press and its release must not fall
// into the same frame, and a press must be judged with the pointer where it
// was pressed: `wants_next_frame` tells the message loop to stop taking
// messages until the next frame when a button message would otherwise follow
// a pointer or button change already fed in this frame, or a key's release
// would follow a key press fed in this frame (a quick tap of Backspace or
// Ctrl+A would otherwise go unseen).
#pragma once

#include "platform/windows/window.h"

namespace designer {

class ImGuiGlue {
 public:
  // Creates the ImGui context and its OpenGL objects (the font texture) in the
  // current rendering context. No settings file is read or written.
  ImGuiGlue();
  ~ImGuiGlue();
  ImGuiGlue(const ImGuiGlue&) = delete;
  ImGuiGlue& operator=(const ImGuiGlue&) = delete;

  // True when `message` should wait for the next frame (see above).
  bool wants_next_frame(const MSG& message) const;

  // Feeds one window message to ImGui. Answers true when the panel takes it:
  // the view (the framework's window procedure) must then not see it. A
  // press over the panel, the moves and release of a drag that began there,
  // the wheel over the panel, and keys and characters while ImGui has the
  // keyboard (a field being typed in) are the panel's; the rest is the view's,
  // and a drag that began on the view stays the view's even over the panel.
  bool feed(const MSG& message);

  // Starts a frame of the panel for a window of `width` by `height` pixels,
  // `seconds` after the previous one.
  void new_frame(int width, int height, float seconds);
  // Ends the frame and draws the panel over what is in the buffer.
  void render();

  // Whether the pointer or a button changed in this frame so far.
  bool pointer_changed() const { return pointer_changed_; }

 private:
  bool pointer_changed_ = false;
  bool buttons_changed_ = false;
  bool key_pressed_ = false;  // a key went down in this frame
  bool panel_drag_ = false;  // a button went down over the panel and is held
  bool view_drag_ = false;   // a button went down over the view and is held
  int held_ = 0;             // buttons held, as a bit set (left 1, right 2, middle 4)
};

}  // namespace designer
