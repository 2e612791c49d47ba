// Window classes, windows, properties and default message handling.
// Display-independent: native windows come from the backend.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/gdi/device_context_registry.h"
#include "platform/backend/handle_registry.h"
#include "platform/image/resource_objects.h"
#include "platform/windows/window.h"
#include "platform/backend/window_backend.h"
#include "platform/backend/window_record.h"

namespace {

// Class atoms are handed out from this value upward in registration order, so the first class gets
// 0xC000 and the third 0xC002.
constexpr ATOM kFirstAtom = 0xC000;

// The tables below are never torn down: windows and classes a program still
// holds at exit stay reachable (and usable by late destructors).

std::vector<std::unique_ptr<platform::WindowClass>>& classes() {
  static auto* list = new std::vector<std::unique_ptr<platform::WindowClass>>();
  return *list;
}

// Holds every live window in creation order; all_windows exposes this list.
std::vector<PlatformWindow*>& windows_in_order() {
  static auto* list = new std::vector<PlatformWindow*>();
  return *list;
}

// Handle lookups through window_from_handle succeed only for records added here, which is why each
// message send below is followed by a liveness check.
platform::HandleRegistry<PlatformWindow>& live_windows() {
  return platform::HandleRegistry<PlatformWindow>::live();
}

// A name pointer below 0x10000 carries an atom instead of text.
bool is_atom_name(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// The cast through unsigned char keeps std::toupper defined for bytes above 0x7F; a null pointer
// gives an empty string.
std::string upper(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Atom names match the stored atom exactly; text names compare case-insensitively, so "MyClass"
// and "MYCLASS" find the same record.
platform::WindowClass* find_class(LPCSTR name) {
  if (name == nullptr) return nullptr;
  if (is_atom_name(name)) {
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto& c : classes())
      if (c->atom == atom) return c.get();
    return nullptr;
  }
  const std::string wanted = upper(name);
  for (auto& c : classes())
    if (upper(c->name.c_str()) == wanted) return c.get();
  return nullptr;
}

ATOM register_class(const platform::WindowClass& description) {
  // A class without a window procedure or a name, or one whose name matches an existing class in
  // any case, is refused with 0.
  if (description.proc == nullptr || description.name.empty()) return 0;
  if (find_class(description.name.c_str())) return 0;
  // The cap keeps kFirstAtom plus the list size within 16 bits: the last allowed class gets 0xC000
  // + 0x3FFE = 0xFFFE.
  if (classes().size() >= 0x3FFF) return 0;
  auto c = std::make_unique<platform::WindowClass>(description);
  // The atom is taken from the list size before the push, so it equals the class's index plus
  // 0xC000.
  c->atom = static_cast<ATOM>(kFirstAtom + classes().size());
  const ATOM atom = c->atom;
  classes().push_back(std::move(c));
  return atom;
}

void unlink_from_parent(PlatformWindow* w) {
  if (!w->parent) return;
  auto& siblings = w->parent->children;
  // Erases every occurrence of w, so the parent's child list holds no dangling pointer afterwards.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

// Frees the record of a window and its descendants, children first.
void release_records(PlatformWindow* w) {
  // The child list is copied because each recursive call unlinks that child from w->children while
  // the loop is still running.
  const std::vector<PlatformWindow*> children = w->children;
  for (PlatformWindow* child : children) release_records(child);
  platform::forget_window_capture(w);
  platform::forget_window_gl(w);
  platform::forget_window_messages(w);
  // Each per-window registry and the backend let go of the record before it is deleted, so none is
  // left holding a freed pointer.
  platform::window_backend().destroy_window(w);
  unlink_from_parent(w);
  platform::unregister_device_context(w->dc.get());
  auto& order = windows_in_order();
  order.erase(std::remove(order.begin(), order.end(), w), order.end());
  live_windows().remove(w);
  delete w;
}

void send_destroy(PlatformWindow* w) {
  // The handle is kept so liveness can be rechecked, since the window procedure may destroy the
  // window while handling WM_DESTROY.
  HWND handle = w;
  SendMessageA(handle, WM_DESTROY, 0, 0);
  if (!platform::window_from_handle(handle)) return;
  const std::vector<PlatformWindow*> children = w->children;
  for (PlatformWindow* child : children) {
    // Marking each child as destroying before it gets WM_DESTROY makes a DestroyWindow call from a
    // handler return early, so no child gets the message twice.
    if (!platform::window_from_handle(child) || child->destroying) continue;
    child->destroying = true;
    send_destroy(child);
  }
}

}  // namespace

const std::vector<PlatformWindow*>& platform::all_windows() { return windows_in_order(); }

POINT platform::client_origin_on_screen(const PlatformWindow* w) {
  POINT p{0, 0};
  // Child offsets are summed up the parent chain; for example, a child at (10,20) inside a
  // top-level window at screen (100,50) yields (110,70).
  for (const PlatformWindow* at = w; at; at = at->parent) {
    if (at->parent == nullptr) {
      RECT r;
      // The backend's screen position is preferred for the top-level window; the stored x and y
      // are used when it cannot report one.
      if (platform::window_backend().window_screen_rect(const_cast<PlatformWindow*>(at), &r)) {
        p.X += r.left;
        p.Y += r.top;
      } else {
        p.X += at->x;
        p.Y += at->y;
      }
    } else {
      p.X += at->x;
      p.Y += at->y;
    }
  }
  return p;
}

// ---- classes ------------------------------------------------------------------

// The class without a small icon: the large one serves for both.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (wc == nullptr) return 0;
  // hIconSm is null here, so RegisterClassExA substitutes hIcon.
  const WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,
                       wc->cbClsExtra,      wc->cbWndExtra,   wc->hInstance,
                       wc->hIcon,           wc->hCursor,      wc->hbrBackground,
                       wc->lpszMenuName,    wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // The size field must match exactly, and a class name given as an atom cannot be registered.
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpszClassName == nullptr ||
      is_atom_name(wc->lpszClassName))
    return 0;
  platform::WindowClass c;
  c.name = wc->lpszClassName;
  c.style = wc->style;
  c.proc = wc->lpfnWndProc;
  c.instance = wc->hInstance;
  c.icon = wc->hIcon;
  c.small_icon = wc->hIconSm ? wc->hIconSm : wc->hIcon;
  c.cursor = wc->hCursor;
  c.background = wc->hbrBackground;
  return register_class(c);
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR class_name, WNDCLASSEXA* wc) {
  const platform::WindowClass* c = find_class(class_name);
  // The instance argument is ignored. The class name pointer handed back points into the stored
  // class record.
  if (c == nullptr || wc == nullptr) return FALSE;
  wc->cbSize = sizeof(WNDCLASSEXA);
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = 0;
  wc->cbWndExtra = 0;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = nullptr;
  wc->lpszClassName = c->name.c_str();
  wc->hIconSm = c->small_icon;
  // The atom serves as the BOOL result; it is always nonzero because atoms start at 0xC000.
  return c->atom;
}

