/*
 * Enumerates the screen's GLX framebuffer configurations on first use into two parallel vectors:
 * the configs themselves and PIXELFORMATDESCRIPTOR candidates built from their attributes. A pixel
 * format number is the 1-based index into both, so config_of, glx_visual and glx_create_context
 * map format n to entry n - 1. Contexts are created from the chosen config, then bound and swapped
 * on X windows through the shared connection.
 */
#include "platform/x11/x11_glx_binding.h"

#include "platform/x11/x11_xlib.h"

#include "platform/backend/channel_mask.h"
#include "platform/x11/x11_connection.h"

#include <string>

namespace platform::x11 {

namespace {

// load pushes into both vectors together, so an index is valid in one exactly when it is valid in
// the other.
struct Formats {
  bool loaded = false;
  std::vector<GLXFBConfig> configs;
  std::vector<platform::PixelFormatCandidate> candidates;
};

Formats& formats() {
  static Formats f;
  return f;
}

int attribute(Display* d, GLXFBConfig config, int name) {
  int value = 0;
  // An attribute GLX cannot report reads as 0, which the filters below treat as absent.
  if (glXGetFBConfigAttrib(d, config, name, &value) != Success) return 0;
  return value;
}

// Clamps to the descriptor's byte range, so 300 becomes 255 and -1 becomes 0.
BYTE byte_of(int value) { return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value); }

BYTE shift_of(unsigned long mask) { return static_cast<BYTE>(platform::channel_shift(mask)); }

void load(Formats& f) {
  // The table is marked loaded before any check, so a display without GLX or without usable
  // configs is probed once, and later calls see empty vectors.
  f.loaded = true;
  X11Connection* c = x11();
  if (c == nullptr) return;
  int error_base, event_base;
  if (!glXQueryExtension(c->display, &error_base, &event_base)) {
    report_failure(std::string("the X display \"") + DisplayString(c->display) +
                   "\" has no GLX extension: no OpenGL for its windows");
    return;
  }
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(c->display, c->screen, &count);
  if (configs == nullptr || count == 0) {
    report_failure("GLX offers no framebuffer configuration on this screen");
    if (configs) XFree(configs);
    return;
  }
  const int default_depth = DefaultDepth(c->display, c->screen);
  for (int i = 0; i < count; ++i) {
    Display* d = c->display;
    const GLXFBConfig config = configs[i];
    // Formats a window can use, on the main plane.
    if (attribute(d, config, GLX_VISUAL_ID) == 0) continue;
    if (!(attribute(d, config, GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT)) continue;
    if (attribute(d, config, GLX_LEVEL) != 0) continue;
    const int render = attribute(d, config, GLX_RENDER_TYPE);
    if (!(render & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT))) continue;
    // The visual supplies the channel masks and the depth; a config without one is skipped.
    XVisualInfo* vi = glXGetVisualFromFBConfig(d, config);
    if (vi == nullptr) continue;

    platform::PixelFormatCandidate cand;
    PIXELFORMATDESCRIPTOR& p = cand.pfd;
    p.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    p.nVersion = 1;
    p.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (attribute(d, config, GLX_DOUBLEBUFFER)) p.dwFlags |= PFD_DOUBLEBUFFER;
    if (attribute(d, config, GLX_STEREO)) p.dwFlags |= PFD_STEREO;
    p.iPixelType = (render & GLX_RGBA_BIT) ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    const int red = attribute(d, config, GLX_RED_SIZE);
    const int green = attribute(d, config, GLX_GREEN_SIZE);
    const int blue = attribute(d, config, GLX_BLUE_SIZE);
    const int alpha = attribute(d, config, GLX_ALPHA_SIZE);
    // The colour bits count the red, green and blue planes, not alpha.
    p.cColorBits = byte_of(p.iPixelType == PFD_TYPE_RGBA ? red + green + blue
                                                         : attribute(d, config, GLX_BUFFER_SIZE));
    p.cRedBits = byte_of(red);
    p.cGreenBits = byte_of(green);
    p.cBlueBits = byte_of(blue);
    p.cAlphaBits = byte_of(alpha);
    p.cRedShift = shift_of(vi->red_mask);
    p.cGreenShift = shift_of(vi->green_mask);
    p.cBlueShift = shift_of(vi->blue_mask);
    // Alpha sits above the colour bits: with 8-bit red, green and blue, alpha shifts by 24.
    p.cAlphaShift = alpha ? byte_of(red + green + blue) : 0;
    const int ar = attribute(d, config, GLX_ACCUM_RED_SIZE);
    const int ag = attribute(d, config, GLX_ACCUM_GREEN_SIZE);
    const int ab = attribute(d, config, GLX_ACCUM_BLUE_SIZE);
    const int aa = attribute(d, config, GLX_ACCUM_ALPHA_SIZE);
    // The accumulation total sums all four channels; 16 bits each gives 64.
    p.cAccumBits = byte_of(ar + ag + ab + aa);
    p.cAccumRedBits = byte_of(ar);
    p.cAccumGreenBits = byte_of(ag);
    p.cAccumBlueBits = byte_of(ab);
    p.cAccumAlphaBits = byte_of(aa);
    p.cDepthBits = byte_of(attribute(d, config, GLX_DEPTH_SIZE));
    p.cStencilBits = byte_of(attribute(d, config, GLX_STENCIL_SIZE));
    p.cAuxBuffers = byte_of(attribute(d, config, GLX_AUX_BUFFERS));
    p.iLayerType = PFD_MAIN_PLANE;
    const int caveat = attribute(d, config, GLX_CONFIG_CAVEAT);
    // Slow and non-conformant configs stay in the list but carry the slow flag.
    cand.slow = caveat == GLX_SLOW_CONFIG || caveat == GLX_NON_CONFORMANT_CONFIG;
    // Only the depth is compared with the screen's default; the visual itself may still differ.
    cand.native_visual = vi->depth == default_depth;
    XFree(vi);
    // Both entries are appended only after every filter has passed, which keeps configs and
    // candidates in step.
    f.configs.push_back(config);
    f.candidates.push_back(cand);
  }
  XFree(configs);
  if (f.configs.empty())
    report_failure("GLX offers no framebuffer configuration a window can use (" +
                   std::to_string(count) + " configurations, none for windows)");
}

GLXFBConfig config_of(int format) {
  Formats& f = formats();
  if (!f.loaded) load(f);
  // Format 0, negative numbers and numbers past the end give null; with three formats, format 3
  // maps to configs[2].
  if (format < 1 || format > static_cast<int>(f.configs.size())) return nullptr;
  return f.configs[static_cast<size_t>(format - 1)];
}

}  // namespace

