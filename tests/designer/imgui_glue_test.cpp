// The ImGui glue headless: window messages in, the panel's decisions and
// ImGui's widgets out, and the panel's OpenGL calls read from the recording
// double.

#include "designer/imgui_glue.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "tests/support/gl_double/gl_record.h"

namespace {

MSG msg(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  MSG m{};
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  return m;
}

MSG at(UINT message, int x, int y, WPARAM flags = 0) {
  return msg(message, flags, MAKELPARAM(x, y));
}

// A panel 200 by 300 at the window's top-left corner in an 800 by 600
// window; the rest is the view.
class Glue : public testing::Test {
 protected:
  void SetUp() override { gl_record::clear(); }

  void frame(const std::function<void()>& widgets = [] {}) {
    glue_.new_frame(800, 600, 1.0f / 60);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(200, 300));
    ImGui::Begin("Pannello", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
    widgets();
    ImGui::End();
    glue_.render();
  }

  designer::ImGuiGlue glue_;
};

TEST_F(Glue, PanelIsDrawnWithOpenGl11AndPutsBackTheStateItTouched) {
  frame([] { ImGui::Button("Bottone"); });
  // The font is uploaded once, as RGBA, with the first frame.
  ASSERT_EQ(gl_record::count("glTexImage2D"), 1u);
  EXPECT_EQ(gl_record::named("glTexImage2D")[0].args[6], GL_RGBA);
  EXPECT_GT(gl_record::count("glDrawElements"), 0u);
  EXPECT_EQ(gl_record::count("glPushAttrib"), gl_record::count("glPopAttrib"));
  EXPECT_EQ(gl_record::count("glPushMatrix"), gl_record::count("glPopMatrix"));
  // The viewport and scissor box read before drawing are put back after it
  // (the double answers zeros to every query).
  const auto viewports = gl_record::named("glViewport");
  ASSERT_GE(viewports.size(), 2u);
  EXPECT_EQ(viewports.front().args, (std::vector<double>{0, 0, 800, 600}));
  EXPECT_EQ(viewports.back().args, (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(gl_record::named("glScissor").back().args, (std::vector<double>{0, 0, 0, 0}));

  gl_record::clear();
  frame([] { ImGui::Button("Bottone"); });
  EXPECT_EQ(gl_record::count("glTexImage2D"), 0u);
  EXPECT_GT(gl_record::count("glDrawElements"), 0u);
}

TEST_F(Glue, PressesOverThePanelAreItsOthersAreTheViews) {
  frame();
  // ImGui learns where the panel is under the pointer at the next frame.
  glue_.feed(at(WM_MOUSEMOVE, 100, 100));
  frame();
  EXPECT_TRUE(glue_.feed(at(WM_MOUSEMOVE, 101, 100))) << "hovering the panel";
  frame();
  EXPECT_TRUE(glue_.feed(at(WM_LBUTTONDOWN, 100, 100, MK_LBUTTON)));
  frame();
  EXPECT_TRUE(glue_.feed(at(WM_MOUSEMOVE, 500, 400, MK_LBUTTON))) << "the drag stays the panel's";
  frame();
  EXPECT_TRUE(glue_.feed(at(WM_LBUTTONUP, 500, 400)));
  frame();

  // A drag that starts on the view stays the view's over the panel.
  EXPECT_FALSE(glue_.feed(at(WM_MOUSEMOVE, 500, 400)));
  frame();
  EXPECT_FALSE(glue_.feed(at(WM_RBUTTONDOWN, 500, 400, MK_RBUTTON)));
  frame();
  EXPECT_FALSE(glue_.feed(at(WM_MOUSEMOVE, 100, 100, MK_RBUTTON)));
  frame();
  EXPECT_FALSE(glue_.feed(at(WM_RBUTTONUP, 100, 100)));
  frame();

  // The wheel over the panel is the panel's, over the view the view's.
  EXPECT_TRUE(glue_.feed(msg(WM_MOUSEWHEEL, WPARAM(uint16_t(-WHEEL_DELTA)) << 16, 0)));
  glue_.feed(at(WM_MOUSEMOVE, 600, 100));
  frame();
  EXPECT_FALSE(glue_.feed(msg(WM_MOUSEWHEEL, WPARAM(WHEEL_DELTA) << 16, 0)));
}

TEST_F(Glue, AButtonIsClickedByAPressAndAReleaseInLaterFrames) {
  int clicks = 0;
  auto widgets = [&] {
    ImGui::SetCursorPos(ImVec2(20, 40));
    if (ImGui::Button("Premi", ImVec2(100, 30))) ++clicks;
  };
  frame(widgets);
  glue_.feed(at(WM_MOUSEMOVE, 50, 55));
  // A press right after a move waits for the next frame, so ImGui judges it
  // where the pointer now is; and a release waits for the frame after the
  // press.
  EXPECT_TRUE(glue_.wants_next_frame(at(WM_LBUTTONDOWN, 50, 55, MK_LBUTTON)));
  frame(widgets);
  EXPECT_FALSE(glue_.wants_next_frame(at(WM_LBUTTONDOWN, 50, 55, MK_LBUTTON)));
  glue_.feed(at(WM_LBUTTONDOWN, 50, 55, MK_LBUTTON));
  EXPECT_TRUE(glue_.wants_next_frame(at(WM_LBUTTONUP, 50, 55)));
  EXPECT_FALSE(glue_.wants_next_frame(msg(WM_KEYDOWN, 'A', 0)));
  frame(widgets);
  glue_.feed(at(WM_LBUTTONUP, 50, 55));
  frame(widgets);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Glue, AKeyTappedWithinAFrameIsSeenPressedOnce) {
  int presses = 0;
  auto widgets = [&] {
    presses += ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace), false);
  };
  frame(widgets);
  EXPECT_FALSE(glue_.wants_next_frame(msg(WM_KEYUP, VK_BACK, 0))) << "nothing pressed yet";
  glue_.feed(msg(WM_KEYDOWN, VK_BACK, 0));
  // Its release, or any other, waits for the frame that sees the press;
  // another press does not.
  EXPECT_TRUE(glue_.wants_next_frame(msg(WM_KEYUP, VK_BACK, 0)));
  EXPECT_FALSE(glue_.wants_next_frame(msg(WM_KEYDOWN, VK_CONTROL, 0)));
  frame(widgets);
  EXPECT_FALSE(glue_.wants_next_frame(msg(WM_KEYUP, VK_BACK, 0)));
  glue_.feed(msg(WM_KEYUP, VK_BACK, 0));
  frame(widgets);
  EXPECT_EQ(presses, 1);
}

TEST_F(Glue, TypedCharactersAndKeysReachAFieldBeingEdited) {
  float value = 1.0f;
  auto widgets = [&] {
    ImGui::SetCursorPos(ImVec2(10, 40));
    ImGui::SetNextItemWidth(150);
    ImGui::InputFloat("##numero", &value, 0, 0, "%.3f");
  };
  frame(widgets);
  EXPECT_FALSE(glue_.feed(msg(WM_KEYDOWN, 'A', 0))) << "no field has the keyboard yet";
  glue_.feed(msg(WM_KEYUP, 'A', 0));
  glue_.feed(at(WM_MOUSEMOVE, 60, 50));
  frame(widgets);
  glue_.feed(at(WM_LBUTTONDOWN, 60, 50, MK_LBUTTON));
  frame(widgets);
  glue_.feed(at(WM_LBUTTONUP, 60, 50));
  frame(widgets);
  // Select all with Ctrl+A, then type over it; keys and characters are the
  // panel's while the field is edited.
  EXPECT_TRUE(glue_.feed(msg(WM_KEYDOWN, VK_CONTROL, 0)));
  EXPECT_TRUE(glue_.feed(msg(WM_KEYDOWN, 'A', 0)));
  frame(widgets);
  glue_.feed(msg(WM_KEYUP, 'A', 0));
  glue_.feed(msg(WM_KEYUP, VK_CONTROL, 0));
  frame(widgets);
  for (char c : std::string("2.5")) EXPECT_TRUE(glue_.feed(msg(WM_CHAR, WPARAM(c), 0)));
  frame(widgets);
  EXPECT_TRUE(glue_.feed(msg(WM_KEYDOWN, VK_RETURN, 0)));
  frame(widgets);
  glue_.feed(msg(WM_KEYUP, VK_RETURN, 0));
  frame(widgets);
  EXPECT_EQ(value, 2.5f);
}

TEST_F(Glue, LosingTheKeyboardLetsGoOfHeldModifiers) {
  frame();
  glue_.feed(msg(WM_KEYDOWN, VK_CONTROL, 0));
  frame();
  EXPECT_TRUE(ImGui::GetIO().KeyCtrl);
  glue_.feed(msg(WM_KILLFOCUS));
  frame();
  EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
  EXPECT_FALSE(ImGui::GetIO().KeysDown[VK_CONTROL]);
}

}  // namespace