// ---- windows --------------------------------------------------------------------

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  const platform::WindowClass* c = find_class(class_name);
  if (c == nullptr) return nullptr;
  PlatformWindow* parent_record = nullptr;
  if (parent != nullptr) {
    parent_record = platform::window_from_handle(parent);
    // Creating a window under a parent that is being destroyed fails.
    if (parent_record == nullptr || parent_record->destroying) return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  if (child && parent_record == nullptr) return nullptr;

  auto* w = new PlatformWindow();
  w->window_class = c;
  w->proc = c->proc;
  w->style = style;
  w->ex_style = ex_style;
  w->title = title ? title : "";
  // A pop-up or overlapped window with an owner still lives on the screen;
  // only WS_CHILD windows live inside their parent.
  w->parent = child ? parent_record : nullptr;
  // The default position of a top-level window is the primary monitor's
  // corner (the origin of the screen's coordinates on a single monitor).
  const POINT origin = child ? POINT{0, 0} : platform::window_backend().screen_origin();
  w->x = x == CW_USEDEFAULT ? origin.X : x;
  // The y coordinate also falls back when x is defaulted. For example, x = CW_USEDEFAULT with y =
  // 300 still places the window at origin.Y.
  w->y = (x == CW_USEDEFAULT || y == CW_USEDEFAULT) ? origin.Y : y;
  w->width = width == CW_USEDEFAULT ? 640 : std::max(width, 0);
  // Height follows the same rule against width: a defaulted width gives a 640x480 window whatever
  // height says, and negative sizes clamp to 0.
  w->height = (width == CW_USEDEFAULT || height == CW_USEDEFAULT) ? 480 : std::max(height, 0);
  // For child windows the menu argument carries the control ID that GetDlgCtrlID returns.
  w->control_id = child ? reinterpret_cast<uintptr_t>(menu) : 0;
  w->dc = std::make_unique<DeviceContext>();
  w->dc->window = w;

  // The native window is made before the record enters any table, so a backend failure only needs
  // to delete w.
  if (!platform::window_backend().create_window(w)) {
    delete w;
    return nullptr;
  }
  // Registration comes before WM_CREATE so the window procedure can already resolve the handle,
  // find its parent and draw.
  live_windows().add(w);
  windows_in_order().push_back(w);
  platform::register_device_context(w->dc.get());
  if (w->parent) w->parent->children.push_back(w);

  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = w->width;
  cs.cy = w->height;
  cs.x = w->x;
  cs.y = w->y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  HWND handle = w;
  const LRESULT created = SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (!platform::window_from_handle(handle)) return nullptr;  // destroyed during WM_CREATE
  // A WM_CREATE result of -1 rejects creation; the window is torn down through the normal destroy
  // path.
  if (created == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // The initial size and move messages follow a successful WM_CREATE. Each send is followed by a
  // liveness check, since the procedure may destroy the window.
  SendMessageA(handle, WM_SIZE, 0, MAKELPARAM(w->width, w->height));
  if (!platform::window_from_handle(handle)) return nullptr;
  SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(w->x, w->y));
  if (!platform::window_from_handle(handle)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return platform::window_from_handle(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr) return FALSE;
  // Re-entrant calls return TRUE here, and so does a DestroyWindow on a child already being
  // destroyed with its parent.
  if (w->destroying) return TRUE;  // already on its way out (re-entrant call)
  w->destroying = true;
  // The native window is hidden before any WM_DESTROY is sent.
  if (w->visible) platform::window_backend().show_window(w, false);
  send_destroy(w);
  // WM_DESTROY goes to parents before children, while release_records frees children before
  // parents. Release is skipped if the records were already freed during those messages.
  if (platform::window_from_handle(window)) release_records(w);
  return TRUE;
}

BOOL IsWindow(HWND window) { return platform::window_from_handle(window) ? TRUE : FALSE; }

BOOL ShowWindow(HWND window, int command) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr) return FALSE;
  const BOOL was_visible = w->visible ? TRUE : FALSE;
  // Any command other than SW_HIDE shows the window; the return value is the visibility before the
  // call.
  const bool show = command != SW_HIDE;
  // When visibility is unchanged, nothing is invalidated and the backend is not called.
  if (show == w->visible) return was_visible;
  w->visible = show;
  if (show) {
    w->style |= WS_VISIBLE;
    platform::invalidate_window(w, nullptr, true);
  } else {
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  }
  platform::window_backend().show_window(w, show);
  return was_visible;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr) return FALSE;
  w->title = text ? text : "";
  platform::window_backend().set_title(w);
  // Only top-level titles go to the backend; other windows are invalidated so their next paint
  // shows the new text.
  if (!platform::is_top_level(w)) platform::invalidate_window(w, nullptr, true);
  return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr || buffer == nullptr || size <= 0) return 0;
  // The title is truncated to fit with its terminator. With "Hello" and size 4, the buffer gets
  // "Hel" and 3 is returned.
  const size_t n = std::min(w->title.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, w->title.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  // The window rectangle is the client rectangle placed at its screen origin; no frame is added.
  const POINT origin = platform::client_origin_on_screen(w);
  *rect = RECT{origin.X, origin.Y, origin.X + w->width, origin.Y + w->height};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, w->width, w->height};
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr) return FALSE;
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Changes are computed after clamping, so WM_SIZE and WM_MOVE are sent only when the values
  // actually differ.
  const bool moved = x != w->x || y != w->y;
  const bool sized = width != w->width || height != w->height;
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  platform::window_backend().move_window(w);
  if (sized) SendMessageA(window, WM_SIZE, 0, MAKELPARAM(width, height));
  if (moved && platform::window_from_handle(window))
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(x, y));
  if (repaint && platform::window_from_handle(window))
    platform::invalidate_window(w, nullptr, true);
  return TRUE;
}

