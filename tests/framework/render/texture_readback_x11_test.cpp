// Textures on a real OpenGL context under a virtual X server: what
// TEXTURELOADID uploads is read back texel by texel.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "framework/render/textures.h"
#include "platform/gl/gl_binding.h"
#include "platform/windows/window.h"
#include "tests/support/test_window_class.h"
#include "tests/support/bmp_builder.h"

namespace {

using bmp_builder::BmpDesc;
using bmp_builder::image;

// Every message goes to the default handler; the window exists only to carry the OpenGL context.
LRESULT plain_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// One window, device context and OpenGL context serve every test of the suite, held in the static
// members below.
class TextureReadback : public ::testing::Test {
 protected:
  // A failing step returns early and leaves context_ null, so SetUp reports the failure in each
  // test instead of the suite stopping here.
  static void SetUpTestSuite() {
    if (!ensure_window_class("TextureReadback", plain_procedure)) return;
    window_ = CreateWindowExA(0, "TextureReadback", "textures", WS_OVERLAPPED | WS_CAPTION, 0, 0,
                              64, 64, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window_) return;
    dc_ = GetDC(window_);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    // Asks for a double-buffered RGBA format with 32 colour bits and 16 depth bits.
    // ChoosePixelFormat returns the closest format offered, and returns 0 when there is none.
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 16;
    const int format = ChoosePixelFormat(dc_, &pfd);
    if (format == 0 || !SetPixelFormat(dc_, format, &pfd)) return;
    context_ = wglCreateContext(dc_);
    // A context that cannot be made current counts as none, so the tests fail rather than make GL
    // calls with no current context.
    if (context_ && !wglMakeCurrent(dc_, context_)) context_ = nullptr;
  }
  // Releases in reverse order of creation: the context is made non-current before it is deleted,
  // and the DC is released before its window is destroyed.
  static void TearDownTestSuite() {
    if (context_) {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(context_);
    }
    if (window_) {
      ReleaseDC(window_, dc_);
      DestroyWindow(window_);
    }
  }
  // Fails each test at its start when suite set-up produced no context.
  void SetUp() override { ASSERT_NE(context_, nullptr) << "no current OpenGL context"; }

  // Loads a file into slot 1 and reads level 0 of its texture back as RGBA.
  std::vector<uint8_t> load_and_read(const BmpDesc& bmp_desc, int& width, int& height) {
    // Writes the described file into the temporary directory and loads it into slot 1. The loader
    // leaves that texture bound, which the binding check and the queries below rely on.
    TEXTURELOADID(dir_.write("t.bmp", bmp_builder::build(bmp_desc)).c_str(), 1);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), TEXTUREID2[1]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
    // Rows are packed with no padding, so a buffer of width * height * 4 bytes matches what is
    // written.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // An error from any of the queries or from the readback fails the test here.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return texels;
  }

  bmp_builder::TempDir dir_;
  static HWND window_;
  static HDC dc_;
  static HGLRC context_;
};
HWND TextureReadback::window_ = nullptr;
HDC TextureReadback::dc_ = nullptr;
HGLRC TextureReadback::context_ = nullptr;

}  // namespace

TEST_F(TextureReadback, TwentyFourBitBlueGreenRedBecomesRedGreenBlue) {
  int w = 0, h = 0;
  // The file stores blue, green, red, so the texture must hold red 0x30 first. Reading an RGB
  // texture as RGBA gives alpha 0xFF.
  const auto t = load_and_read(image(1, 1, 24, {{0x10, 0x20, 0x30}}), w, h);
  ASSERT_EQ(w, 1);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(t, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF}));
}

TEST_F(TextureReadback, OddWidthTwentyFourBitKeepsEveryColour) {
  // 3 x 2: stored rows of 9 bytes plus 3 bytes of padding; the first stored
  // row (the picture's bottom row) becomes texture row 0.
  BmpDesc s = image(3, 2, 24, {{0x10, 0x20, 0x30, 0x11, 0x21, 0x31, 0x12, 0x22, 0x32},
                            {0x40, 0x50, 0x60, 0x41, 0x51, 0x61, 0x42, 0x52, 0x62}});
  // The padding bytes are set to a value that appears in no colour, so any padding reaching the
  // texture would show in the readback.
  s.pad_byte = 0xAA;
  int w = 0, h = 0;
  const auto t = load_and_read(s, w, h);
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 2);
  // Six texels and no 0xAA: each stored row of 12 bytes gives three swapped texels, and its
  // padding is skipped.
  EXPECT_EQ(t, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF, 0x31, 0x21, 0x11, 0xFF,
                                     0x32, 0x22, 0x12, 0xFF, 0x60, 0x50, 0x40, 0xFF,
                                     0x61, 0x51, 0x41, 0xFF, 0x62, 0x52, 0x42, 0xFF}));
}

TEST_F(TextureReadback, ThirtyTwoBitKeepsItsAlpha) {
  int w = 0, h = 0;
  // Uploaded as BGRA and read back as RGBA, so bytes 0 and 2 of each texel change places while
  // alpha stays 0x40 and 0xFE.
  const auto t = load_and_read(image(2, 1, 32, {{0x10, 0x20, 0x30, 0x40, 0x01, 0x02, 0x03, 0xFE}}), w, h);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 1);
  EXPECT_EQ(t, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x40, 0x03, 0x02, 0x01, 0xFE}));
}

// Each asset file goes into slot 2, and level 0 must stay 256 x 256 rather than be scaled.
TEST_F(TextureReadback, ShippedTexturesUploadAtFullSize) {
  for (const char* name : {"GuscioInt00.bmp", "guscio00.bmp", "guscio01.bmp", "guscio02.bmp",
                           "guscio03.bmp", "guscio04.bmp", "guscio05.bmp", "guscio06.bmp"}) {
    SCOPED_TRACE(name);
    // ASSETS_DIR comes from the build. Loading binds the new texture, so the queries below read
    // that texture's size.
    TEXTURELOADID((std::string(ASSETS_DIR) + "/" + name).c_str(), 2);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
  }
}
