// Modal message boxes as X dialog windows: the caption as the title, the
// text in the desktop's sans-serif font with the box sized to it, a
// question icon when asked for, and the buttons of the box type. The box
// runs its own event loop until it is answered; while it is open, input for
// the program's other windows is dropped and their other events go to the
// queue as usual.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/windows/message_box.h"
#include "platform/windows/message_box_logic.h"
#include "platform/windows/text_encoding.h"
#include "platform/backend/window_record.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_dialog_text.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_window_properties.h"

namespace platform::x11 {

namespace {

constexpr int kMargin = 14;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonGap = 10;
// Text lines are wrapped at this many pixels, as measured by x11_dialog_text_width.
constexpr int kMaxTextWidth = 480;

// Colours are DWORD values, converted to pixels for the screen's default visual by x11_pixel.
constexpr DWORD kFace = 0x00F0F0F0;
constexpr DWORD kText = 0x00000000;
constexpr DWORD kButtonFace = 0x00E1E1E1;
constexpr DWORD kButtonPressed = 0x00F7E4CC;
constexpr DWORD kButtonBorder = 0x00ADADAD;
constexpr DWORD kFocusBorder = 0x00D77800;
constexpr DWORD kIconBlue = 0x00C85A00;
constexpr DWORD kWhite = 0x00FFFFFF;

// Every position is computed once by lay_out and then used both for drawing and for hit tests, so
// the two agree.
struct Layout {
  std::vector<std::string> lines;
  int width = 0, height = 0;
  int line_height = 0;
  int text_x = 0, text_y = 0;
  int icon_x = 0, icon_y = 0;
  std::vector<XRectangle> buttons;
};

Layout lay_out(const platform::MessageBoxModel& model, const std::string& text) {
  Layout l;
  l.lines = message_box_lines(text, kMaxTextWidth, x11_dialog_text_width);
  l.line_height = x11_dialog_text_height() + 2;
  int text_width = 0;
  for (const std::string& line : l.lines)
    text_width = std::max(text_width, x11_dialog_text_width(line));
  const int text_height = static_cast<int>(l.lines.size()) * l.line_height;
  const bool icon = model.question_icon();
  l.text_x = kMargin + (icon ? kIconSize + kIconGap : 0);
  // Text and icon are each centred vertically on the taller of the two.
  const int content_height = std::max(text_height, icon ? kIconSize : 0);

  int label_width = 0;
  for (const auto& b : model.buttons())
    label_width = std::max(label_width, x11_dialog_text_width(b.label));
  // All buttons share one width: the widest label plus 24, at least 80. For example, three buttons
  // of 80 take 3*80 + 2*10 = 260 px.
  const int button_width = std::max(80, label_width + 24);
  const int button_height = x11_dialog_text_height() + 12;
  const int count = static_cast<int>(model.buttons().size());
  const int buttons_width = count * button_width + (count - 1) * kButtonGap;

  // The box is at least 220 px wide. It is also wide enough for the text row and for the button
  // row, each with margins on both sides.
  l.width = std::max({l.text_x + text_width + kMargin, buttons_width + 2 * kMargin, 220});
  l.height = kMargin + content_height + kMargin + button_height + kMargin;
  l.text_y = kMargin + (content_height - text_height) / 2;
  l.icon_x = kMargin;
  l.icon_y = kMargin + (content_height - kIconSize) / 2;
  // The button row is centred horizontally and sits kMargin above the bottom edge.
  const int bx = (l.width - buttons_width) / 2;
  const int by = l.height - kMargin - button_height;
  for (int i = 0; i < count; ++i) {
    XRectangle r;
    // XRectangle has 16-bit fields, hence the narrowing casts.
    r.x = static_cast<short>(bx + i * (button_width + kButtonGap));
    r.y = static_cast<short>(by);
    r.width = static_cast<unsigned short>(button_width);
    r.height = static_cast<unsigned short>(button_height);
    l.buttons.push_back(r);
  }
  return l;
}

// Returns the index of the button under the point, or -1 when there is none. Right and bottom
// edges are exclusive.
int hit_button(const Layout& l, int x, int y) {
  for (size_t i = 0; i < l.buttons.size(); ++i) {
    const XRectangle& r = l.buttons[i];
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
      return static_cast<int>(i);
  }
  return -1;
}

// Owns the dialog's X window and GC, and frees both in the destructor. open must succeed before
// run is called. The model is held by value, and its focus and answers change through key and
// click calls.
class Dialog {
 public:
  Dialog(X11Connection* c, const platform::MessageBoxModel& model, const Layout& layout)
      : c_(c), model_(model), layout_(layout), visual_(DefaultVisual(c->display, c->screen)) {}