HWND GetParent(HWND window) {
  PlatformWindow* w = platform::window_from_handle(window);
  return w ? w->parent : nullptr;
}

int GetDlgCtrlID(HWND window) {
  PlatformWindow* w = platform::window_from_handle(window);
  return w ? static_cast<int>(w->control_id) : 0;
}

// ---- properties ---------------------------------------------------------------------

BOOL SetPropA(HWND window, LPCSTR name, HANDLE value) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr || name == nullptr || is_atom_name(name)) return FALSE;
  // Property names are stored uppercased, so lookups ignore case; setting an existing name
  // overwrites its value.
  w->properties[upper(name)] = value;
  return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr || name == nullptr || is_atom_name(name)) return nullptr;
  auto it = w->properties.find(upper(name));
  return it == w->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr || name == nullptr || is_atom_name(name)) return nullptr;
  auto it = w->properties.find(upper(name));
  if (it == w->properties.end()) return nullptr;
  HANDLE value = it->second;
  w->properties.erase(it);
  return value;
}

// ---- default handling -----------------------------------------------------------------

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  PlatformWindow* w = platform::window_from_handle(window);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the system command are masked off before comparing with SC_CLOSE.
      if ((wparam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The BeginPaint and EndPaint pair with no drawing lets the window's pending paint be
      // handled without drawing anything.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // A window drawn with OpenGL is never cleared behind its back.
      if (w->pixel_format != 0) return 1;
      const Brush* brush = platform::brush_from_handle(w->window_class->background);
      // Returning 0 reports that the background was not erased: the class has no brush, or its
      // brush is hollow.
      if (brush == nullptr || brush->hollow) return 0;
      platform::window_backend().fill_rect(w, RECT{0, 0, w->width, w->height}, brush->colour);
      return 1;
    }
    case WM_RBUTTONUP: {
      // The context-menu request follows the right button's release, with
      // the position in screen pixels.
      const POINT origin = platform::client_origin_on_screen(w);
      const int x = platform::lparam_x(lparam) + origin.X;
      const int y = platform::lparam_y(lparam) + origin.Y;
      SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(x, y));
      return 0;
    }
    case WM_CONTEXTMENU:
      // An unhandled context-menu request bubbles up the parent chain until some procedure handles
      // it or the top-level window returns 0.
      if (w->parent) return SendMessageA(w->parent, WM_CONTEXTMENU, wparam, lparam);
      return 0;
    default:
      return 0;
  }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  PlatformWindow* w = platform::window_from_handle(window);
  // Messages are delivered synchronously by calling the procedure directly; a dead handle or a
  // missing procedure yields 0.
  if (w == nullptr || w->proc == nullptr) return 0;
  return w->proc(window, message, wparam, lparam);
}
