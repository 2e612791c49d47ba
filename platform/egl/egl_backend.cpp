// Offscreen windows over EGL: Mesa's surfaceless platform (no display server,
// no device node needed with its software renderer), the desktop OpenGL API
// with a compatibility context, and one pbuffer per window as its default
// framebuffer, so the program's OpenGL 1.1 calls draw exactly as they do into
// a window.
#include "platform/egl/egl_backend.h"

// The EGL headers must not pull in any window system's.
#define EGL_NO_X11
#define MESA_EGL_NO_X11_HEADERS
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/backend/window_record.h"

namespace platform::egl {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace {

const char* egl_error_name(EGLint error) {
  switch (error) {
    case EGL_SUCCESS: return "no error";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC (out of memory)";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    default: return "unknown EGL error";
  }
}

BYTE byte_of(EGLint value) { return static_cast<BYTE>(std::clamp<EGLint>(value, 0, 255)); }

class EglBackend final : public EglOffscreenBackend {
 public:
  // ---- offscreen set-up ----
  void set_screen_size(int width, int height) override {
    screen_width_ = std::max(width, 1);
    screen_height_ = std::max(height, 1);
  }

  bool available(std::string* why) override {
    open();
    if (why) *why = failure_;
    return display_ != EGL_NO_DISPLAY;
  }

  // ---- windows ----
  bool create_window(PlatformWindow* w) override {
    w->native = next_native_++;
    return true;
  }

  void destroy_window(PlatformWindow* w) override {
    auto found = surfaces_.find(w->native);
    if (found != surfaces_.end()) {
      if (current_window_ == w) release_current();
      eglDestroySurface(display_, found->second.surface);
      surfaces_.erase(found);
    }
    if (foreground_ == w) foreground_ = nullptr;
    w->native = 0;
  }

  void show_window(PlatformWindow* w, bool show) override {
    if (show && platform::is_top_level(w)) foreground_ = w;
    if (!show && foreground_ == w) foreground_ = nullptr;
  }

  void set_title(PlatformWindow*) override {}

  // A pbuffer cannot change size: a resized window gets a new one of the new
  // size (its pixels are lost, as a window's are after a resize).
  void move_window(PlatformWindow* w) override {
    auto found = surfaces_.find(w->native);
    if (found == surfaces_.end()) return;
    Surface& s = found->second;
    if (s.width == picture_size(w->width) && s.height == picture_size(w->height)) return;
    EGLSurface replacement = make_surface(s.format, w);
    if (replacement == EGL_NO_SURFACE) return;  // keeps the old picture
    const bool was_current = current_window_ == w;
    if (was_current) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display_, s.surface);
    s.surface = replacement;
    s.width = picture_size(w->width);
    s.height = picture_size(w->height);
    if (was_current && !eglMakeCurrent(display_, s.surface, s.surface, current_context_)) {
      current_window_ = nullptr;
      current_context_ = EGL_NO_CONTEXT;
    }
  }

  bool window_screen_rect(PlatformWindow*, RECT*) override { return false; }

