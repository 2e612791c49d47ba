// The offscreen EGL backend under the platform's own calls, with no display:
// the format the program's request gets, contexts drawing into a window's
// picture, a resized window, the screen size, boxes that cannot be shown.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "framework/window/window_lifecycle.h"
#include "platform/backend/window_record.h"
#include "platform/egl/egl_backend.h"
#include "platform/gl/gl_binding.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window.h"

namespace {

class EglBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    unsetenv("DISPLAY");
    previous_ = platform::set_window_backend(&platform::egl::egl_offscreen_backend());
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "OffscreenTestWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  static void TearDownTestSuite() { platform::set_window_backend(previous_); }

  void SetUp() override {
    std::string why;
    ASSERT_TRUE(platform::egl::egl_offscreen_backend().available(&why)) << why;
  }

  static HWND make_window(int width, int height) {
    return CreateWindowExA(0, "OffscreenTestWindow", "test", WS_POPUP, 0, 0, width, height,
                           nullptr, nullptr, nullptr, nullptr);
  }

  // The program's own request: 32 bits of everything, double buffered.
  static PIXELFORMATDESCRIPTOR program_request() {
    BITS = 32;
    return framework::pixel_format_request();
  }

  // A window with a current context in the format the program gets.
  struct Drawable {
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
  };
  static Drawable open(int width, int height) {
    Drawable d;
    d.window = make_window(width, height);
    d.dc = GetDC(d.window);
    const PIXELFORMATDESCRIPTOR request = program_request();
    const int format = ChoosePixelFormat(d.dc, &request);
    if (format > 0 && SetPixelFormat(d.dc, format, &request)) d.context = wglCreateContext(d.dc);
    if (d.context) wglMakeCurrent(d.dc, d.context);
    return d;
  }
  static void close(const Drawable& d) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(d.context);
    ReleaseDC(d.window, d.dc);
    DestroyWindow(d.window);
  }

  static platform::WindowBackend* previous_;
};
platform::WindowBackend* EglBackend::previous_ = nullptr;

TEST_F(EglBackend, TheProgramsRequestGetsTheFormatItsWindowGetsUnderX) {
  const HWND window = make_window(64, 48);
  ASSERT_NE(window, nullptr);
  const HDC dc = GetDC(window);
  const PIXELFORMATDESCRIPTOR request = program_request();
  const int format = ChoosePixelFormat(dc, &request);
  ASSERT_GT(format, 0);
  PIXELFORMATDESCRIPTOR got{};
  ASSERT_GT(DescribePixelFormat(dc, format, sizeof got, &got), 0);
  // Under Xvfb the GLX window gets 8 bits a channel with alpha, a 24-bit
  // depth buffer and 8 stencil bits; the offscreen picture must draw alike.
  EXPECT_EQ(got.iPixelType, PFD_TYPE_RGBA);
  EXPECT_EQ(got.cColorBits, 24);
  EXPECT_EQ(got.cRedBits, 8);
  EXPECT_EQ(got.cGreenBits, 8);
  EXPECT_EQ(got.cBlueBits, 8);
  EXPECT_EQ(got.cAlphaBits, 8);
  EXPECT_EQ(got.cDepthBits, 24);
  EXPECT_EQ(got.cStencilBits, 8);
  EXPECT_TRUE(got.dwFlags & PFD_DRAW_TO_WINDOW);
  EXPECT_TRUE(got.dwFlags & PFD_SUPPORT_OPENGL);
  // A pbuffer has a single colour buffer.
  EXPECT_FALSE(got.dwFlags & PFD_DOUBLEBUFFER);
  ReleaseDC(window, dc);
  DestroyWindow(window);
}

TEST_F(EglBackend, AContextDrawsIntoTheWindowsPictureWithTheFormatsBuffers) {
  const Drawable d = open(64, 48);
  ASSERT_NE(d.context, nullptr);
  struct Bits {
    GLenum name;
    GLint expected;
  };
  const Bits bits[] = {{GL_RED_BITS, 8},  {GL_GREEN_BITS, 8}, {GL_BLUE_BITS, 8},
                       {GL_ALPHA_BITS, 8}, {GL_DEPTH_BITS, 24}, {GL_STENCIL_BITS, 8}};
  for (const Bits& b : bits) {
    GLint value = -1;
    glGetIntegerv(b.name, &value);
    EXPECT_EQ(value, b.expected) << "GL enum 0x" << std::hex << b.name;
  }
  // A compatibility context: OpenGL 1.1's immediate mode works.
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 64);
  EXPECT_EQ(viewport[3], 48);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(0, -1);
  glVertex2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  EXPECT_TRUE(SwapBuffers(d.dc));
  // The frame stays readable after the swap: left half red, right half black.
  unsigned char left[3] = {}, right[3] = {};
  glReadPixels(10, 24, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, left);
  glReadPixels(50, 24, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, right);
  EXPECT_EQ(std::vector<int>(left, left + 3), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(std::vector<int>(right, right + 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  close(d);
}

TEST_F(EglBackend, AResizedWindowGetsAPictureOfItsNewSize) {
  const Drawable d = open(32, 32);
  ASSERT_NE(d.context, nullptr);
  ASSERT_TRUE(MoveWindow(d.window, 0, 0, 200, 100, FALSE));
  // Still current, now on the larger picture: its far corner can be drawn.
  glViewport(0, 0, 200, 100);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char corner[3] = {};
  glReadPixels(199, 99, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
  EXPECT_EQ(std::vector<int>(corner, corner + 3), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  close(d);
}

TEST_F(EglBackend, DestroyingAWindowWithItsContextCurrentReleasesIt) {
  const Drawable d = open(16, 16);
  ASSERT_NE(d.context, nullptr);
  DestroyWindow(d.window);
  // The context is no longer current anywhere; it can be deleted, and a new
  // window can have a context made current again.
  EXPECT_TRUE(wglDeleteContext(d.context));
  const Drawable again = open(16, 16);
  ASSERT_NE(again.context, nullptr);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  close(again);
}

// The backend itself lets go of a context current on a window it destroys.
// (DestroyWindow releases the context before the backend is asked, so only
// the backend's own call shows its part.)
TEST_F(EglBackend, BackendDestroyingTheCurrentWindowLeavesNoContextCurrent) {
  const Drawable d = open(16, 16);
  ASSERT_NE(d.context, nullptr);
  ASSERT_TRUE(platform::egl::egl_context_current());
  PlatformWindow* w = platform::window_from_handle(d.window);
  ASSERT_NE(w, nullptr);
  platform::egl::egl_offscreen_backend().destroy_window(w);
  EXPECT_FALSE(platform::egl::egl_context_current());
  EXPECT_FALSE(platform::egl::egl_draw_surface_current());
  // The record goes as usual; its native surface is gone already.
  EXPECT_TRUE(DestroyWindow(d.window));
  EXPECT_TRUE(wglDeleteContext(d.context));
}

TEST_F(EglBackend, TheScreenIsThePictureSizeAndNoBoxCanBeShown) {
  platform::egl::egl_offscreen_backend().set_screen_size(1920, 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  platform::egl::egl_offscreen_backend().set_screen_size(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  // The box's text goes to standard error and the answer is 0.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Settare lo schermo intero?  ", "Video!", MB_YESNO), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Settare lo schermo intero?"), std::string::npos) << said;
}

}  // namespace