  ~Dialog() {
    if (gc_) XFreeGC(c_->display, gc_);
    if (window_) XDestroyWindow(c_->display, window_);
    // The sync makes the server carry out the destruction before the caller goes on, for example
    // before focus is handed back to the owner.
    XSync(c_->display, False);
  }

  bool open(PlatformWindow* owner, const std::string& caption) {
    Display* d = c_->display;
    // Centred over the owner window, else on the primary monitor; inside
    // one monitor either way.
    Window owner_native = 0;
    RECT owner_rect{0, 0, 0, 0};
    bool over_owner = false;
    if (owner) {
      while (owner->parent) owner = owner->parent;
      owner_native = owner->native;
      // The owner's rectangle is used only when the owner has a native window and GetWindowRect
      // succeeds; otherwise the box goes on the primary monitor.
      over_owner = owner_native && GetWindowRect(owner, &owner_rect);
    }
    const POINT at = place_box(monitors(), over_owner ? &owner_rect : nullptr, layout_.width,
                               layout_.height);
    const int x = at.X, y = at.Y;
    XSetWindowAttributes a{};
    a.background_pixel = x11_pixel(visual_, kFace);
    a.border_pixel = 0;
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                   ButtonReleaseMask | StructureNotifyMask | FocusChangeMask;
    window_ = XCreateWindow(d, c_->root, x, y, static_cast<unsigned>(layout_.width),
                            static_cast<unsigned>(layout_.height), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask,
                            &a);
    // Window id 0 means creation failed, and the caller then returns -1.
    if (window_ == 0) return false;

    TopLevelDescription description;
    description.title = caption;
    description.x = x;
    description.y = y;
    description.width = layout_.width;
    description.height = layout_.height;
    description.dialog = true;
    description.transient_for = owner_native;
    write_top_level_properties(c_, window_, description);

    gc_ = XCreateGC(d, window_, 0, nullptr);
    XMapRaised(d, window_);
    // Focus is taken at once only if the window is mapped within 2000 ms; otherwise the MapNotify
    // case in run takes it.
    if (x11_wait_mapped(window_, 2000)) take_focus();
    return true;
  }

  // Runs until the box is answered.
  int run() {
    Display* d = c_->display;
    for (;;) {
      XEvent event;
      XNextEvent(d, &event);
      // Events of other windows are not left in the queue. pass_on handles them, so the rest of
      // the program still repaints while this loop blocks.
      if (event.xany.window != window_) {
        pass_on(event);
        continue;
      }
      // 0 means not answered yet. A non-zero value from the model's key, click or close_request
      // ends the loop and becomes the result.
      int answer = 0;
      switch (event.type) {
        case Expose:
          // Only the last Expose of a series redraws, and it redraws the whole box once.
          if (event.xexpose.count == 0) draw();
          break;
        case MapNotify:
          take_focus();
          break;
        case KeyPress:
          answer = model_.key(box_key(event.xkey));
          draw();
          break;
        case ButtonPress:
          if (event.xbutton.button == Button1) {
            // pressed_ is the button under the press, or -1 when there is none; that button is
            // drawn pressed until release.
            pressed_ = hit_button(layout_, event.xbutton.x, event.xbutton.y);
            draw();
          }
          break;
        case ButtonRelease:
          if (event.xbutton.button == Button1 && pressed_ >= 0) {
            // A click counts only if the release lands on the button that was pressed; releasing
            // elsewhere cancels it.
            if (hit_button(layout_, event.xbutton.x, event.xbutton.y) == pressed_)
              answer = model_.click(pressed_);
            pressed_ = -1;
            draw();
          }
          break;
        case ClientMessage:
          // Messages that answer_ping handles are consumed here. A WM_DELETE_WINDOW from the
          // window manager becomes the model's close request.
          if (answer_ping(c_, event.xclient)) break;
          if (event.xclient.message_type == c_->wm_protocols &&
              static_cast<Atom>(event.xclient.data.l[0]) == c_->wm_delete_window)
            answer = model_.close_request();
          break;
        default:
          break;
      }
      if (answer != 0) return answer;
    }
  }