  // ---- events: none arrive ----
  void pump_events() override {}
  void wait_events(int timeout_ms) override {
    // Nothing can wake a wait; it only lets time pass, briefly.
    const int ms = timeout_ms < 0 ? 10 : std::min(timeout_ms, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  // ---- pointer and screen: a pointer that never moves ----
  bool grab_pointer(PlatformWindow*) override { return true; }
  void ungrab_pointer() override {}
  bool cursor_pos(POINT* point) override {
    *point = cursor_;
    return true;
  }
  bool set_cursor_pos(int x, int y) override {
    cursor_ = POINT{std::clamp(x, 0, screen_width_ - 1), std::clamp(y, 0, screen_height_ - 1)};
    return true;
  }
  PlatformWindow* foreground_window() override { return foreground_; }
  int screen_width() override { return screen_width_; }
  int screen_height() override { return screen_height_; }

  // ---- drawing on windows: the offscreen pictures hold OpenGL only ----
  void fill_rect(PlatformWindow*, const RECT&, DWORD) override {}
  void draw_line(PlatformWindow*, int, int, int, int, DWORD) override {}
  void draw_text(PlatformWindow*, int, int, const std::string&, DWORD) override {}
  int text_height() override { return 13; }
  int text_width(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
  void put_image(PlatformWindow*, int, int, int, int, const uint32_t*, int) override {}
  void flush() override {}

  // ---- OpenGL binding ----
  const std::vector<platform::PixelFormatCandidate>& pixel_formats() override {
    open();
    return candidates_;
  }

  bool set_pixel_format(PlatformWindow* w, int format) override {
    if (config_of(format) == nullptr || surfaces_.count(w->native)) return false;
    EGLSurface surface = make_surface(format, w);
    if (surface == EGL_NO_SURFACE) return false;
    surfaces_[w->native] = Surface{surface, format, picture_size(w->width), picture_size(w->height)};
    return true;
  }

  void* create_context(int format) override {
    EGLConfig config = config_of(format);
    if (config == nullptr) return nullptr;
    // The desktop API; no version asked, so Mesa gives its compatibility
    // profile, where OpenGL 1.1's immediate mode lives.
    eglBindAPI(EGL_OPENGL_API);
    EGLContext context = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
      say("cannot create an OpenGL context", eglGetError());
      return nullptr;
    }
    return context;
  }

  void delete_context(void* context) override {
    if (display_ == EGL_NO_DISPLAY || context == nullptr) return;
    if (current_context_ == context) release_current();
    eglDestroyContext(display_, static_cast<EGLContext>(context));
  }

  bool make_current(PlatformWindow* w, void* context) override {
    if (display_ == EGL_NO_DISPLAY) return context == nullptr;
    if (w == nullptr || context == nullptr) {
      release_current();
      return true;
    }
    auto found = surfaces_.find(w->native);
    if (found == surfaces_.end()) return false;
    eglBindAPI(EGL_OPENGL_API);
    EGLContext c = static_cast<EGLContext>(context);
    if (!eglMakeCurrent(display_, found->second.surface, found->second.surface, c)) {
      say("cannot make the OpenGL context current", eglGetError());
      return false;
    }
    current_window_ = w;
    current_context_ = c;
    return true;
  }

  // A pbuffer has one colour buffer: the picture is complete once OpenGL has
  // finished drawing it, and stays readable after the "swap".
  bool swap_buffers(PlatformWindow* w) override {
    auto found = surfaces_.find(w->native);
    if (found == surfaces_.end()) return false;
    return eglSwapBuffers(display_, found->second.surface) == EGL_TRUE;
  }

  int message_box(PlatformWindow*, const std::string&, const std::string&, UINT) override {
    return -1;
  }

 private:
  struct Surface {
    EGLSurface surface;
    int format;
    int width, height;
  };

  static int picture_size(int size) { return std::max(size, 1); }

  void say(const char* what, EGLint error) {
    std::fprintf(stderr, "platform: %s (%s)\n", what, egl_error_name(error));
    std::fflush(stderr);
  }

  void open() {
    if (tried_) return;
    tried_ = true;
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (client == nullptr || std::string(client).find("EGL_MESA_platform_surfaceless") ==
                                 std::string::npos) {
      fail("EGL offers no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)");
      return;
    }
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      fail(std::string("cannot open the surfaceless EGL display (") +
           egl_error_name(eglGetError()) + ")");
      return;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
      eglTerminate(display);
      fail("EGL offers no desktop OpenGL");
      return;
    }
    display_ = display;
    load_formats();
    if (candidates_.empty()) fail("EGL offers no pbuffer configuration for desktop OpenGL");
  }

  void fail(const std::string& why) {
    failure_ = why;
    std::fprintf(stderr, "platform: offscreen OpenGL is not available: %s\n", why.c_str());
    std::fflush(stderr);
  }

  EGLint attribute(EGLConfig config, EGLint name) const {
    EGLint value = 0;
    if (!eglGetConfigAttrib(display_, config, name, &value)) return 0;
    return value;
  }

  // Every single-sampled RGB configuration with a pbuffer and desktop OpenGL,
  // in EGL's order. The offscreen "screen" keeps 8 bits per channel, like the
  // 24-bit screens the program meets and the pictures it writes: formats of
  // other channel sizes count as foreign visuals, so the chooser takes one
  // of the screen's own, as it does under X.
  void load_formats() {
    EGLint count = 0;
    if (!eglGetConfigs(display_, nullptr, 0, &count) || count <= 0) return;
    std::vector<EGLConfig> all(static_cast<size_t>(count));
    if (!eglGetConfigs(display_, all.data(), count, &count)) return;
    all.resize(static_cast<size_t>(count));
    for (EGLConfig config : all) {
      if (!(attribute(config, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT)) continue;
      if (!(attribute(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT)) continue;
      if (attribute(config, EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER) continue;
      if (attribute(config, EGL_SAMPLE_BUFFERS) != 0) continue;

      const EGLint red = attribute(config, EGL_RED_SIZE);
      const EGLint green = attribute(config, EGL_GREEN_SIZE);
      const EGLint blue = attribute(config, EGL_BLUE_SIZE);
      const EGLint alpha = attribute(config, EGL_ALPHA_SIZE);
      platform::PixelFormatCandidate cand;
      PIXELFORMATDESCRIPTOR& p = cand.pfd;
      p.nSize = sizeof(PIXELFORMATDESCRIPTOR);
      p.nVersion = 1;
      // A window here is an offscreen picture, so every format draws to one.
      // A pbuffer has a single colour buffer: no double buffering.
      p.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
      p.iPixelType = PFD_TYPE_RGBA;
      p.cColorBits = byte_of(red + green + blue);
      p.cRedBits = byte_of(red);
      p.cGreenBits = byte_of(green);
      p.cBlueBits = byte_of(blue);
      p.cAlphaBits = byte_of(alpha);
      // Channels packed as in a 0xAARRGGBB pixel.
      p.cBlueShift = 0;
      p.cGreenShift = byte_of(blue);
      p.cRedShift = byte_of(blue + green);
      p.cAlphaShift = alpha ? byte_of(red + green + blue) : 0;
      p.cDepthBits = byte_of(attribute(config, EGL_DEPTH_SIZE));
      p.cStencilBits = byte_of(attribute(config, EGL_STENCIL_SIZE));
      p.iLayerType = PFD_MAIN_PLANE;
      cand.slow = attribute(config, EGL_CONFIG_CAVEAT) != EGL_NONE;
      cand.native_visual = red == 8 && green == 8 && blue == 8;
      configs_.push_back(config);
      candidates_.push_back(cand);
    }
  }

  EGLConfig config_of(int format) const {
    if (format < 1 || format > static_cast<int>(configs_.size())) return nullptr;
    return configs_[static_cast<size_t>(format - 1)];
  }

  EGLSurface make_surface(int format, const PlatformWindow* w) {
    const EGLint attributes[] = {EGL_WIDTH, picture_size(w->width), EGL_HEIGHT,
                                 picture_size(w->height), EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display_, config_of(format), attributes);
    if (surface == EGL_NO_SURFACE) {
      std::fprintf(stderr, "platform: cannot make an offscreen picture of %d by %d (%s)\n",
                   picture_size(w->width), picture_size(w->height),
                   egl_error_name(eglGetError()));
      std::fflush(stderr);
    }
    return surface;
  }

  void release_current() {
    if (display_ != EGL_NO_DISPLAY)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    current_window_ = nullptr;
    current_context_ = EGL_NO_CONTEXT;
  }

  bool tried_ = false;
  std::string failure_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
  std::vector<EGLConfig> configs_;
  std::vector<platform::PixelFormatCandidate> candidates_;
  std::unordered_map<unsigned long, Surface> surfaces_;
  unsigned long next_native_ = 1;
  PlatformWindow* current_window_ = nullptr;
  EGLContext current_context_ = EGL_NO_CONTEXT;
  PlatformWindow* foreground_ = nullptr;
  POINT cursor_{0, 0};
  int screen_width_ = 800, screen_height_ = 600;
};

}  // namespace

EglOffscreenBackend& egl_offscreen_backend() {
  // Never destroyed: windows and contexts may outlive static destruction.
  static EglBackend* backend = new EglBackend();
  return *backend;
}

bool egl_context_current() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

bool egl_draw_surface_current() { return eglGetCurrentSurface(EGL_DRAW) != EGL_NO_SURFACE; }

}  // namespace platform::egl