const std::vector<platform::PixelFormatCandidate>& glx_pixel_formats() {
  Formats& f = formats();
  if (!f.loaded) load(f);
  return f.candidates;
}

XVisualInfo* glx_visual(int format) {
  X11Connection* c = x11();
  GLXFBConfig config = config_of(format);
  if (c == nullptr || config == nullptr) return nullptr;
  return glXGetVisualFromFBConfig(c->display, config);
}

void* glx_create_context(int format) {
  X11Connection* c = x11();
  GLXFBConfig config = config_of(format);
  if (c == nullptr || config == nullptr) return nullptr;
  // config_of has already loaded the table and checked the range, so this index is valid.
  const int type = formats().candidates[static_cast<size_t>(format - 1)].pfd.iPixelType ==
                           PFD_TYPE_RGBA
                       ? GLX_RGBA_TYPE
                       : GLX_COLOR_INDEX_TYPE;
  // A direct context first, then an indirect one. Each attempt has its own
  // error trap, so an error on the refused direct attempt does not undo an
  // indirect context that works.
  std::string refusals;
  for (const Bool direct : {True, False}) {
    X11ErrorTrap trap(c->display);
    GLXContext context = glXCreateNewContext(c->display, config, type, nullptr, direct);
    const bool failed = trap.failed();
    if (context && !failed) return context;
    // A context that came back together with an X error is destroyed, not returned.
    if (context) glXDestroyContext(c->display, context);
    const std::string why = failed ? trap.error_text() : std::string("no context");
    refusals += std::string(refusals.empty() ? "" : "; ") + (direct ? "direct: " : "indirect: ") +
                why;
  }
  // This is reached only when both attempts failed, and the message lists each reason, as in
  // "direct: ...; indirect: no context".
  report_failure("GLX refused a rendering context (" + refusals + ")");
  return nullptr;
}

void glx_delete_context(void* context) {
  X11Connection* c = x11();
  if (c == nullptr || context == nullptr) return;
  glXDestroyContext(c->display, static_cast<GLXContext>(context));
}

bool glx_make_current(Window window, void* context) {
  X11Connection* c = x11();
  if (c == nullptr) return false;
  X11ErrorTrap trap(c->display);
  // A null context releases whatever context is current, and the window argument is ignored.
  const Bool ok = context ? glXMakeCurrent(c->display, window, static_cast<GLXContext>(context))
                          : glXMakeCurrent(c->display, None, nullptr);
  // A True result from GLX still counts as failure if the trap caught an X error during the call.
  return ok && !trap.failed();
}

bool glx_swap_buffers(Window window) {
  X11Connection* c = x11();
  if (c == nullptr || window == 0) return false;
  // glXSwapBuffers reports nothing, so true only means that a connection and a window were
  // present.
  glXSwapBuffers(c->display, window);
  return true;
}

}  // namespace platform::x11