 private:
  static platform::BoxKey box_key(XKeyEvent& key) {
    // Level 0 ignores Shift, so Shift+Tab is recognised by the state bit. Layouts that send
    // ISO_Left_Tab for Shift+Tab are covered by the next case.
    const KeySym sym = XLookupKeysym(&key, 0);
    switch (sym) {
      case XK_Tab:
        return (key.state & ShiftMask) ? platform::BoxKey::kShiftTab : platform::BoxKey::kTab;
      case XK_ISO_Left_Tab:
        return platform::BoxKey::kShiftTab;
      case XK_Return:
      case XK_KP_Enter:
        return platform::BoxKey::kReturn;
      case XK_space:
        return platform::BoxKey::kSpace;
      case XK_Escape:
        return platform::BoxKey::kEscape;
      case XK_s:
        return platform::BoxKey::kLetterS;
      case XK_n:
        return platform::BoxKey::kLetterN;
      default:
        return platform::BoxKey::kOther;
    }
  }

  void take_focus() {
    // The trap absorbs the X error that XSetInputFocus raises when the window is not yet viewable.
    X11ErrorTrap trap(c_->display);
    XSetInputFocus(c_->display, window_, RevertToPointerRoot, CurrentTime);
  }

  // Events of other windows while the box is open: input is dropped (the
  // box is modal), the rest is handled as usual.
  static void pass_on(XEvent& event) {
    switch (event.type) {
      case KeyPress:
      case KeyRelease:
      case ButtonPress:
      case ButtonRelease:
      case MotionNotify:
        return;
      default:
        x11_translate_event(event);
    }
  }

  // Sets the GC's foreground for the drawing calls that follow.
  void colour(DWORD c) { XSetForeground(c_->display, gc_, x11_pixel(visual_, c)); }

  void text(int x, int top, const std::string& cp1252) {
    x11_dialog_draw_text(window_, gc_, visual_, DefaultColormap(c_->display, c_->screen), x, top,
                         cp1252, kText);
  }

  // Repaints everything (background, icon, text lines, buttons), so any state change only needs
  // one call to draw.
  void draw() {
    Display* d = c_->display;
    XSetLineAttributes(d, gc_, 1, LineSolid, CapButt, JoinMiter);
    colour(kFace);
    XFillRectangle(d, window_, gc_, 0, 0, static_cast<unsigned>(layout_.width),
                   static_cast<unsigned>(layout_.height));
    if (model_.question_icon()) draw_question_icon();
    for (size_t i = 0; i < layout_.lines.size(); ++i)
      text(layout_.text_x, layout_.text_y + static_cast<int>(i) * layout_.line_height,
           layout_.lines[i]);
    for (size_t i = 0; i < layout_.buttons.size(); ++i) draw_button(static_cast<int>(i));
    XFlush(d);
  }

  void draw_question_icon() {
    Display* d = c_->display;
    const int x = layout_.icon_x, y = layout_.icon_y;
    colour(kIconBlue);
    // X angles are in 64ths of a degree, so 360 * 64 is a full disc.
    XFillArc(d, window_, gc_, x, y, kIconSize, kIconSize, 0, 360 * 64);
    colour(kWhite);
    XSetLineAttributes(d, gc_, 3, LineSolid, CapRound, JoinRound);
    // The hook of the question mark, its stem and its dot.
    XDrawArc(d, window_, gc_, x + 10, y + 6, 12, 11, -90 * 64, 270 * 64);
    XDrawLine(d, window_, gc_, x + 16, y + 17, x + 16, y + 20);
    XFillArc(d, window_, gc_, x + 14, y + 23, 5, 5, 0, 360 * 64);
    // Restores the one-pixel solid line that the button frames expect.
    XSetLineAttributes(d, gc_, 1, LineSolid, CapButt, JoinMiter);
  }

  void draw_button(int i) {
    Display* d = c_->display;
    const XRectangle& r = layout_.buttons[static_cast<size_t>(i)];
    const bool focused = i == model_.focused();
    colour(i == pressed_ ? kButtonPressed : kButtonFace);
    XFillRectangle(d, window_, gc_, r.x, r.y, r.width, r.height);
    colour(focused ? kFocusBorder : kButtonBorder);
    // XDrawRectangle covers width+1 by height+1 pixels, hence the -1. The inner focus frame is
    // inset by 1 and shrunk by 3 in the same way.
    XDrawRectangle(d, window_, gc_, r.x, r.y, r.width - 1u, r.height - 1u);
    if (focused) {
      XDrawRectangle(d, window_, gc_, r.x + 1, r.y + 1, r.width - 3u, r.height - 3u);
      // The dotted focus frame inside the button.
      colour(kText);
      XSetLineAttributes(d, gc_, 1, LineOnOffDash, CapButt, JoinMiter);
      char dashes[] = {1, 1};
      XSetDashes(d, gc_, 0, dashes, 2);
      // The dotted frame is inset 4 px on each side, so it spans width-8 pixels, drawn as width-9.
      XDrawRectangle(d, window_, gc_, r.x + 4, r.y + 4, r.width - 9u, r.height - 9u);
      // Back to solid lines, so later frames are not dashed.
      XSetLineAttributes(d, gc_, 1, LineSolid, CapButt, JoinMiter);
    }
    const std::string& label = model_.buttons()[static_cast<size_t>(i)].label;
    // The label is centred within the button both ways.
    const int tx = r.x + (r.width - x11_dialog_text_width(label)) / 2;
    const int ty = r.y + (r.height - x11_dialog_text_height()) / 2;
    text(tx, ty, label);
  }

  X11Connection* c_;
  platform::MessageBoxModel model_;
  Layout layout_;
  Visual* visual_;
  Window window_ = 0;
  GC gc_ = nullptr;
  int pressed_ = -1;
};

}  // namespace

int x11_message_box(PlatformWindow* owner, const std::string& text, const std::string& caption,
                    UINT type) {
  X11Connection* c = x11();
  // Returns -1 without a connection, or when there is neither a core font nor antialiased text to
  // draw with.
  if (c == nullptr || (c->font == nullptr && !x11_dialog_text_antialiased())) return -1;
  MessageBoxModel model(type);
  const Layout layout = lay_out(model, text);
  int answer;
  {
    // The inner scope makes the Dialog's destructor destroy and sync the window before focus goes
    // back to the owner.
    Dialog dialog(c, model, layout);
    if (!dialog.open(owner, caption)) return -1;
    answer = dialog.run();
  }
  // The owner gets the keyboard back.
  while (owner && owner->parent) owner = owner->parent;
  if (owner && owner->native) {
    // The trap absorbs the error if the owner has gone or is not viewable.
    X11ErrorTrap trap(c->display);
    XSetInputFocus(c->display, owner->native, RevertToPointerRoot, CurrentTime);
  }
  return answer;
}

}  // namespace platform::x11
